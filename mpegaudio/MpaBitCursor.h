// Bit reading over 32-bit words whose most significant bit comes first in the
// stream (the frame layer keeps its buffers byte-swapped that way). Reads past
// the words held return zero bits, never memory outside the buffer.
#pragma once

#include <cstdint>

struct MpaBitCursor {
    const uint32_t* words;
    uint32_t wordCount;   // words that may be read
    uint32_t pos;         // bits consumed
};

inline void MpaCursorInit(MpaBitCursor* c, const uint32_t* words, uint32_t wordCount)
{
    c->words = words;
    c->wordCount = wordCount;
    c->pos = 0;
}

// The next 32 bits, left aligned, without consuming them.
inline uint32_t MpaCursorPeek32(const MpaBitCursor* c)
{
    uint32_t w = c->pos >> 5;
    uint32_t s = c->pos & 31;
    uint32_t hi = w < c->wordCount ? c->words[w] : 0;
    if (s == 0)
        return hi;
    uint32_t lo = w + 1 < c->wordCount ? c->words[w + 1] : 0;
    return (hi << s) | (lo >> (32 - s));
}

// n from 0 to 32.
inline uint32_t MpaCursorGet(MpaBitCursor* c, int n)
{
    if (n == 0)
        return 0;
    uint32_t v = MpaCursorPeek32(c) >> (32 - n);
    c->pos += uint32_t(n);
    return v;
}

inline uint32_t MpaCursorGet1(MpaBitCursor* c)
{
    uint32_t w = c->pos >> 5;
    uint32_t v = w < c->wordCount ? (c->words[w] >> (31 - (c->pos & 31))) & 1u : 0u;
    ++c->pos;
    return v;
}
