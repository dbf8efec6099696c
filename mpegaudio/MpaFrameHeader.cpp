/*
 * Splits a 32-bit MPEG audio frame header into its fields and derives rates, frame length and
 * sample count from them. MpaParseHeader only extracts bits and accepts any word. MpaHeaderInfo
 * and MpaFrameLength run MpaCheckHeader before they look up rates, which keeps the table indices
 * in range and the sample rate they divide by above zero.
 */
#include "mpegaudio/MpaFrameHeader.h"

#include "mpegaudio/MpaStatus.h"

namespace {

// Bit rates in kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 is free format, 15 forbidden.
const int16_t kBitRates[2][3][16] = {
    {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    },
    {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    },
};

// Sample rates in Hz by version code (0 MPEG-2, 1 MPEG-1, 2 MPEG-2.5) and index.
const int32_t kSampleRates[3][3] = {
    {22050, 24000, 16000},
    {44100, 48000, 32000},
    {11025, 12000, 8000},
};

} // namespace

void MpaParseHeader(uint32_t word, MpaFrameHeader* header)
{
    // The two version bits read 11 for MPEG-1, 10 for MPEG-2, 00 for MPEG-2.5 and 01 reserved;
    // flipping the upper one gives the codes 1, 0, 2 and 3.
    header->versionCode = static_cast<int32_t>(((word >> 19) & 3) ^ 2);
    // Layers count backwards in this field: 3 is layer I, 2 is layer II, 1 is layer III and 0 is
    // reserved.
    header->layerCode = static_cast<int32_t>((word >> 17) & 3);
    header->protection = static_cast<int32_t>((word >> 16) & 1);
    header->bitRateIndex = static_cast<int32_t>((word >> 12) & 15);
    header->sampleRateIndex = static_cast<int32_t>((word >> 10) & 3);
    header->padding = static_cast<int32_t>((word >> 9) & 1);
    header->privateBit = static_cast<int32_t>((word >> 8) & 1);
    header->mode = static_cast<int32_t>((word >> 6) & 3);
    header->modeExtension = static_cast<int32_t>((word >> 4) & 3);
    header->copyright = static_cast<int32_t>((word >> 3) & 1);
    header->original = static_cast<int32_t>((word >> 2) & 1);
    header->emphasis = static_cast<int32_t>(word & 3);
}

int32_t MpaBitRate(int32_t versionCode, int32_t layerCode, int32_t bitRateIndex)
{
    if (versionCode < 0 || versionCode > 2 || layerCode < 1 || layerCode > 3 || bitRateIndex < 0 || bitRateIndex > 15)
        return 0;
    // MPEG-2 and MPEG-2.5 share the second table, and 3 - layerCode turns the code into a row.
    // MPEG-1 layer III (code 1) with index 9 reads row 2 and gives 128.
    return kBitRates[versionCode == MpaVersionMpeg1 ? 0 : 1][3 - layerCode][bitRateIndex];
}

int32_t MpaSampleRate(int32_t versionCode, int32_t sampleRateIndex)
{
    if (versionCode < 0 || versionCode > 2 || sampleRateIndex < 0 || sampleRateIndex > 2)
        return 0;
    return kSampleRates[versionCode][sampleRateIndex];
}

int32_t MpaCheckHeader(const MpaFrameHeader* h)
{
    if (h->bitRateIndex == 0 || h->bitRateIndex == 15)
        return 0; // free format is not supported
    if (h->layerCode == 0)
        return 0;
    // At every rate but the first of each version all frame lengths are whole, so a set padding
    // bit there marks a false sync.
    if (h->padding && h->sampleRateIndex != 0)
        return 0;
    if (h->sampleRateIndex == 3)
        return 0;
    // Code 3 is the reserved version, and MPEG-2.5 is accepted for layer III only.
    if (h->versionCode == 3 || (h->versionCode == MpaVersionMpeg25 && h->layerCode != 1))
        return 0;
    // MPEG-1 layer II ties bit rates to the mode: 32, 48, 56 and 80 kbit/s are for mono only,
    // while 224 and above need two channels.
    if (h->versionCode == MpaVersionMpeg1 && h->layerCode == 2) {
        const int32_t i = h->bitRateIndex;
        const bool mono = h->mode == MpaModeMono;
        if (!mono && (i == 1 || i == 2 || i == 3 || i == 5))
            return 0;
        if (mono && i >= 11)
            return 0;
    }
    return 1;
}

int32_t MpaHeaderInfo(const MpaFrameHeader* h, MpaFrameInfo* info)
{
    if (!MpaCheckHeader(h))
        return 0;
    // MPEG-1 becomes 1, MPEG-2 becomes 2 and MPEG-2.5 becomes 0; the check above has ruled out
    // code 3. A rejected header leaves info untouched.
    info->level = 2 - h->versionCode;
    info->layer = 4 - h->layerCode;
    info->bitRate = MpaBitRate(h->versionCode, h->layerCode, h->bitRateIndex);
    info->sampleRate = MpaSampleRate(h->versionCode, h->sampleRateIndex);
    info->mode = h->mode;
    return 1;
}

int32_t MpaFrameLength(const MpaFrameHeader* h, int32_t* length, int32_t* sideInfoSize)
{
    if (!MpaCheckHeader(h))
        return MpaErrBadParam;
    const int32_t bitRate = MpaBitRate(h->versionCode, h->layerCode, h->bitRateIndex);
    const int32_t sampleRate = MpaSampleRate(h->versionCode, h->sampleRateIndex);
    const int32_t padding = h->sampleRateIndex == 0 ? h->padding : 0;
    const bool mono = h->mode == MpaModeMono;
    int32_t side = 0;
    int32_t len = 0;
    switch (h->layerCode) {
    case 1: // layer III
        // 1152 samples at 1 kbit/s take 1152 / 8 * 1000 = 144000 bytes times Hz. At 128 kbit/s and
        // 44100 Hz the division gives 417, or 418 with padding.
        len = bitRate * 144000 / sampleRate;
        if (h->versionCode == MpaVersionMpeg1) {
            side = mono ? 17 : 32;
        } else {
            // The lower versions carry 576 samples per frame, half as many. Halving comes before
            // the padding byte is added, so that byte counts in full.
            len /= 2;
            side = mono ? 9 : 17;
        }
        len += padding;
        break;
    case 2: // layer II
        len = bitRate * 144000 / sampleRate + padding;
        break;
    default: // layer I
        len = (bitRate * 12000 / sampleRate) * 4 + padding * 4;
        break;
    }
    if (length)
        *length = len;
    if (sideInfoSize)
        *sideInfoSize = side;
    return MpaOk;
}

int32_t MpaSamplesPerFrame(const MpaFrameHeader* h)
{
    // The header is not checked here, and layer code 0 would fall through to 1152, so callers
    // validate it first.
    if (h->layerCode == 3)
        return 384;
    if (h->layerCode == 1 && h->versionCode != MpaVersionMpeg1)
        return 576;
    return 1152;
}
