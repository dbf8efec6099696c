// Fixed tables of the layer III decoding process (ISO/IEC 11172-3 Annex B and
// ISO/IEC 13818-3), in the layout the decoder reads them.
#pragma once

#include <cstdint>

// One Huffman code table for pairs (x, y): code and length of each pair in
// row order (index x * size + y), and the linbits that extend the value 15.
struct MpaHuffTable {
    int size;                 // x and y run from 0 to size - 1; 0 for an empty table
    int linbits;
    const uint16_t* codes;
    const uint8_t* lengths;
};

// Tables 0 to 31; 4 and 14 are not used by the standard and are empty.
extern const MpaHuffTable kMpaHuffTables[32];
// Count1 tables A (0) and B (1) for quadruples, index v * 8 + w * 4 + x * 2 + y.
extern const uint16_t kMpaCount1Codes[2][16];
extern const uint8_t kMpaCount1Lengths[2][16];

// Scale-factor band boundaries in lines: 22 long bands (23 boundaries) and 13
// short bands (14 boundaries, lines per window). Row by sample rate:
// 0..2 MPEG-1 44100/48000/32000, 3..5 MPEG-2 22050/24000/16000,
// 6..8 MPEG-2.5 11025/12000/8000.
extern const int16_t kMpaBandsLong[9][23];
extern const int16_t kMpaBandsShort[9][14];
int MpaLayer3BandRow(int level, int sampleRateIndex);  // level 1, 2 or 0 (2.5)

// MPEG-1 scalefac_compress -> slen1 (row 0) and slen2 (row 1).
extern const uint8_t kMpaSlen[2][16];
extern const uint8_t kMpaPretab[22];
// MPEG-2 number of scale-factor bands per partition: [table][block kind][partition],
// tables 0..2 normal coding, 3..5 intensity right channel; kinds long, short, mixed.
extern const uint8_t kMpaNrOfSfb[6][3][4];
// Alias-reduction coefficients ci of the standard.
extern const double kMpaAliasCi[8];
