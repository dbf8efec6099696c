#pragma once
#include "audio/IirFilter.h"

#include <cstdint>

// The fixed filters of the cue-to-attack search, run in place over blocks of
// 16-bit PCM before the attack search: mode 1 a 50 Hz low pass, 2 a 200-500 Hz
// band pass, 3 a high pass (200 Hz mono, 2000 Hz stereo), 4 none. Each channel
// keeps its own history across blocks. Plain value, one thread at a time.
class CCueFilter {
public:
    CCueFilter(int mode, int channels);

    // Histories back to rest.
    void Reset();
    // count interleaved 16-bit values; each output is truncated toward zero and
    // limited to the 16-bit range.
    void Run(int16_t* samples, unsigned count);

    int Mode() const { return m_mode; }

private:
    int m_mode;
    int m_channels;
    CIirFilter m_sections[2];
};
