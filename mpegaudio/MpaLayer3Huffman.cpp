#include "mpegaudio/MpaLayer3Huffman.h"

#include "mpegaudio/MpaLayer3Tables.h"

#include <cstddef>
#include <vector>

// Entries: a leaf holds the code's whole length in bits 8..12 and its value in
// bits 0..7; a link (bit 31) holds the offset of the next-level table.
struct MpaHuffLookup {
    std::vector<uint32_t> entries;
};

namespace {

constexpr int kLevelBits = 8;
constexpr uint32_t kLink = 0x80000000u;

struct Code {
    uint32_t bits;
    int length;
    uint32_t value;
};

void Build(MpaHuffLookup* out, size_t offset, const std::vector<Code>& codes, int prefix)
{
    std::vector<std::vector<Code>> deeper(1u << kLevelBits);
    for (const Code& c : codes) {
        int rest = c.length - prefix;
        uint32_t restBits = c.bits & ((1u << rest) - 1u);
        if (rest <= kLevelBits) {
            uint32_t first = restBits << (kLevelBits - rest);
            uint32_t count = 1u << (kLevelBits - rest);
            for (uint32_t i = 0; i < count; ++i)
                out->entries[offset + first + i] = (uint32_t(c.length) << 8) | c.value;
        } else {
            deeper[restBits >> (rest - kLevelBits)].push_back(c);
        }
    }
    for (uint32_t i = 0; i < deeper.size(); ++i) {
        if (deeper[i].empty())
            continue;
        size_t sub = out->entries.size();
        out->entries.resize(sub + (1u << kLevelBits), 0);
        out->entries[offset + i] = kLink | uint32_t(sub);
        Build(out, sub, deeper[i], prefix + kLevelBits);
    }
}

MpaHuffLookup* Make(const std::vector<Code>& codes)
{
    auto* lookup = new MpaHuffLookup;
    lookup->entries.assign(1u << kLevelBits, 0);
    Build(lookup, 0, codes, 0);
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
            // Tables 16..23 and 24..31 share their codes.
            if (t > 16 && t < 24) {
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
                    codes.push_back({table.codes[i], table.lengths[i], uint32_t(x * 16 + y)});
                }
            pair[t] = Make(codes);
        }
        for (int t = 0; t < 2; ++t) {
            std::vector<Code> codes;
            for (int i = 0; i < 16; ++i)
                codes.push_back({kMpaCount1Codes[t][i], kMpaCount1Lengths[t][i], uint32_t(i)});
            count1[t] = Make(codes);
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

uint32_t MpaHuffDecode(const MpaHuffLookup* lookup, MpaBitCursor* c)
{
    uint32_t bits = MpaCursorPeek32(c);
    const uint32_t* e = lookup->entries.data();
    uint32_t entry = e[bits >> (32 - kLevelBits)];
    int used = kLevelBits;
    while (entry & kLink) {
        entry = e[(entry & ~kLink) + ((bits << used) >> (32 - kLevelBits))];
        used += kLevelBits;
    }
    c->pos += (entry >> 8) & 31u;
    return entry & 0xFFu;
}
