#pragma once
// The MIDI mapping tables and their file: which controller (and MIDI channel)
// moves each continuous control of the cross-fader's side A or B, and which
// note presses each strip button. The file is plain 8-bit text of ":"
// keyword items with their values; see Parse. Data only; UI thread only.
#include <cstddef>
#include <string_view>

class CMidiMapping {
public:
    enum { kControlCount = 16, kButtonCount = 34, kMaxKeyword = 256 };
    // Continuous control rows.
    enum {
        VOLUME, PAN, GAIN, BASS, MID, TREB, EFFECTVOL1, EFFECTVOL2, EFFECTVOL3, PITCHBEND, JOGSLIDER, CROSSFADER,
        MASTERVOL1, MASTERVOL2, MASTERVOL3, MASTERVOL4
    };
    // Button rows: the strip's MIDI button numbers.
    enum {
        CUE, PLAYPAUSE, FRAME, PITCH_UP, PITCH_DOWN, PITCHKEY1_UP, PITCHKEY1_DOWN, PITCHKEY2_UP, PITCHKEY2_DOWN,
        JOG_UP, JOG_DOWN, BACK, FWD, TRACK_UP, TRACK_DOWN, OUT_UP, OUT_DOWN, EFFECT1, EFFECT2, EFFECT3, MUTE, LOOP,
        KILL1, KILL2, KILL3, BEAT0, BEAT1, BEAT2, BEAT4, BEAT8, BEAT16, REVERSE, RONDEQ, CUT
    };
    enum Side { kSideA = 0, kSideB = 1 };

    struct ControlRow {
        int controllerA = 0, channelA = 0, controllerB = 0, channelB = 0;
    };
    struct ButtonRow {
        int noteA = -1, noteB = -1;
    };

    static const char* ControlKeyword(int row);
    static const char* ButtonKeyword(int row);
    // How often a held button repeats (ms), 0 = never.
    static int ButtonRepeat(int row);

    // Clears every button's notes and every control's controller numbers (the
    // channels keep theirs), then applies the items of the text.
    void Parse(std::string_view text);

    // The first button row with this note on side A, or else on side B of the
    // same row; -1 when none. side may be null.
    int FindButton(int note, int* side) const;
    // The same for a controller number and MIDI channel.
    int FindController(int controller, int channel, int* side) const;

    const ControlRow& GetControl(int row) const { return m_controls[row]; }
    const ButtonRow& GetButton(int row) const { return m_buttons[row]; }

private:
    ControlRow m_controls[kControlCount];
    ButtonRow m_buttons[kButtonCount];
};
