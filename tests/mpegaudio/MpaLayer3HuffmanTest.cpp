/*
 * Tests layer III entropy decoding from the tables up to whole granules. The first tests encode
 * each symbol from the code tables and look it up again, through the decode call and in the raw
 * lookup entries. CheckLayer3File then walks real files from side information through the bit
 * reservoir to scale factors and spectra, with one bit cursor running through all granules of a
 * frame. The last tests feed random data and side information at the edge of what is accepted.
 */
#include "mpegaudio/MpaLayer3.h"
#include "mpegaudio/MpaLayer3Huffman.h"
#include "mpegaudio/MpaLayer3Tables.h"
#include "MpegTestFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace mpegtest;

TEST(MpaLayer3Huffman, DecodesEveryPairOfEveryTableFromItsCode)
{
    for (int t = 1; t < 32; ++t) {
        const MpaHuffTable& table = kMpaHuffTables[t];
        // A table without codes has size 0. Tables 17 to 23 share the codes of 16, and 25 to 31
        // those of 24; they differ only in linbits, so one of each group is enough.
        if (table.size == 0 || (t > 16 && t != 24))
            continue;
        // Entry i holds the pair x = i / size, y = i % size, while the decoder returns x * 16 + y:
        // in a table of size 6, entry 8 is the pair 1, 2 and decodes to 18.
        for (int i = 0; i < table.size * table.size; ++i) {
            // The code followed by a marker pattern, left aligned.
            uint32_t word = (uint32_t(table.codes[i]) << (32 - table.lengths[i])) |
                            (0x5A5A5A5Au >> table.lengths[i]);
            MpaBitCursor c;
            MpaCursorInit(&c, &word, 1);
            uint32_t v = MpaHuffDecode(MpaHuffPairLookup(t), &c);
            ASSERT_EQ(v, uint32_t((i / table.size) * 16 + i % table.size)) << "table " << t << " entry " << i;
            // The cursor moves by the code alone, so sign bits and linbits are still unread after
            // this call.
            ASSERT_EQ(c.pos, table.lengths[i]);
        }
    }
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 16; ++i) {
            // The code is left aligned with zeros behind it. The decoded value has one bit for
            // each of the four lines.
            uint32_t word = uint32_t(kMpaCount1Codes[t][i]) << (32 - kMpaCount1Lengths[t][i]);
            MpaBitCursor c;
            MpaCursorInit(&c, &word, 1);
            ASSERT_EQ(MpaHuffDecode(MpaHuffCount1Lookup(t), &c), uint32_t(i));
        }
}

