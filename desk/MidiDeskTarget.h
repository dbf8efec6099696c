#pragma once
#include <cstdint>

// What the MIDI dispatch moves on the desk: the strips of the mixer table and
// the cross-fader bar's controls, addressed by 0-based mixer channel. The frame
// gives the dispatch one over its table view and bar; tests give a fake.
// UI thread only.
class CMidiDeskTarget {
public:
    enum Side { kSideA = 0, kSideB = 1 };
    // The cross-fader bar's controls a controller can move.
    enum { kCrossFader = 9, kJogA = 10, kJogB = 11, kPitchBendA = 12, kPitchBendB = 13 };

    virtual ~CMidiDeskTarget() = default;

    // The cross-fader bar and the mixer table exist.
    virtual bool IsReady() const = 0;
    virtual int GetChannelCount() const = 0;
    // The channel of side A or B, -1 when that side has none.
    virtual int GetCrossFaderChannel(int side) const = 0;
    // The selected strip's channel, -1 when none is selected.
    virtual int GetSelectedChannel() const = 0;

    // A mapped button (code 0 press, 2 release) or continuous control (0..127) of a strip.
    virtual void StripMidiButton(int channel, int button, int code) = 0;
    virtual void StripMidiControl(int channel, int control, int value) = 0;
    // The strip's volume fader takes the volume and posts it.
    virtual void StripVolume(int channel, int volume) = 0;
    // A note of the built-in scheme: stop on a double press, else play at the
    // volume when not playing, or take the interval as a tempo tap.
    virtual void StripPlay(int channel, int volume, int doublePress, std::uint32_t intervalMs) = 0;
    // One of the bar's controls above takes the value, as if moved by hand.
    virtual void CrossFaderControl(int control, int value) = 0;
};
