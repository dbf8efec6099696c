// Test helper: splits an MPEG audio file into frames with a plain reading of
// the standard's header, and rebuilds layer III main data through the bit
// reservoir, independently of the decoder's own frame layer.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mpegtest {

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string DataPath(const std::string& name)
{
    // Appended piece by piece: GCC 12 warns wrongly about the bounds of a chained "+".
    std::string path = TAVELLO_TEST_DATA;
    path += "/mpeg/";
    path += name;
    return path;
}

struct Frame {
    size_t offset;
    int size;
    int level;       // 1, 2, 0 for 2.5
    int layer;
    int protection;  // 1 when a CRC follows the header
    int bitrateIndex;
    int sampleRateIndex;
    int sampleRate;
    int mode;
    int modeExtension;
};

inline bool ParseHeader(const uint8_t* p, Frame* f)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int version = (p[1] >> 3) & 3;
    const int layerCode = (p[1] >> 1) & 3;
    if (version == 1 || layerCode == 0)
        return false;
    f->level = version == 3 ? 1 : (version == 2 ? 2 : 0);
    f->layer = 4 - layerCode;
    f->protection = (p[1] & 1) == 0;
    f->bitrateIndex = p[2] >> 4;
    f->sampleRateIndex = (p[2] >> 2) & 3;
    if (f->bitrateIndex == 0 || f->bitrateIndex == 15 || f->sampleRateIndex == 3)
        return false;
    const int padding = (p[2] >> 1) & 1;
    f->mode = p[3] >> 6;
    f->modeExtension = (p[3] >> 4) & 3;
    static const int rates[3][3] = {{11025, 12000, 8000}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    f->sampleRate = rates[f->level == 1 ? 2 : (f->level == 2 ? 1 : 0)][f->sampleRateIndex];
    static const int kbps1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kbps2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    const int kbps = f->level == 1 ? kbps1[f->layer - 1][f->bitrateIndex]
                                   : kbps2[f->layer == 1 ? 0 : 1][f->bitrateIndex];
    if (f->layer == 1)
        f->size = (12000 * kbps / f->sampleRate + padding) * 4;
    else if (f->layer == 3 && f->level != 1)
        f->size = 72000 * kbps / f->sampleRate + padding;
    else
        f->size = 144000 * kbps / f->sampleRate + padding;
    return true;
}

inline std::vector<Frame> SplitFrames(const std::vector<uint8_t>& file)
{
    std::vector<Frame> frames;
    size_t pos = 0;
    while (pos + 4 <= file.size()) {
        Frame f;
        if (!ParseHeader(&file[pos], &f)) {
            ++pos;
            continue;
        }
        if (pos + size_t(f.size) > file.size())
            break;
        f.offset = pos;
        frames.push_back(f);
        pos += size_t(f.size);
    }
    return frames;
}

// Bytes to the words the bit cursor reads (first byte in the top bits), padded.
inline std::vector<uint32_t> ToWords(const uint8_t* bytes, size_t count)
{
    std::vector<uint32_t> words((count + 3) / 4 + 2, 0);
    for (size_t i = 0; i < count; ++i)
        words[i / 4] |= uint32_t(bytes[i]) << (24 - 8 * (i % 4));
    return words;
}

inline int SideInfoBytes(const Frame& f)
{
    const bool mono = f.mode == 3;
    return f.level == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

}  // namespace mpegtest
