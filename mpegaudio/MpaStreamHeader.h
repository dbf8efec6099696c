#pragma once

#include <cstdint>

#include "mpegaudio/MpaFrameHeader.h"

// What the first frame of a stream tells, with its optional VBR header ("Xing", "Info" or "Lame",
// or "VBRI").
struct MpaStreamHeaderInfo {
    MpaFrameInfo info;
    uint32_t duration;   // ms; 0 when unknown
    int32_t vbr;         // 1 when a VBR header ("Xing", "Lame", "VBRI") gave the frame count
    int32_t headerFrame; // 1 when the first frame is such a header ("Info" too): it holds no audio
    int32_t exactLength; // 1 when duration comes from the header's frame count
    int32_t hasToc;      // 1 when toc holds the header's 100-entry table of contents
    uint8_t toc[100];
};

// Reads the first bytes of the audio (after any ID3v2 tag) of a stream whose audio takes dataSize
// bytes. 1 when they start with a valid frame header (out filled), 0 otherwise.
int32_t MpaReadStreamHeaderInfo(uint32_t dataSize, const uint8_t* bytes, int32_t count, MpaStreamHeaderInfo* out);