TEST(MpaLayer3Huffman, LookupEntriesCarryLengthsSignBitsAndEscapes)
{
    // Pair tables: every code's leaf counts the sign bits of its nonzero values into the whole
    // length, and marks a 15 that linbits extend.
    for (int t = 1; t < 32; ++t) {
        const MpaHuffTable& table = kMpaHuffTables[t];
        if (table.size == 0 || (t > 16 && t != 24))
            continue;
        const MpaHuffLookup* lookup = MpaHuffPairLookup(t);
        const uint32_t* e = MpaHuffEntries(lookup);
        const int first = MpaHuffFirstBits(lookup);
        for (int i = 0; i < table.size * table.size; ++i) {
            const uint32_t x = uint32_t(i / table.size);
            const uint32_t y = uint32_t(i % table.size);
            const uint32_t bits = uint32_t(table.codes[i]) << (32 - table.lengths[i]);
            uint32_t entry = e[bits >> (32 - first)];
            // A link entry leads to a second table: its low 16 bits are the base and bits 16 to 20
            // the index width. With 8 first bits and a width of 3, the index is made of code bits
            // 9 to 11.
            if (entry & kMpaHuffLink)
                entry = e[(entry & 0xFFFFu) + ((bits << first) >> (32 - ((entry >> 16) & 31u)))];
            // There are at most two steps, so the second entry must be a leaf.
            ASSERT_EQ(entry & kMpaHuffLink, 0u) << "table " << t << " entry " << i;
            // A leaf holds the pair in bits 0 to 7, the code length in bits 8 to 12 and the length
            // with sign bits in bits 13 to 17. A 5-bit code for the pair 1, 2 has 5 and 7 there.
            EXPECT_EQ(entry & 0xFFu, x * 16 + y);
            EXPECT_EQ((entry >> 8) & 31u, table.lengths[i]);
            EXPECT_EQ((entry >> 13) & 31u, table.lengths[i] + (x != 0) + (y != 0)) << "table " << t << " entry " << i;
            // The escape mark needs both a 15 and a table with linbits. Without linbits 15 is an
            // ordinary value. The linbits themselves are not part of the whole length.
            EXPECT_EQ((entry & kMpaHuffEscape) != 0, table.linbits != 0 && (x == 15 || y == 15));
        }
    }
    // Count1 tables: each code followed by every pattern of sign bits for its nonzero values.
    for (int t = 0; t < 2; ++t) {
        const MpaHuffLookup* lookup = MpaHuffCount1Lookup(t);
        const uint32_t* e = MpaHuffEntries(lookup);
        const int first = MpaHuffFirstBits(lookup);
        for (uint32_t q = 0; q < 16; ++q) {
            const int length = kMpaCount1Lengths[t][q];
            const int nonzero = __builtin_popcount(q);
            // Only nonzero values have a sign bit, so quadruple 0101 has four patterns and 0000
            // has one.
            for (uint32_t pattern = 0; pattern < (1u << nonzero); ++pattern) {
                const uint32_t bits = (uint32_t(kMpaCount1Codes[t][q]) << (32 - length)) |
                                      (nonzero ? pattern << (32 - length - nonzero) : 0u);
                // No link is followed here: the entry already includes the signs, so the first
                // index has to span the code and all its sign bits.
                const uint32_t entry = e[bits >> (32 - first)];
                EXPECT_EQ(entry & 15u, q);
                EXPECT_EQ((entry >> 13) & 31u, uint32_t(length + nonzero));
                // The sign of the k-th nonzero value is the k-th bit after the code.
                uint32_t signs = 0;
                int k = nonzero - 1;
                // Spreads the pattern over the nonzero places from the top value down. For
                // quadruple 0101 and pattern 10, the first sign goes to bit 4 and the second, a 0,
                // to bit 1, which gives 0100.
                for (uint32_t bit = 8; bit; bit >>= 1)
                    if (q & bit)
                        signs |= ((pattern >> k--) & 1u) ? bit : 0u;
                EXPECT_EQ(entry >> kMpaHuffSignShift, signs) << "table " << t << " quadruple " << q;
            }
        }
    }
}

namespace {

// A frame that lacks reservoir data counts as one miss and its granules are not counted, so equal
// granules and exactEnds mean little unless reservoirMisses is zero too.
struct GranuleCheck {
    int granules = 0;
    int exactEnds = 0;
    int shortGranules = 0;
    int reservoirMisses = 0;
};

// Decodes the scale factors and spectra of every granule of a layer III file and
// counts the granules whose Huffman data ends exactly at part2_3_length.
GranuleCheck CheckLayer3File(const std::string& name)
{
    GranuleCheck r;
    std::vector<uint8_t> file = ReadFile(DataPath(name));
    std::vector<uint8_t> reservoir;
    MpaLayer3Decoder dec;
    MpaLayer3Init(&dec);
    for (const Frame& f : SplitFrames(file)) {
        // The side information starts after the 4 header bytes, and after 2 more CRC bytes when
        // the frame is protected.
        const uint8_t* p = &file[f.offset] + 4 + (f.protection ? 2 : 0);
        const int side = SideInfoBytes(f);
        std::vector<uint32_t> sideWords = ToWords(p, size_t(side));
        MpaBitCursor sc;
        MpaCursorInit(&sc, sideWords.data(), uint32_t(sideWords.size()));
        MpaLayer3SideInfo si;
        MpaLayer3FrameParams params{f.level, f.sampleRateIndex, f.mode, f.modeExtension};
        EXPECT_EQ(MpaLayer3ReadSideInfo(&si, &sc, params), 0) << name;
        const uint8_t* body = p + side;
        // What remains of the frame is main data: a 417-byte frame without CRC and with 17 bytes
        // of side information leaves 396.
        const size_t bodyBytes = size_t(f.size) - size_t(body - &file[f.offset]);
        // Taken before the frame's own bytes are added, since mainDataBegin counts back from where
        // they start: with 1000 bytes held and a value of 200, reading starts at byte 800.
        const size_t have = reservoir.size();
        reservoir.insert(reservoir.end(), body, body + bodyBytes);
        if (size_t(si.mainDataBegin) > have) {
            // The frame is skipped, but its bytes are already in the reservoir, where later frames
            // can use them.
            ++r.reservoirMisses;
            continue;
        }
        const size_t start = have - size_t(si.mainDataBegin);
        std::vector<uint32_t> words = ToWords(&reservoir[start], reservoir.size() - start);
        MpaBitCursor c;
        MpaCursorInit(&c, words.data(), uint32_t(words.size()));
        // Granules are the outer loop and channels the inner one because the bitstream stores them
        // in that order, and the cursor runs straight through.
        for (int gr = 0; gr < si.granules; ++gr)
            for (int ch = 0; ch < si.channels; ++ch) {
                const MpaLayer3Granule& g = si.gr[gr][ch];
                // part2_3_length covers the scale factors and the Huffman data together, so the
                // end has to be fixed before either is read.
                const uint32_t end = c.pos + uint32_t(g.part2_3_length);
                MpaLayer3ReadScaleFactors(&si, gr, ch, &c);
                MpaLayer3Huffman(&dec.ch[ch], &si, &g, &c, end);
                ++r.granules;
                r.exactEnds += c.pos == end;
                r.shortGranules += g.window_switching && g.block_type == 2;
                for (float v : dec.ch[ch].spectrum)
                    EXPECT_TRUE(std::isfinite(v));
                // Moving to the declared end keeps a granule that ended early or late from
                // spoiling the count for the next.
                c.pos = end;
            }
    }
    return r;
}

}  // namespace

