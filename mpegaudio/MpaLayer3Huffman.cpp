/*
 * Expands the layer III code tables into flat arrays of packed 32-bit entries, so a code is
 * decoded by indexing with the next bits of the stream instead of walking them one by one. The
 * first valid request builds every lookup at once in the constructor of AllLookups: pair tables go
 * through MakePairs and the recursive Fill, count1 tables through MakeQuadruples, and both pack
 * their entries with Leaf. Callers then hold pointers into that static object and either index the
 * entries inline or let MpaHuffDecode do it.
 */
#include "mpegaudio/MpaLayer3Huffman.h"

#include "mpegaudio/MpaLayer3Tables.h"

#include <bit>
#include <cstddef>
#include <vector>

struct MpaHuffLookup {
    std::vector<uint32_t> entries;
    int firstBits;
};

namespace {

// Wide enough that nearly every code is found with one lookup, small enough that the tables a
// granule uses stay in the first-level cache.
constexpr int kMaxFirstBits = 10;

struct Code {
    uint32_t bits;
    int length;
    uint32_t value;
};

// Packs one finished entry. For the pair (1, 0) with a 3-bit code the value is 0x10, the length 3
// and one sign bit follows, giving 0x10 | 3 << 8 | 4 << 13 = 0x8310.
uint32_t Leaf(const Code& c, bool pairs, bool linbits)
{
    uint32_t signs;
    bool escape = false;
    if (pairs) {
        const uint32_t x = c.value >> 4;
        const uint32_t y = c.value & 15u;
        signs = uint32_t(x != 0) + uint32_t(y != 0);
        // Without linbits a 15 is an ordinary value, so such tables must not set the flag.
        escape = linbits && (x == 15 || y == 15);
    } else {
        signs = uint32_t(std::popcount(c.value));
    }
    return c.value | (uint32_t(c.length) << 8) | ((uint32_t(c.length) + signs) << 13) | (escape ? kMpaHuffEscape : 0u);
}

int Longest(const std::vector<Code>& codes)
{
    int longest = 0;
    for (const Code& c : codes)
        longest = c.length > longest ? c.length : longest;
    return longest;
}

// Fills the 2^width entries at offset with the codes whose first `prefix` bits are already
// consumed; codes longer than prefix + width go to second-level tables.
void Fill(MpaHuffLookup* out, size_t offset, int width, const std::vector<Code>& codes, int prefix, bool linbits)
{
    std::vector<std::vector<Code>> deeper(size_t(1) << width);
    for (const Code& c : codes) {
        const int rest = c.length - prefix;
        // Drops the bits that the level above has already used as its index.
        const uint32_t restBits = c.bits & ((1u << rest) - 1u);
        if (rest <= width) {
            // A short code owns every entry that begins with it: with width 10, rest 3 and
            // restBits 5, first is 640 and count 128, so entries 640 to 767 get the same leaf.
            const uint32_t first = restBits << (width - rest);
            const uint32_t count = 1u << (width - rest);
            for (uint32_t i = 0; i < count; ++i)
                out->entries[offset + first + i] = Leaf(c, true, linbits);
        } else {
            deeper[restBits >> (rest - width)].push_back(c);
        }
    }
    for (size_t i = 0; i < deeper.size(); ++i) {
        if (deeper[i].empty())
            continue;
        const int subWidth = Longest(deeper[i]) - prefix - width;
        // Tables are linked by offset, not by pointer, because the resize may move the array. The
        // offset has to fit the low 16 bits of the link.
        const size_t sub = out->entries.size();
        out->entries.resize(sub + (size_t(1) << subWidth), 0);
        out->entries[offset + i] = kMpaHuffLink | (uint32_t(subWidth) << 16) | uint32_t(sub);
        // subWidth covers the longest code of this bucket, so the call finds no deeper codes and
        // writes only leaves.
        Fill(out, sub, subWidth, deeper[i], prefix + width, linbits);
    }
}

MpaHuffLookup* MakePairs(const std::vector<Code>& codes, bool linbits)
{
    auto* lookup = new MpaHuffLookup;
    const int longest = Longest(codes);
    lookup->firstBits = longest < kMaxFirstBits ? longest : kMaxFirstBits;
    lookup->entries.assign(size_t(1) << lookup->firstBits, 0);
    Fill(lookup, 0, lookup->firstBits, codes, 0, linbits);
    return lookup;
}

// Count1 codes are short enough to look up together with the four sign bits that may follow.
MpaHuffLookup* MakeQuadruples(const std::vector<Code>& codes)
{
    auto* lookup = new MpaHuffLookup;
    const int width = Longest(codes) + 4;
    lookup->firstBits = width;
    lookup->entries.assign(size_t(1) << width, 0);
    for (const Code& c : codes) {
        const int rest = width - c.length;
        for (uint32_t tail = 0; tail < (1u << rest); ++tail) {
            uint32_t signs = 0;
            // Sign bits follow the code only for nonzero values, highest value bit first. Value 5
            // with tail 1000 takes 1 for bit 4 and 0 for bit 1, so signs becomes 4. rest is at
            // least 4, so at stays in range.
            int at = rest - 1;
            for (int k = 0; k < 4; ++k) {
                const uint32_t bit = 8u >> k;
                if (c.value & bit) {
                    signs |= ((tail >> at) & 1u) ? bit : 0u;
                    --at;
                }
            }
            lookup->entries[(c.bits << rest) | tail] = Leaf(c, false, false) | (signs << kMpaHuffSignShift);
        }
    }
    return lookup;
}

struct AllLookups {
    const MpaHuffLookup* pair[32] = {};
    const MpaHuffLookup* count1[2] = {};

