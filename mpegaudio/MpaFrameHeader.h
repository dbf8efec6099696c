#pragma once

#include <cstdint>

// One MPEG audio frame header, split into its fields. Bit 31 of the header word is the first bit
// of the frame in the stream.
struct MpaFrameHeader {
    int32_t versionCode;      // bits 20-19: 1 MPEG-1, 0 MPEG-2, 2 MPEG-2.5, 3 reserved
    int32_t layerCode;        // bits 18-17: 3 layer I, 2 layer II, 1 layer III, 0 reserved
    int32_t protection;       // bit 16: 0 means a 16-bit CRC follows the header
    int32_t bitRateIndex;     // bits 15-12: 0 free format, 15 forbidden
    int32_t sampleRateIndex;  // bits 11-10: 3 reserved
    int32_t padding;          // bit 9
    int32_t privateBit;       // bit 8
    int32_t mode;             // bits 7-6: 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int32_t modeExtension;    // bits 5-4
    int32_t copyright;        // bit 3
    int32_t original;         // bit 2
    int32_t emphasis;         // bits 1-0
};

// What a header tells about the stream, in plain units.
struct MpaFrameInfo {
    int32_t level;       // 1 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int32_t layer;       // 1, 2 or 3
    int32_t bitRate;     // kbit/s
    int32_t sampleRate;  // Hz
    int32_t mode;
};

enum : int32_t {
    MpaVersionMpeg2 = 0,
    MpaVersionMpeg1 = 1,
    MpaVersionMpeg25 = 2,
    MpaModeStereo = 0,
    MpaModeJointStereo = 1,
    MpaModeDualChannel = 2,
    MpaModeMono = 3,
};

// True when the top 11 bits of a big-endian header word are the sync word.
inline bool MpaHasSync(uint32_t word) { return (word & 0xFFE00000u) == 0xFFE00000u; }

void MpaParseHeader(uint32_t word, MpaFrameHeader* header);
// 1 when the header can be decoded by this library, 0 when it is refused.
int32_t MpaCheckHeader(const MpaFrameHeader* header);
// 1 and the plain values for a valid header, 0 otherwise.
int32_t MpaHeaderInfo(const MpaFrameHeader* header, MpaFrameInfo* info);
// Frame length in bytes including the header, and the layer III side-information size in bytes
// (0 for layers I and II). 0, or -102 for a header that MpaCheckHeader refuses.
int32_t MpaFrameLength(const MpaFrameHeader* header, int32_t* length, int32_t* sideInfoSize);

// The standard's tables: bit rate in kbit/s and sample rate in Hz; 0 for reserved entries.
int32_t MpaBitRate(int32_t versionCode, int32_t layerCode, int32_t bitRateIndex);
int32_t MpaSampleRate(int32_t versionCode, int32_t sampleRateIndex);
// PCM samples per channel that one frame of this header carries at full rate.
int32_t MpaSamplesPerFrame(const MpaFrameHeader* header);