TEST(MpaLayer3Huffman, EncodedFilesDecodeToTheExactGranuleBoundaries)
{
    // Any wrong code, length, scale-factor width or region boundary desynchronises
    // the Huffman data and shows as a granule that ends early or late.
    for (const char* name : {"l3_m1_joint_44k.mp3", "l3_m1_mono_32k_vbr.mp3", "l3_m1_stereo_48k_vbr.mp3",
                             "l3_m2_joint_22k.mp3", "l3_m25_joint_11k.mp3", "l3_m25_mono_8k.mp3"}) {
        GranuleCheck r = CheckLayer3File(name);
        // Guards against a file that yields hardly any granules, for which the equality below
        // would say little.
        EXPECT_GT(r.granules, 10) << name;
        EXPECT_EQ(r.exactEnds, r.granules) << name;
        EXPECT_EQ(r.reservoirMisses, 0) << name;
        std::printf("%s: %d granules, %d short\n", name, r.granules, r.shortGranules);
    }
}

TEST(MpaLayer3Huffman, CorruptMainDataStaysInsideTheSpectrum)
{
    // Random bits with extreme side information: decoding must stay in bounds and
    // count1 must stop at line 576.
    std::mt19937 rng(3);
    std::vector<uint32_t> words(600);
    // The decoder lives through all rounds, so each round also starts from whatever state the
    // corrupt data before it left.
    MpaLayer3Decoder dec;
    MpaLayer3Init(&dec);
    for (int round = 0; round < 300; ++round) {
        for (uint32_t& w : words)
            w = rng();
        MpaLayer3SideInfo si = {};
        si.level = round % 3;
        si.bandRow = round % 9;
        si.channels = 2;
        si.granules = 1;
        si.msStereo = round & 1;
        si.intensity = (round >> 1) & 1;
        for (int ch = 0; ch < 2; ++ch) {
            MpaLayer3Granule& g = si.gr[0][ch];
            g = {};
            // This is the largest value of the 12-bit field. Two channels ask for 8190 bits, and
            // the 600 words hold 19200.
            g.part2_3_length = 4095;
            // Up to 288 pairs, which is all 576 lines and the most the side information reader
            // accepts.
            g.big_values = int(rng() % 289);
            g.global_gain = int(rng() % 256);
            g.scalefac_compress = int(rng() % 512);
            g.window_switching = int(rng() & 1);
            // Window switching gets types 1 to 3 only, because the reader refuses type 0 with it
            // and such a granule would never arrive here.
            g.block_type = g.window_switching ? 1 + int(rng() % 3) : 0;
            g.mixed_block = int(rng() & 1) && g.window_switching;
            for (int r = 0; r < 3; ++r) {
                g.table_select[r] = int(rng() % 32);
                g.subblock_gain[r] = int(rng() % 8);
            }
            // The side information reader is bypassed, so the region starts have to be set by
            // hand. With 576 the third region is empty.
            g.region1Start = 36;
            g.region2Start = 576;
            g.scalefac_scale = int(rng() & 1);
            g.count1table_select = int(rng() & 1);
        }
        MpaBitCursor c;
        MpaCursorInit(&c, words.data(), uint32_t(words.size()));
        MpaLayer3DecodeGranule(&dec, &si, 0, &c, round % 4, 32);
        for (int ch = 0; ch < 2; ++ch) {
            // The hybrid stage derives its subband limit from this count, so it must stay within 0
            // to 32 whatever the data was.
            EXPECT_GE(dec.ch[ch].zeroSubbands, 0);
            EXPECT_LE(dec.ch[ch].zeroSubbands, 32);
        }
    }
}

