/*
 * Decodes the four bytes of an MPEG audio frame header into plain fields and works out the frame
 * length and bit rate from two tables. FindMpegHeader looks for a 12-bit sync and hands its
 * position to ScanMpegHeader, which takes the fields and the length from ParseMpegHeader. The
 * functions keep no state between calls, and a result of 0 means no usable header.
 */
#include "audio/MpegFrameHeader.h"

namespace {

// Sample rates in units of 50 Hz by version bit x 4 + rate index.
constexpr int kRate50[8] = {441, 480, 320, -999, 882, 960, 640, -999};

// Bit rates in kbit/s by version bit x 16 + index, one table per layer code 1 (III), 2 (II), 3 (I).
constexpr int kBitRates[3][32] = {
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0,
     0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0,
     0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0,
     0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
};

int TableBitRate(const MpegHeaderFields& h)
{
    return kBitRates[h.layerCode - 1][h.versionBit * 16 + h.bitRateIndex];
}

} // namespace

int ParseMpegHeader(const uint8_t* data, int, MpegHeaderFields* header)
{
    if (!data || !header)
        return 0;
    MpegHeaderFields& h = *header;
    h.syncKind = 0;
    if (data[0] != 255)
        return 0;
    const int nibble = data[1] >> 4;
    if (nibble == 15)
        h.syncKind = 1;
    else if (nibble == 14)
        h.syncKind = 2;
    else
        return 0;
    h.versionBit = (data[1] >> 3) & 1;
    h.layerCode = (data[1] >> 1) & 3;
    h.protection = data[1] & 1;
    h.bitRateIndex = data[2] >> 4;
    h.sampleRateIndex = (data[2] >> 2) & 3;
    h.padding = (data[2] >> 1) & 1;
    h.privateBit = data[2] & 1;
    h.mode = data[3] >> 6;
    h.modeExtension = (data[3] >> 4) & 3;
    h.copyFlag = (data[3] >> 3) & 1;
    h.homeFlag = (data[3] >> 2) & 1;
    h.emphasis = data[3] & 3;
    // Layer code 0 would index before the bit-rate table. Bit-rate index 15 passes here, but its
    // table entry is 0, so the length still comes out as 0.
    if (h.layerCode < 1 || h.bitRateIndex == 0)
        return 0;
    const int rate50 = kRate50[h.versionBit * 4 + h.sampleRateIndex];
    if (rate50 <= 0)
        return 0; // reserved sample rate: no length can be given
    // The bytes FF FB 90 00 give layer code 1, 128 kbit/s and rate 882, so the length is 128 *
    // 2880 / 882 = 417.
    const int br = TableBitRate(h);
    switch (h.layerCode) {
    case 3: return (br * 240 / rate50) * 4;
    case 2: return br * 2880 / rate50;
    default: return br * (h.versionBit == 0 && h.syncKind == 1 ? 1440 : 2880) / rate50;
    }
}

int ScanMpegHeader(const uint8_t* data, int length, MpegHeaderFields* header, int* bitRate)
{
    if (bitRate)
        *bitRate = 0;
    const int frame = ParseMpegHeader(data, length, header);
    if (frame != 0 && bitRate)
        *bitRate = TableBitRate(*header) * 1000;
    return frame;
}

int FindMpegHeader(const uint8_t* data, int length, MpegHeaderFields* header, int* bitRate, int* offset)
{
    if (!data)
        return 0;
    for (int i = 0; i + 4 <= length; ++i) {
        // The search ends at the first sync even if its header does not parse; the result is then
        // 0 with offset already set.
        if (data[i] == 255 && (data[i + 1] & 0xF0) == 0xF0) {
            if (offset)
                *offset = i;
            return ScanMpegHeader(data + i, length - i, header, bitRate);
        }
    }
    return 0;
}
