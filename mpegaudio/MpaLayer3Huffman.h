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

// The lookup entries (see MpaHuffLookup) for inline decoding: index the first
// level with the next 8 bits; an entry with bit 31 set links to a next-level
// table at its low bits, indexed by the following 8 bits; a leaf holds the code's
// whole length in bits 8..12 and its value in bits 0..7.
const uint32_t* MpaHuffEntries(const MpaHuffLookup* lookup);

// Decodes one code: returns x * 16 + y for pair tables, the 4-bit quadruple
// index for count1 tables, and advances the cursor by the code's length.
uint32_t MpaHuffDecode(const MpaHuffLookup* lookup, MpaBitCursor* c);
