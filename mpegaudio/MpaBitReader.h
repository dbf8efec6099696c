#pragma once

#include <cstdint>

#include "mpegaudio/MpaFrameHeader.h"

struct MpaDecoder;

// The decoder's read service: fills the buffer with exactly count bytes and returns 0, or returns
// -514 when the input gave nothing (a short read counts as nothing), or another negative status.
typedef int32_t (*MpaReadFn)(MpaDecoder* decoder, void* buffer, int32_t count);

enum : int32_t {
    MpaFrameBufferBytes = 2048,
    MpaReservoirBytes = 4096,
};

// States of the frame reader (MpaReadFrame).
enum : int32_t {
    MpaFrameNoHeader = 0,
    MpaFrameHeaderKnown = 1,
    MpaFrameSideInfoRead = 2,
    MpaFrameMainDataPart = 3,
    MpaFrameCheckNext = 4,
};

// Reads a frame's bits most significant first. The frame buffer holds 32-bit words whose native
// value carries the stream's bits from bit 31 down, so taking bits costs a shift and a mask.
// Reads never leave the frame buffer: past its end they give zero bits and set the overrun flag.
struct MpaBitReader {
    MpaDecoder* decoder;
    MpaReadFn read;
    uint32_t* frame;          // MpaFrameBufferBytes, then one zero guard word
    const uint32_t* cursor;   // the word being read
    uint8_t* ring;            // layer III bit reservoir, MpaReservoirBytes
    int32_t mainStart;        // ring offset of the current frame's main data
    int32_t writePos;         // ring write offset
    int32_t fill;             // bytes held by the reservoir (this frame's included), at most MpaReservoirBytes
    int32_t bitsLeft;         // unread bits in the current word, 1 to 32
    int32_t byteSwap;         // 1 when stream words must be byte-reversed for a native load
    int32_t synced;
    int32_t state;            // MpaFrameNoHeader .. MpaFrameCheckNext
    int32_t pendingValid;
    MpaFrameHeader pending;   // the header that confirmed the last frame
    int32_t mainBytes;        // main-data bytes of the current layer III frame
    int32_t overrun;          // a read ran past the end of the frame buffer
};

extern const uint32_t kMpaBitMasks[33]; // 2^n - 1 for n = 0..32

// Allocates both buffers (-100 when that fails) and resets the reader. read is the decoder's read
// service; decoder is passed back to it.
int32_t MpaBitReaderCreate(MpaBitReader* reader, MpaDecoder* decoder, MpaReadFn read);
// Back to the freshly created state: empty reservoir, not synced, next frame searched from the
// input's current position.
void MpaBitReaderReset(MpaBitReader* reader);
void MpaBitReaderFree(MpaBitReader* reader);

// Points the reader at the first bit of the frame buffer.
inline void MpaBitReaderRewind(MpaBitReader* r)
{
    r->cursor = r->frame;
    r->bitsLeft = 32;
}

inline void MpaBitReaderNextWord(MpaBitReader* r)
{
    if (r->cursor < r->frame + MpaFrameBufferBytes / 4)
        ++r->cursor;
    else
        r->overrun = 1; // stay on the zero guard word
}

// The next n bits (0 to 32), most significant first.
inline uint32_t MpaGetBits(MpaBitReader* r, int32_t n)
{
    if (static_cast<uint32_t>(n) - 1u >= 32u) { // n outside 1..32
        if (n <= 0)
            return 0;
        n = 32;
    }
    const uint32_t word = *r->cursor;
    const int32_t left = r->bitsLeft;
    if (n < left) {
        r->bitsLeft = left - n;
        return (word >> (left - n)) & kMpaBitMasks[n];
    }
    const uint32_t high = word & kMpaBitMasks[left];
    MpaBitReaderNextWord(r);
    if (n == left) {
        r->bitsLeft = 32;
        return high;
    }
    const int32_t rest = n - left; // 1 to 31
    r->bitsLeft = 32 - rest;
    return (high << rest) | (*r->cursor >> (32 - rest));
}

// Gives back n bits (0 to 32) read from the current or the previous word.
void MpaUngetBits(MpaBitReader* reader, int32_t n);

// Bits read since the start of the frame buffer.
inline int32_t MpaBitPosition(const MpaBitReader* r)
{
    return static_cast<int32_t>(r->cursor - r->frame) * 32 + (32 - r->bitsLeft);
}

// Turns byteCount bytes of stream data at words (rounded up to whole words) into native words.
void MpaSwapWords(uint32_t* words, int32_t byteCount);

// Layer III: copies the bits the frame needs, starting mainDataBegin bytes before its own main
// data, into the frame buffer and points the reader at them. 0, or -1 when the reservoir does not
// hold what the frame refers to (as after a seek): the frame must be played as silence.
int32_t MpaReservoirFetch(MpaBitReader* reader, int32_t mainDataBegin, int32_t bitCount);
