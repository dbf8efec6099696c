#pragma once
#include <cstdint>

// Format summary of an opened stream, kept with its music media for the information display.
struct PcmStreamInfo {
    uint8_t kind = 0;
    uint8_t layer = 0;
    uint8_t channelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    uint8_t bitsPerSample = 0;
    uint32_t bitRate = 0;
};
static_assert(sizeof(PcmStreamInfo) == 8, "the record is stored as 8 bytes");
