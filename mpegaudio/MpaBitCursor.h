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

// A 64-bit cache over the same words for the decoders' inner loops: acc holds n valid bits,
// left aligned. Past the words it reads zero bits, as the cursor does.
struct MpaBitCache {
    uint64_t acc;
    int n;
    const uint32_t* wp;    // the next word to load
    const uint32_t* wend;
    const uint32_t* words;
};

inline void MpaCacheInit(MpaBitCache* c, const uint32_t* words, uint32_t wordCount, uint32_t pos)
{
    c->words = words;
    c->wp = words + (pos >> 5);
    c->wend = words + wordCount;
    const uint32_t first = c->wp < c->wend ? *c->wp : 0u;
    const int skip = int(pos & 31);
    c->acc = uint64_t(first) << (32 + skip);
    c->n = 32 - skip;
    ++c->wp;
}

// Tops the cache up to at least 33 bits.
inline void MpaCacheRefill(MpaBitCache* c)
{
    if (c->n <= 32) {
        const uint32_t w = c->wp < c->wend ? *c->wp : 0u;
        ++c->wp;
        c->acc |= uint64_t(w) << (32 - c->n);
        c->n += 32;
    }
}

// The next k bits (1 to 32, no more than the cache holds).
inline uint32_t MpaCacheTake(MpaBitCache* c, int k)
{
    const uint32_t v = uint32_t(c->acc >> (64 - k));
    c->acc <<= k;
    c->n -= k;
    return v;
}

inline void MpaCacheSkip(MpaBitCache* c, int k)
{
    c->acc <<= k;
    c->n -= k;
}

// Bits consumed from the start of the words.
inline uint32_t MpaCachePosition(const MpaBitCache* c)
{
    return uint32_t((c->wp - c->words) * 32 - c->n);
}
