/*
 * Checks the constant tables of layer III by the rules they must obey, not by comparing them entry
 * by entry. Code tables must be complete prefix codes, which ExpectCompletePrefixCode tests for
 * both the pair and the count1 tables. Band limits must rise to the granule size, and scalefactor
 * partitions must add up to the number of values in a granule.
 */
#include "mpegaudio/MpaLayer3Tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// A code is held right-aligned, so its length is needed to tell 1 from 01.
struct Code {
    uint32_t bits;
    int length;
};

// A complete prefix code: no code is the prefix of another and the lengths fill
// the code space exactly (Kraft sum 1), so every bit string decodes.
void ExpectCompletePrefixCode(std::vector<Code> codes, const char* what)
{
    // The sum is scaled by 2^32 to stay in integers: a code of length L adds 2^(32 - L), so a
    // one-bit code fills half the space.
    uint64_t kraft = 0;
    for (const Code& c : codes) {
        // The length checks come first because the shifts below depend on them. A failed ASSERT
        // leaves only this helper, so the calling test still goes on to its next table.
        ASSERT_GT(c.length, 0) << what;
        ASSERT_LE(c.length, 19) << what;
        ASSERT_LT(c.bits, 1u << c.length) << what;
        kraft += uint64_t(1) << (32 - c.length);
    }
    EXPECT_EQ(kraft, uint64_t(1) << 32) << what;
    // Left-aligned, sorted codes are prefix-free when each ends before the next starts.
    std::sort(codes.begin(), codes.end(), [](const Code& a, const Code& b) {
        return (uint64_t(a.bits) << (32 - a.length)) < (uint64_t(b.bits) << (32 - b.length));
    });
    // Each code owns a range of 32-bit strings. The codes 00, 01 and 1 start at 0, 0x40000000 and
    // 0x80000000, and each range ends exactly where the next begins.
    for (size_t i = 1; i < codes.size(); ++i) {
        uint64_t prevStart = uint64_t(codes[i - 1].bits) << (32 - codes[i - 1].length);
        uint64_t prevEnd = prevStart + (uint64_t(1) << (32 - codes[i - 1].length));
        uint64_t start = uint64_t(codes[i].bits) << (32 - codes[i].length);
        EXPECT_LE(prevEnd, start) << what << ": code " << i << " overlaps the one before";
    }
}

}  // namespace

TEST(MpaLayer3Tables, EveryPairTableIsACompletePrefixCodeWithItsLinbits)
{
    const int sizes[32] = {0, 2, 3, 3, 0, 4, 4, 6, 6, 6, 8, 8, 8, 16, 0, 16,
                           16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
    const int linbits[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
    for (int t = 0; t < 32; ++t) {
        const MpaHuffTable& table = kMpaHuffTables[t];
        EXPECT_EQ(table.size, sizes[t]) << "table " << t;
        EXPECT_EQ(table.linbits, linbits[t]) << "table " << t;
        // Tables 0, 4 and 14 hold no codes; their Kraft sum would be 0 and fail the check.
        if (table.size == 0)
            continue;
        std::vector<Code> codes;
        for (int i = 0; i < table.size * table.size; ++i)
            codes.push_back({table.codes[i], table.lengths[i]});
        std::string name = "table " + std::to_string(t);
        ExpectCompletePrefixCode(codes, name.c_str());
    }
}

TEST(MpaLayer3Tables, Count1TablesAreCompletePrefixCodes)
{
    for (int t = 0; t < 2; ++t) {
        std::vector<Code> codes;
        for (int i = 0; i < 16; ++i)
            codes.push_back({kMpaCount1Codes[t][i], kMpaCount1Lengths[t][i]});
        ExpectCompletePrefixCode(codes, t == 0 ? "count1 A" : "count1 B");
    }
    // Table A gives the all-zero quadruple the one-bit code "1".
    EXPECT_EQ(kMpaCount1Lengths[0][0], 1);
    EXPECT_EQ(kMpaCount1Codes[0][0], 1);
}

TEST(MpaLayer3Tables, BandBoundariesRiseAndEndAtTheGranuleSize)
{
    for (int row = 0; row < 9; ++row) {
        EXPECT_EQ(kMpaBandsLong[row][0], 0);
        // The short limits count lines of one window, so they end at 192, and three windows make
        // 576.
        EXPECT_EQ(kMpaBandsLong[row][22], 576) << "row " << row;
        EXPECT_EQ(kMpaBandsShort[row][0], 0);
        EXPECT_EQ(kMpaBandsShort[row][13], 192) << "row " << row;
        // Strictly rising limits mean that no band is empty.
        for (int i = 1; i < 23; ++i)
            EXPECT_LT(kMpaBandsLong[row][i - 1], kMpaBandsLong[row][i]) << row << "/" << i;
        for (int i = 1; i < 14; ++i)
            EXPECT_LT(kMpaBandsShort[row][i - 1], kMpaBandsShort[row][i]) << row << "/" << i;
    }
    // The three samples fit a layout of three rows per level, with level 1 first, then level 2,
    // then level 0.
    EXPECT_EQ(MpaLayer3BandRow(1, 0), 0);
    EXPECT_EQ(MpaLayer3BandRow(2, 1), 4);
    EXPECT_EQ(MpaLayer3BandRow(0, 2), 8);
}

TEST(MpaLayer3Tables, ScaleFactorPartitionsCoverTheBands)
{
    // Long blocks: 21 bands; short: 36 values (12 bands x 3 windows);
    // mixed: 6 long values then 27 short ones (bands 3-11 x 3).
    for (int t = 0; t < 6; ++t) {
        // One sum for each block kind: long, short and mixed. It must match exactly, since four
        // partitions together describe all scalefactors of a granule.
        int sums[3] = {0, 0, 0};
        for (int kind = 0; kind < 3; ++kind)
            for (int p = 0; p < 4; ++p)
                sums[kind] += kMpaNrOfSfb[t][kind][p];
        EXPECT_EQ(sums[0], 21) << "table " << t;
        EXPECT_EQ(sums[1], 36) << "table " << t;
        EXPECT_EQ(sums[2], 33) << "table " << t;
    }
    int slenMax = 0;
    for (int i = 0; i < 16; ++i)
        slenMax = std::max<int>(slenMax, kMpaSlen[0][i]);
    EXPECT_EQ(slenMax, 4);
    EXPECT_EQ(kMpaPretab[21], 0);
}