    AllLookups()
    {
        for (int t = 0; t < 32; ++t) {
            const MpaHuffTable& table = kMpaHuffTables[t];
            if (table.size == 0)
                continue;
            // Tables 16..23 and 24..31 share their codes, and all of them have linbits.
            if (t > 16 && t < 24) {
                // t rises, so table 16 is already built here. Sharing works because a lookup
                // records only that linbits follow, not how many.
                pair[t] = pair[16];
                continue;
            }
            if (t > 24) {
                pair[t] = pair[24];
                continue;
            }
            std::vector<Code> codes;
            for (int x = 0; x < table.size; ++x)
                for (int y = 0; y < table.size; ++y) {
                    int i = x * table.size + y;
                    // The value packs x and y by 16 whatever the table size: with size 3, the pair
                    // (1, 2) sits at index 5 but has value 18.
                    codes.push_back({table.codes[i], table.lengths[i], uint32_t(x * 16 + y)});
                }
            pair[t] = MakePairs(codes, table.linbits != 0);
        }
        for (int t = 0; t < 2; ++t) {
            std::vector<Code> codes;
            for (int i = 0; i < 16; ++i)
                codes.push_back({kMpaCount1Codes[t][i], kMpaCount1Lengths[t][i], uint32_t(i)});
            count1[t] = MakeQuadruples(codes);
        }
    }
};

const AllLookups& Lookups()
{
    static const AllLookups lookups;  // lives as long as the program
    return lookups;
}

}  // namespace

const MpaHuffLookup* MpaHuffPairLookup(int table)
{
    return table >= 0 && table < 32 ? Lookups().pair[table] : nullptr;
}

const MpaHuffLookup* MpaHuffCount1Lookup(int table)
{
    return Lookups().count1[table & 1];
}

const uint32_t* MpaHuffEntries(const MpaHuffLookup* lookup)
{
    return lookup->entries.data();
}

int MpaHuffFirstBits(const MpaHuffLookup* lookup)
{
    return lookup->firstBits;
}

uint32_t MpaHuffDecode(const MpaHuffLookup* lookup, MpaBitCursor* c)
{
    const uint32_t bits = MpaCursorPeek32(c);
    const uint32_t* e = lookup->entries.data();
    const int first = lookup->firstBits;
    uint32_t entry = e[bits >> (32 - first)];
    // A link needs a second lookup with the bits after the first level: with 10 first bits and a
    // width of 3, those are bits 10 to 12 of the peeked word.
    if (entry & kMpaHuffLink)
        entry = e[(entry & 0xFFFFu) + ((bits << first) >> (32 - ((entry >> 16) & 31u)))];
    // The leaf holds the length of the whole code, also on the second level. Signs and linbits are
    // left for the caller to read.
    c->pos += (entry >> 8) & 31u;
    return entry & 0xFFu;
}
