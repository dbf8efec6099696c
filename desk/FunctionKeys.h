#pragma once
// What F1..F12 (and the key bar's buttons) do on the cross-fader's sides:
// F1-F4 and F5-F8 the pitch keys of sides A and B, F9/F11 their CUE buttons,
// F10/F12 their play/pause; with PBKEY5 set, F9-F12 step the sides' volumes
// instead (held keys combine). UI thread only; nothing here blocks.
class CDeckoraDoc;
class CMixerDecks;
struct CAppSettings;

class CFunctionKeys {
public:
    static constexpr int kFirst = 7200;
    static constexpr int kLast = 7211;

    // Key command 7200..7211 with its code (0 down, 2 up; the key bar's other
    // codes count as down) on the 0-based channels of sides A and B (-1 none).
    void Run(int command, int code, int channelA, int channelB, CMixerDecks& decks, CDeckoraDoc* doc,
             const CAppSettings& settings);

    // One step of the alternate volume mode: F10/F12 raise, F9/F11 lower. The
    // new volume (or the old one when it would not change).
    static int SteppedVolume(int command, int volume);

private:
    void StepChannelVolume(int command, int channel, CMixerDecks& decks, CDeckoraDoc* doc);

    int m_cueAHeld = 0;
    int m_cueBHeld = 0;
    // F9..F12 down at this moment.
    bool m_held[4] = {};
};
