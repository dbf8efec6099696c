#pragma once
// The fuzz targets' input: a byte range read through the bit reader's read service
// (the decoder pointer carries the input), ending in end-of-input at its last byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "mpegaudio/MpaStatus.h"

struct MpaDecoder;

struct MpaFuzzInput {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

inline int32_t MpaFuzzRead(MpaDecoder* decoder, void* buffer, int32_t count)
{
    auto* in = reinterpret_cast<MpaFuzzInput*>(decoder);
    if (count < 0 || in->size - in->pos < static_cast<size_t>(count)) {
        in->pos = in->size;
        return MpaErrEndOfInput;
    }
    std::memcpy(buffer, in->data + in->pos, static_cast<size_t>(count));
    in->pos += static_cast<size_t>(count);
    return MpaOk;
}
