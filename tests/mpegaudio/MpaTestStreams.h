#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "mpegaudio/MpaBitReader.h"
#include "mpegaudio/MpaStatus.h"

// An in-memory input behind the read service. A read that cannot be served whole consumes what
// is left and reports the end, as the file input does.
struct MemoryInput {
    std::vector<uint8_t> data;
    size_t pos = 0;
    int reads = 0;
    int failAt = -1; // this read (counted from 1) fails once with -500 and consumes nothing

    static int32_t Read(MpaDecoder* decoder, void* buffer, int32_t count)
    {
        auto* self = reinterpret_cast<MemoryInput*>(decoder);
        if (++self->reads == self->failAt)
            return MpaErrOpen;
        if (count < 0 || self->data.size() - self->pos < static_cast<size_t>(count)) {
            self->pos = self->data.size();
            return MpaErrEndOfInput;
        }
        std::memcpy(buffer, self->data.data() + self->pos, static_cast<size_t>(count));
        self->pos += static_cast<size_t>(count);
        return MpaOk;
    }

    MpaDecoder* AsDecoder() { return reinterpret_cast<MpaDecoder*>(this); }
};

struct HeaderFields {
    int version = 1;      // 1 MPEG-1, 0 MPEG-2, 2 MPEG-2.5
    int layer = 3;        // 1, 2 or 3
    int protection = 1;   // 0: CRC follows
    int bitRateIndex = 9;
    int sampleRateIndex = 0;
    int padding = 0;
    int mode = 0;
    int modeExtension = 0;
};

inline uint32_t HeaderWord(const HeaderFields& f)
{
    return 0xFFE00000u | uint32_t(f.version ^ 2) << 19 | uint32_t(4 - f.layer) << 17 | uint32_t(f.protection) << 16 |
           uint32_t(f.bitRateIndex) << 12 | uint32_t(f.sampleRateIndex) << 10 | uint32_t(f.padding) << 9 |
           uint32_t(f.mode) << 6 | uint32_t(f.modeExtension) << 4;
}

inline void AppendWord(std::vector<uint8_t>& out, uint32_t word)
{
    out.push_back(uint8_t(word >> 24));
    out.push_back(uint8_t(word >> 16));
    out.push_back(uint8_t(word >> 8));
    out.push_back(uint8_t(word));
}

// A frame of the given length: the header, then body bytes starting at `fill` and counting up.
inline void AppendFrame(std::vector<uint8_t>& out, const HeaderFields& f, int length, uint8_t fill)
{
    AppendWord(out, HeaderWord(f));
    for (int i = 4; i < length; ++i)
        out.push_back(uint8_t(fill + i - 4));
}

struct ReaderFixture {
    MemoryInput input;
    MpaBitReader reader{};

    ReaderFixture() { MpaBitReaderCreate(&reader, input.AsDecoder(), &MemoryInput::Read); }
    ~ReaderFixture() { MpaBitReaderFree(&reader); }
    ReaderFixture(const ReaderFixture&) = delete;
    ReaderFixture& operator=(const ReaderFixture&) = delete;
};
