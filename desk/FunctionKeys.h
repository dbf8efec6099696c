#pragma once
#include <functional>

class CDeckoraDoc;
class CKeyStrip;

// The twelve function keys on the cross-fader's two sides: F1-F4 and F5-F8
// are the pitch keys of sides A and B, F9/F11 their cue buttons (pressed once
// per hold), F10/F12 their play/pause; in the alternate mode (PBKEY5 not 0)
// F9-F12 step the sides' volumes, held keys combining. Key commands 7200..7211
// with code 0 (down), 2 (up) or 1 (the key bar's double click). UI thread only.
class CFunctionKeys {
public:
    static constexpr int kFirst = 7200;
    static constexpr int kLast = 7211;
    static constexpr int kVolumeFloor = -450;

    struct Context {
        CDeckoraDoc* doc = nullptr;
        int channelA = -1, channelB = -1;          // the cross-fader's sides, -1 none
        std::function<CKeyStrip*(int channel)> strip; // null when the mixer table has none
        int alternate = 0;                          // PBKEY5
    };

    // One key command; nothing for commands outside 7200..7211.
    void OnKey(int command, int code, const Context& context);
    // The keyboard's state of F9..F12 as the key filter saw it.
    void SetHeld(int command, bool held);
    bool IsHeld(int command) const;
    bool IsCueHeld(int side) const { return side == 0 ? m_cueAHeld : m_cueBHeld; }

    // The volume one step up (raise) or down into *result; false when the key
    // does nothing at this volume.
    static bool StepVolume(int volume, bool raise, int* result);

private:
    void OnKeyAlt(int command, const Context& context);
    void StepChannelVolume(int command, CKeyStrip* strip, const Context& context);

    bool m_cueAHeld = false, m_cueBHeld = false;
    bool m_held[4] = {};
};
