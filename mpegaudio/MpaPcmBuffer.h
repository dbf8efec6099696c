#pragma once

#include <cstdint>

// Describes the PCM of the last decoded frame. The samples stay in the decoder (or the caller's
// buffer) until the next frame is decoded.
struct MpaPcmBuffer {
    int32_t changeFlags;        // bit 0 bytes per sample, bit 1 channels, bit 2 channels or rate changed
    int16_t* samples;           // interleaved 16-bit PCM
    int32_t samplesPerChannel;  // 1152, 576 or 384, shifted right by the applied rate reduction
    int32_t bytesPerSample;     // always 2
    int32_t channels;           // 1 or 2, after routing
    int32_t sampleRate;         // Hz, after rate reduction
    int32_t outputDelay;
};
