// Table-driven decoding of the layer III Huffman codes: each code table is
// turned once into lookup tables indexed by the next bits of the stream.
#pragma once

#include "mpegaudio/MpaBitCursor.h"

#include <cstdint>

struct MpaHuffLookup;

// Lookups for pair tables 0..31 (null for the empty tables 0, 4 and 14) and
// for the count1 tables A and B; built on first use, shared and read-only.
const MpaHuffLookup* MpaHuffPairLookup(int table);
const MpaHuffLookup* MpaHuffCount1Lookup(int table);

// Entry layout of the lookups, for inline decoding. The first level is indexed by the next
// MpaHuffFirstBits() bits. A link (kMpaHuffLink) holds the offset of a second-level table in
// bits 0..15 and its index width in bits 16..20; that table is indexed by the bits after the
// first level and holds only leaves. A leaf holds the value in bits 0..7 (x * 16 + y for pairs,
// the quadruple for count1), the code's length in bits 8..12 and, in bits 13..17, the length
// together with the sign bits that follow it: one per nonzero value. kMpaHuffEscape marks a pair
// with a 15 that linbits extend, whose sign bits come only after those. Count1 lookups have no
// links: they are indexed by the longest code and four more bits, and their leaves also hold
// the signs of the four values, laid out as the quadruple (from kMpaHuffSignShift on).
enum : uint32_t {
    kMpaHuffLink = 0x80000000u,
    kMpaHuffEscape = 0x40000u,
    kMpaHuffSignShift = 19,
};
const uint32_t* MpaHuffEntries(const MpaHuffLookup* lookup);
int MpaHuffFirstBits(const MpaHuffLookup* lookup);

// Decodes one code: returns x * 16 + y for pair tables, the 4-bit quadruple
// index for count1 tables, and advances the cursor by the code's length.
uint32_t MpaHuffDecode(const MpaHuffLookup* lookup, MpaBitCursor* c);
