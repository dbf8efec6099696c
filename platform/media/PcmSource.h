#pragma once
// A source of interleaved 16-bit PCM that a playback graph plays: a decoded media
// file or a rendered MIDI file.
// Contract: the owner serialises all calls; abort() alone may come from another
// thread and ends a blocking read at once.
#include <cstdint>

class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // Length in ms; 0 when unknown (a live stream).
    virtual int64_t lengthMs() const = 0;
    // Up to `frames` frames into out; fewer only at the end.
    virtual int read(int16_t* out, int frames) = 0;
    // Moves so that the next read delivers `frame`; false when it cannot move.
    virtual bool seekFrame(int64_t frame) = 0;
    virtual void abort() {}
};
