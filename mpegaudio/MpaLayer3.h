// Layer III decoding of one frame: side information, scale factors, Huffman
// decoding with fused requantisation, stereo processing, alias reduction and
// the hybrid transform, leaving 18 slots of 32 subband samples per channel for
// the polyphase synthesis.
#pragma once

#include "mpegaudio/MpaBitCursor.h"
#include "mpegaudio/MpaLayer3Imdct.h"

#include <cstdint>

constexpr int kMpaLayer3BitstreamError = -700;

struct MpaLayer3FrameParams {
    int level;            // 1 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int sampleRateIndex;  // 0..2
    int mode;             // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension;
};

struct MpaLayer3Granule {
    int part2_3_length;
    int big_values;
    int global_gain;
    int scalefac_compress;
    int window_switching;
    int block_type;
    int mixed_block;
    int table_select[3];
    int subblock_gain[3];
    int region0_count;
    int region1_count;
    int region1Start;
    int region2Start;
    int preflag;
    int scalefac_scale;
    int count1table_select;
    int part2Length;          // scale-factor bits read
    uint8_t sfLong[22];       // band 21 has no scale factor and stays 0
    uint8_t sfShort[13][3];   // band 12 likewise
    uint8_t isMaxLong[22];    // MPEG-2 intensity: the position that means "not intensity"
    uint8_t isMaxShort[13];
};

struct MpaLayer3SideInfo {
    int mainDataBegin;
    int privateBits;
    int scfsi[2];
    int granules;     // 2 for MPEG-1, 1 otherwise
    int channels;
    int msStereo;
    int intensity;
    int bitSum;       // part2_3_length of all granules and channels
    int bandRow;      // row of the band tables for the sample rate
    int level;
    MpaLayer3Granule gr[2][2];
};

// Per codec instance: one work area per channel.
struct MpaLayer3Decoder {
    MpaLayer3Channel ch[2];
};

void MpaLayer3Init(MpaLayer3Decoder* d);

// Reads the side information; kMpaLayer3BitstreamError for values the decoder
// cannot use (big_values above 288, window switching with block type 0).
int MpaLayer3ReadSideInfo(MpaLayer3SideInfo* si, MpaBitCursor* c, const MpaLayer3FrameParams& p);

// Decodes granule gr from the main data (the cursor starts at the granule's first
// bit and ends after it). routing: 0 both channels, 1 left, 2 right, 3 the mix
// (left + right) / 2 into channel 0's samples. maxSubbands is 32, 16 or 8.
// Afterwards ch[0].samples holds the first output channel and, for routing 0 of a
// two-channel stream, ch[1].samples the second; with routing 2 the output is in
// ch[1].samples.
void MpaLayer3DecodeGranule(MpaLayer3Decoder* d, MpaLayer3SideInfo* si, int gr, MpaBitCursor* c,
                            int routing, int maxSubbands);

// Mid/side and intensity stereo of granule gr on both channels' spectra.
void MpaLayer3Stereo(MpaLayer3Decoder* d, const MpaLayer3SideInfo* si, int gr);

// Scale factors and Huffman decoding of one granule and channel into ch->spectrum
// (exposed for tests). Returns the last line decoded.
int MpaLayer3ReadScaleFactors(MpaLayer3SideInfo* si, int gr, int ch, MpaBitCursor* c);
void MpaLayer3Huffman(MpaLayer3Channel* out, const MpaLayer3SideInfo* si, const MpaLayer3Granule* g,
                      MpaBitCursor* c, uint32_t endBit);
