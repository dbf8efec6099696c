#pragma once
// Stand-in strips for the bars and the function keys: they hold a media and a
// VOL fader value per channel and note what they are asked to do.
#include "desk/MixerDecks.h"

#include <string>
#include <vector>

class FakeDecks : public CMixerDecks {
public:
    CMedia* media[16] = {};
    int volume[16] = {};
    std::vector<std::string> calls;

    CMedia* GetDeckMedia(int channel) const override { return channel >= 0 && channel < 16 ? media[channel] : nullptr; }
    int GetDeckVolume(int channel) const override { return channel >= 0 && channel < 16 ? volume[channel] : 0; }
    void JogDeck(int channel, int amount) override { Note("jog", channel, amount); }
    void CueDeck(int channel, int code) override { Note("cue", channel, code); }
    void PitchKeyDeck(int channel, int key, int code) override
    {
        calls.push_back("pitchkey " + std::to_string(channel) + " " + std::to_string(key) + " " + std::to_string(code));
    }
    void PlayPauseDeck(int channel) override { Note("playpause", channel, 0); }
    void ShowDeckPitch(int channel, double) override { Note("pitch", channel, 0); }
    void ShowDeckVolume(int channel, int v) override { Note("volume", channel, v); }

private:
    void Note(const char* what, int channel, int value)
    {
        calls.push_back(std::string(what) + " " + std::to_string(channel) + " " + std::to_string(value));
    }
};