TEST(MpaLayer3SideInfo, RefusesValuesTheDecoderCannotUse)
{
    // MPEG-1 mono: main_data_begin 9, private 5, scfsi 4, then one granule record.
    auto build = [](int bigValues, int windowSwitching, int blockType) {
        // One bit is kept per element, which lets fields of any width follow each other; packing
        // into bytes comes at the end.
        std::vector<uint8_t> bits;
        auto put = [&bits](uint32_t v, int n) {
            for (int i = n - 1; i >= 0; --i)
                bits.push_back((v >> i) & 1);
        };
        put(0, 9); put(0, 5); put(0, 4);
        for (int gr = 0; gr < 2; ++gr) {
            put(100, 12); put(uint32_t(bigValues), 9); put(150, 8); put(0, 4); put(uint32_t(windowSwitching), 1);
            // Both branches write 22 bits, so a granule record has 59 bits either way. With the 18
            // bits in front, two of them make 136 bits, exactly 17 bytes.
            if (windowSwitching) {
                put(uint32_t(blockType), 2); put(0, 1); put(1, 5); put(1, 5); put(0, 9);
            } else {
                put(1, 5); put(1, 5); put(1, 5); put(3, 4); put(2, 3);
            }
            put(0, 1); put(0, 1); put(0, 1);
        }
        std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
        for (size_t i = 0; i < bits.size(); ++i)
            bytes[i / 8] |= uint8_t(bits[i] << (7 - i % 8));
        return ToWords(bytes.data(), bytes.size());
    };
    MpaLayer3FrameParams mono{1, 0, 3, 0};
    struct Case { int bigValues, ws, type, expect; } cases[] = {
        {288, 0, 0, 0}, {289, 0, 0, kMpaLayer3BitstreamError}, {10, 1, 0, kMpaLayer3BitstreamError}, {10, 1, 2, 0}};
    for (const Case& k : cases) {
        std::vector<uint32_t> w = build(k.bigValues, k.ws, k.type);
        MpaBitCursor c;
        MpaCursorInit(&c, w.data(), uint32_t(w.size()));
        MpaLayer3SideInfo si;
        EXPECT_EQ(MpaLayer3ReadSideInfo(&si, &c, mono), k.expect) << k.bigValues << "/" << k.ws << "/" << k.type;
        // After a refusal only the return value is checked; the cursor and the structure are left
        // open.
        if (k.expect == 0) {
            EXPECT_EQ(c.pos, 17u * 8u);  // the whole mono side information
            // The sum of part2_3_length over both granules, 100 each.
            EXPECT_EQ(si.bitSum, 200);
            if (k.ws) {
                // With window switching the record has no region counts, so the reader supplies
                // these starts itself.
                EXPECT_EQ(si.gr[0][0].region1Start, 36);
                EXPECT_EQ(si.gr[0][0].region2Start, 576);
            } else {
                EXPECT_EQ(si.gr[0][0].region1Start, 16);   // boundary 4 at 44100 Hz
                EXPECT_EQ(si.gr[0][0].region2Start, 30);   // boundary 3 + 2 + 2
            }
        }
    }
}
