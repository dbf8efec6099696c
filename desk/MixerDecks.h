#pragma once
// What the bars and the function keys ask of the mixer's strips, by channel
// (0-based). The mixer table view answers; a channel without a strip answers
// nothing and does nothing. UI thread only; nothing here may block.
class CMedia;

class CMixerDecks {
public:
    virtual ~CMixerDecks() = default;

    // The media the channel's strip shows, or null.
    virtual CMedia* GetDeckMedia(int channel) const = 0;
    // The value of the strip's VOL fader; 0 without a strip or fader.
    virtual int GetDeckVolume(int channel) const = 0;
    // A jog amount (65535 touched, 0 released) as the strip's own jog wheel gives it.
    virtual void JogDeck(int channel, int amount) = 0;
    // The strip's CUE button: 0 pressed, 2 released.
    virtual void CueDeck(int channel, int code) = 0;
    // The strip's pitch key 0..3: 0 pressed, any other code released.
    virtual void PitchKeyDeck(int channel, int key, int code) = 0;
    virtual void PlayPauseDeck(int channel) = 0;
    // The strip's pitch and volume displays (nothing is posted).
    virtual void ShowDeckPitch(int channel, double pitch) = 0;
    virtual void ShowDeckVolume(int channel, int volume) = 0;
};
