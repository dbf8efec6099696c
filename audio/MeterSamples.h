#pragma once
// What a level meter needs of a playing deck: a copy of the 256 sample frames
// from the play cursor, taken under the deck engine's lock, so the user-interface
// thread never reads the ring the feeder thread rewrites. Plain data.
#include <cstdint>

struct CMeterSamples {
    static constexpr int kFrames = 256;
    std::int16_t samples[2 * kFrames] = {};
    int frames = 0;    // frames copied (0: none)
    int channels = 2;  // 1 or 2
    int bits = 16;     // anything but 16 is not measured
};
