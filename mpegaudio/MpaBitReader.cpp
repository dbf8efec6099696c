/*
 * Supplies bits to the layer decoders from a buffer of native 32-bit words, and owns that buffer
 * as well as the ring in which layer III main data outlives its frame. MpaSwapWords turns stream
 * bytes into such words in place, while MpaReservoirFetch builds them from the ring. Both leave
 * the reading itself to the header's inline functions, which share cursor and bitsLeft with
 * MpaUngetBits. mainStart, fill and mainBytes must already describe the current frame when a fetch
 * is made.
 */
#include "mpegaudio/MpaBitReader.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "mpegaudio/MpaStatus.h"

const uint32_t kMpaBitMasks[33] = {
    0x00000000u, 0x00000001u, 0x00000003u, 0x00000007u, 0x0000000Fu, 0x0000001Fu, 0x0000003Fu, 0x0000007Fu,
    0x000000FFu, 0x000001FFu, 0x000003FFu, 0x000007FFu, 0x00000FFFu, 0x00001FFFu, 0x00003FFFu, 0x00007FFFu,
    0x0000FFFFu, 0x0001FFFFu, 0x0003FFFFu, 0x0007FFFFu, 0x000FFFFFu, 0x001FFFFFu, 0x003FFFFFu, 0x007FFFFFu,
    0x00FFFFFFu, 0x01FFFFFFu, 0x03FFFFFFu, 0x07FFFFFFu, 0x0FFFFFFFu, 0x1FFFFFFFu, 0x3FFFFFFFu, 0x7FFFFFFFu,
    0xFFFFFFFFu,
};

namespace {

constexpr int32_t kFrameWords = MpaFrameBufferBytes / 4;

inline uint32_t StreamWord(const uint8_t* b)
{
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

} // namespace

int32_t MpaBitReaderCreate(MpaBitReader* reader, MpaDecoder* decoder, MpaReadFn read)
{
    // Both pointers are null before the first allocation, so MpaBitReaderFree can run whichever of
    // the two fails.
    std::memset(reader, 0, sizeof(*reader));
    reader->decoder = decoder;
    reader->read = read;
    // The extra word is the zero guard on which MpaBitReaderNextWord parks; MpaReservoirFetch caps
    // its count at kFrameWords so as not to overwrite it.
    reader->frame = static_cast<uint32_t*>(std::calloc(kFrameWords + 1, sizeof(uint32_t)));
    reader->ring = static_cast<uint8_t*>(std::calloc(MpaReservoirBytes, 1));
    if (!reader->frame || !reader->ring) {
        MpaBitReaderFree(reader);
        return MpaErrNoMemory;
    }
    MpaBitReaderReset(reader);
    return MpaOk;
}

// The ring's bytes stay, but with fill at 0 a fetch that needs any of them is refused.
void MpaBitReaderReset(MpaBitReader* reader)
{
    MpaBitReaderRewind(reader);
    reader->mainStart = 0;
    reader->writePos = 0;
    reader->fill = 0;
    reader->byteSwap = std::endian::native == std::endian::little ? 1 : 0;
    reader->synced = 0;
    reader->state = MpaFrameNoHeader;
    reader->pendingValid = 0;
    std::memset(&reader->pending, 0, sizeof(reader->pending));
    reader->mainBytes = 0;
    reader->overrun = 0;
}

void MpaBitReaderFree(MpaBitReader* reader)
{
    std::free(reader->frame);
    std::free(reader->ring);
    reader->frame = nullptr;
    reader->ring = nullptr;
    reader->cursor = nullptr;
}

void MpaUngetBits(MpaBitReader* r, int32_t n)
{
    if (n <= 0)
        return;
    if (n > 32)
        n = 32;
    // With 30 bits left, giving back 5 makes 35: two bits complete this word and the cursor steps
    // back to a word with 3 unread.
    const int32_t left = r->bitsLeft + n;
    if (left <= 32) {
        r->bitsLeft = left;
    } else if (r->cursor > r->frame) {
        --r->cursor;
        r->bitsLeft = left - 32;
    } else {
        // The first word has no predecessor, so the position stops at the buffer's first bit.
        r->bitsLeft = 32;
    }
}

void MpaSwapWords(uint32_t* words, int32_t byteCount)
{
    // 5 bytes convert two words, so the buffer must extend to a whole word.
    const int32_t count = (byteCount + 3) / 4;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(words);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t w = StreamWord(bytes + 4 * i);
        std::memcpy(bytes + 4 * i, &w, 4);
    }
}

int32_t MpaReservoirFetch(MpaBitReader* r, int32_t mainDataBegin, int32_t bitCount)
{
    if (mainDataBegin < 0)
        mainDataBegin = 0;
    // The frame reader has already counted this frame's own main data into the fill.
    if (r->fill < mainDataBegin + r->mainBytes)
        return MpaErrNotPossible;
    MpaBitReaderRewind(r);
    r->overrun = 0;
    if (bitCount <= 0)
        return MpaOk;
    int32_t words = (bitCount + 31) / 32;
    if (words > kFrameWords)
        words = kFrameWords;
    // The second modulo lifts a negative remainder: mainStart 100 with mainDataBegin 511 gives
    // -411, hence offset 3685.
    const int32_t start = ((r->mainStart - mainDataBegin) % MpaReservoirBytes + MpaReservoirBytes) % MpaReservoirBytes;
    const uint8_t* ring = r->ring;
    // Each byte wraps on its own because start need not be a multiple of four and a word may
    // straddle the ring's end.
    for (int32_t i = 0; i < words; ++i) {
        const int32_t p = start + 4 * i;
        const uint8_t b[4] = {ring[p % MpaReservoirBytes], ring[(p + 1) % MpaReservoirBytes],
                              ring[(p + 2) % MpaReservoirBytes], ring[(p + 3) % MpaReservoirBytes]};
        r->frame[i] = StreamWord(b);
    }
    return MpaOk;
}
