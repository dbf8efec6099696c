// Layer I and layer II decoding: bit allocation, scale-factor selection,
// scale factors and requantisation of grouped and ungrouped samples into
// subband samples (ISO/IEC 11172-3, and the low-sampling-frequency allocation of
// ISO/IEC 13818-3 for layer II).
#pragma once

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaFrameHeader.h"

#include <cstdint>

// A quantisation class of layer II: levels, bits per code, grouping, and the
// requantisation (code - offset) x step; grouped classes use their degrouping
// table of three values per code instead.
struct MpaLayer2Class {
    int levels;
    int bits;
    int grouped;
    float step;
    float offset;
    const float* degroup;  // grouped classes: 3 values per possible code (2^bits codes)
};

// One row of an allocation table: allocation bits and the class of each allocation.
struct MpaLayer2Row {
    int nbal;
    const MpaLayer2Class* classes[16];  // null for allocation 0 and unused codes
};

struct MpaLayer12Frame {
    int allocation[2][32];
    int scfsi[2][32];
    float scale[2][32][3];
    float samples[2][36][32];  // [channel][slot][subband]
    int sblimit;
    int bound;
    int channels;
    int slots;  // 12 for layer I, 36 for layer II
    const MpaLayer2Row* rows[32];
};

// The scale factor of index i: 2^(1 - i / 3), 0 for index 63.
float MpaLayer12ScaleFactor(int index);

// Allocation table and sblimit of a layer II frame.
void MpaLayer2SelectTable(const MpaFrameHeader* h, const MpaLayer2Row* rows[32], int* sblimit);

// Read and requantise one frame from the reader (positioned after the header
// and CRC) into f->samples. 0, or -700 for a bitstream error.
int32_t MpaLayer1Read(MpaLayer12Frame* f, MpaBitReader* r, const MpaFrameHeader* h);
int32_t MpaLayer2Read(MpaLayer12Frame* f, MpaBitReader* r, const MpaFrameHeader* h);
