/*
 * Turns the main-data bits of one Layer III granule into subband samples. Side information is read
 * first and fills a granule record per channel; scale factors, then Huffman codes, are read from
 * the same cursor, and the requantisation gain is multiplied in as each line is decoded. Both
 * spectra must be complete before the stereo step, which alters them in place, and alias reduction
 * and the hybrid transform follow. Granule 0 has to be decoded before granule 1, which may reuse
 * its scale factors. The lookup tables are built once and shared by all decoder instances, while
 * spectra and samples live in each decoder's channels.
 */
#include "mpegaudio/MpaLayer3.h"

#include "mpegaudio/MpaLayer3Huffman.h"
#include "mpegaudio/MpaLayer3Tables.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kPow43Size = 8207;   // 15 + 2^13 - 1 is the largest value a code can carry
constexpr int kGainOffset = 600;   // quarter-step exponents from -600 to +199

// Four 32-bit lanes in the compiler's vector extension, so that one AND and one OR build four
// float bit patterns at once.
typedef uint32_t Words4 __attribute__((vector_size(16)));

// Constant after construction. Holding the powers and the short-block order here keeps pow and the
// reorder arithmetic out of the per-line loops.
struct Layer3Tables {
    float pow43[kPow43Size];
    // Count1 quadruples: per value bits, all ones in the lanes of the nonzero values; per sign
    // bits, the sign bit in the lanes of the negative ones.
    Words4 quadMagnitude[16];
    // Kept apart from the magnitudes because the Huffman entry carries value bits and sign bits in
    // separate fields.
    Words4 quadSign[16];
    float gain[800];  // 2^(e / 4)
    // Short and mixed blocks: the store index of each line in stream order.
    int16_t shortMap[9][2][576];
    // The Huffman pass uses this as its line limit. A mixed block with bs[3] = 12 and bs[13] = 192
    // covers 36 + 3 x 180 = 576 lines; with bs[3] = 24 it stops at 36 + 3 x 168 = 540.
    int16_t shortCovered[9][2];  // lines the band tables cover in that order

    Layer3Tables()
    {
        // The table starts at 0, so the largest index is 8206, reached by an escape value of 15
        // plus 13 linbits all set.
        for (int i = 0; i < kPow43Size; ++i)
            pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
        // Entry 600 is exponent 0 and holds 1.0; entry 604 holds 2.0.
        for (int e = 0; e < 800; ++e)
            gain[e] = float(std::pow(2.0, (e - kGainOffset) / 4.0));
        for (uint32_t q = 0; q < 16; ++q)
            for (int k = 0; k < 4; ++k) {
                // Bit 3 of the quadruple belongs to the first line, hence 8 >> k: q = 10 (binary
                // 1010) sets lanes 0 and 2.
                quadMagnitude[q][k] = (q & (8u >> k)) ? 0xFFFFFFFFu : 0u;
                quadSign[q][k] = (q & (8u >> k)) ? 0x80000000u : 0u;
            }
        for (int row = 0; row < 9; ++row)
            for (int mixed = 0; mixed < 2; ++mixed) {
                int16_t* map = shortMap[row][mixed];
                int p = 0;
                int firstBand = 0;
                // The first 36 lines of a mixed block are long and stay in place; short bands 0 to
                // 2 are left out, so the short part begins at band 3.
                if (mixed) {
                    for (; p < 36; ++p)
                        map[p] = int16_t(p);
                    firstBand = 3;
                }
                const int16_t* bs = kMpaBandsShort[row];
                // The stream runs band by band, then window by window, then upwards in frequency.
                // The store order puts 18 lines in each subband with the three windows
                // interleaved: frequency 7 of window 2 goes to 1 x 18 + 1 x 3 + 2 = 23.
                // ApplyIntensity uses the same formula, so the two must change together.
                for (int b = firstBand; b < 13; ++b)
                    for (int w = 0; w < 3; ++w)
                        for (int f = bs[b]; f < bs[b + 1] && p < 576; ++f)
                            map[p++] = int16_t((f / 6) * 18 + (f % 6) * 3 + w);
                shortCovered[row][mixed] = int16_t(p);
                // Fills the tail so that each of the 576 entries is a valid index, even past the
                // covered lines.
                for (int q = p; q < 576; ++q)
                    map[q] = int16_t(q);
            }
    }
};

const Layer3Tables& Tables()
{
    // A function-local static is built on the first call, and the language makes concurrent first
    // calls wait for that one construction.
    static const Layer3Tables tables;
    return tables;
}

// Returns 2^(e / 4) for an exponent in quarter steps. The clamps keep the index inside the 800
// entries, so an exponent out of range gives the nearest end of the table.
inline float Gain(int e)
{
    e += kGainOffset;
    if (e < 0)
        e = 0;
    if (e > 799)
        e = 799;
    return Tables().gain[e];
}

// negative must be 0 or 1, as only bit 0 survives the shift. A zero with negative = 1 would become
// -0, which is why the pair decoder masks the sign bits of zero values.
inline float WithSign(float v, uint32_t negative)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    bits ^= negative << 31;
    std::memcpy(&v, &bits, 4);
    return v;
}

// Long bands that lie below line 36, the part of a mixed block that is long.
int MixedLongBands(int row)
{
    // The bound b < 22 keeps b + 1 within the 23 band edges. With edges ..., 30, 36 at indices 7
    // and 8 the result is 8.
    int b = 0;
    while (b < 22 && kMpaBandsLong[row][b + 1] <= 36)
        ++b;
    return b;
}

}  // namespace

// Building the tables here moves their cost out of the first decoded granule. Both channels'
// overlap state is reset, even if the stream turns out to be mono.
void MpaLayer3Init(MpaLayer3Decoder* d)
{
    (void)Tables();
    MpaLayer3ResetOverlap(&d->ch[0]);
    MpaLayer3ResetOverlap(&d->ch[1]);
}

// Each read advances the cursor, so the statements must keep the bitstream's field order. On an
// error return the structure is only partly filled and the cursor stands just after the offending
// granule's fields.
int MpaLayer3ReadSideInfo(MpaLayer3SideInfo* si, MpaBitCursor* c, const MpaLayer3FrameParams& p)
{
    const bool mpeg1 = p.level == 1;
    si->level = p.level;
    si->channels = p.mode == 3 ? 1 : 2;
    si->granules = mpeg1 ? 2 : 1;
    // The mode extension has this meaning in joint stereo only: bit 1 turns on mid/side, bit 0
    // intensity. In other modes both flags are cleared.
    si->msStereo = p.mode == 1 ? (p.modeExtension >> 1) & 1 : 0;
    si->intensity = p.mode == 1 ? p.modeExtension & 1 : 0;
    si->bandRow = MpaLayer3BandRow(p.level, p.sampleRateIndex);
    si->bitSum = 0;
    si->mainDataBegin = int(MpaCursorGet(c, mpeg1 ? 9 : 8));
    // The private bits pad the block to whole bytes. MPEG-1 stereo: 9 + 3 + 8 bits, then four
    // records of 59, make 256 bits or 32 bytes; MPEG-1 mono: 9 + 5 + 4 + 118 = 136 bits or 17
    // bytes.
    si->privateBits = int(MpaCursorGet(c, mpeg1 ? (si->channels == 1 ? 5 : 3) : (si->channels == 1 ? 1 : 2)));
    si->scfsi[0] = si->scfsi[1] = 0;
    if (mpeg1)
        for (int ch = 0; ch < si->channels; ++ch)
            si->scfsi[ch] = int(MpaCursorGet(c, 4));
    for (int gr = 0; gr < si->granules; ++gr)
        for (int ch = 0; ch < si->channels; ++ch) {
            MpaLayer3Granule* g = &si->gr[gr][ch];
            g->part2_3_length = int(MpaCursorGet(c, 12));
            si->bitSum += g->part2_3_length;
            g->big_values = int(MpaCursorGet(c, 9));
            g->global_gain = int(MpaCursorGet(c, 8));
            g->scalefac_compress = int(MpaCursorGet(c, mpeg1 ? 4 : 9));
            g->window_switching = int(MpaCursorGet1(c));
            g->subblock_gain[0] = g->subblock_gain[1] = g->subblock_gain[2] = 0;
            // Both branches consume 22 bits: 2 + 1 + 10 + 9 with window switching, 15 + 4 + 3
            // without. The fields after them therefore sit at the same offset either way.
            if (g->window_switching) {
                g->block_type = int(MpaCursorGet(c, 2));
                g->mixed_block = int(MpaCursorGet1(c));
                g->table_select[0] = int(MpaCursorGet(c, 5));
                g->table_select[1] = int(MpaCursorGet(c, 5));
                g->table_select[2] = 0;
                for (int w = 0; w < 3; ++w)
                    g->subblock_gain[w] = int(MpaCursorGet(c, 3));
                // The stream has no region counts in this branch, so they are filled in. The
                // Huffman pass works from region1Start and region2Start, not from the counts.
                g->region0_count = g->block_type == 2 && !g->mixed_block ? 8 : 7;
                g->region1_count = 20 - g->region0_count;
                // Short blocks: short band 3; others: long band 8. That is line 36, or 54 for
                // the long bands of MPEG-2, at every rate but 8000 Hz, where it is 72 or 108.
                g->region1Start = g->block_type == 2 ? 3 * kMpaBandsShort[si->bandRow][3]
                                                     : kMpaBandsLong[si->bandRow][8];
                // Region 1 runs to the end of the big values, which leaves region 2 empty and its
                // table selection without effect.
                g->region2Start = 576;
            } else {
                g->block_type = 0;
                g->mixed_block = 0;
                for (int r = 0; r < 3; ++r)
                    g->table_select[r] = int(MpaCursorGet(c, 5));
                g->region0_count = int(MpaCursorGet(c, 4));
                g->region1_count = int(MpaCursorGet(c, 3));
                const int16_t* bl = kMpaBandsLong[si->bandRow];
                // The counts are coded one less than the number of bands, hence + 1 here and + 2
                // for the sum. Counts of 7 and 13 give r2 = 22, the end of the last band, so
                // region 2 starts at 576 and is empty.
                g->region1Start = bl[g->region0_count + 1];
                int r2 = g->region0_count + g->region1_count + 2;
                g->region2Start = r2 >= 22 ? 576 : bl[r2];
            }
            // For the low sampling frequencies there is no such bit; MpaLayer3ReadScaleFactors
            // derives preflag from scalefac_compress, so it must run before the band gains are
            // computed.
            g->preflag = mpeg1 ? int(MpaCursorGet1(c)) : 0;
            g->scalefac_scale = int(MpaCursorGet1(c));
            g->count1table_select = int(MpaCursorGet1(c));
            // big_values counts pairs of lines, and 288 pairs are already the whole 576-line
            // spectrum.
            if (g->big_values > 288)
                return kMpaLayer3BitstreamError;
            if (g->window_switching && g->block_type == 0)
                return kMpaLayer3BitstreamError;
        }
    return 0;
}

// Needs the side information, and for granule 1 also granule 0's scale factors of the same
// channel. The return value, also kept in part2Length, is the number of bits read. Besides the
// scale factors it settles preflag and the intensity limits for the lower sampling rates.
int MpaLayer3ReadScaleFactors(MpaLayer3SideInfo* si, int gr, int ch, MpaBitCursor* c)
{
    MpaLayer3Granule* g = &si->gr[gr][ch];
    const uint32_t start = c->pos;
    const bool shortBlocks = g->window_switching && g->block_type == 2;
    std::memset(g->isMaxLong, 7, sizeof(g->isMaxLong));
    std::memset(g->isMaxShort, 7, sizeof(g->isMaxShort));
    if (si->level == 1) {
        const int slen1 = kMpaSlen[0][g->scalefac_compress & 15];
        const int slen2 = kMpaSlen[1][g->scalefac_compress & 15];
        if (shortBlocks) {
            std::memset(g->sfLong, 0, sizeof(g->sfLong));
            std::memset(g->sfShort, 0, sizeof(g->sfShort));
            int band = 0;
            // Eight long bands come first, then short bands 3 to 11. All long bands and short
            // bands 3 to 5 use slen1, the rest slen2.
            if (g->mixed_block) {
                for (; band < 8; ++band)
                    g->sfLong[band] = uint8_t(MpaCursorGet(c, slen1));
                band = 3;
            }
            for (; band < 12; ++band)
                for (int w = 0; w < 3; ++w)
                    g->sfShort[band][w] = uint8_t(MpaCursorGet(c, band < 6 ? slen1 : slen2));
        } else {
            static const int groupStart[5] = {0, 6, 11, 16, 21};
            for (int group = 0; group < 4; ++group) {
                // The first scfsi bit read is the highest and belongs to group 0. scfsi = 8
                // therefore copies bands 0 to 5 from granule 0 and reads bands 6 to 20 anew;
                // copied bands take no bits from the stream.
                const bool reuse = gr == 1 && ((si->scfsi[ch] >> (3 - group)) & 1);
                for (int band = groupStart[group]; band < groupStart[group + 1]; ++band)
                    g->sfLong[band] = reuse ? si->gr[0][ch].sfLong[band]
                                            : uint8_t(MpaCursorGet(c, group < 2 ? slen1 : slen2));
            }
            g->sfLong[21] = 0;
        }
    } else {
        // Low sampling frequencies: slen and the partition table from scalefac_compress.
        int slen[4] = {0, 0, 0, 0};
        int table;
        const int sfc = g->scalefac_compress;
        // With intensity on, the right channel's values also serve as positions and have their own
        // split. The low bit of scalefac_compress is dropped here because IntensityRatios uses it
        // to choose the ratio step.
        if (ch == 1 && si->intensity) {
            const int isc = sfc >> 1;
            if (isc < 180) {
                slen[0] = isc / 36; slen[1] = (isc % 36) / 6; slen[2] = isc % 6;
                table = 3;
            } else if (isc < 244) {
                const int v = isc - 180;
                slen[0] = (v & 63) >> 4; slen[1] = (v & 15) >> 2; slen[2] = v & 3;
                table = 4;
            } else {
                const int v = isc - 244;
                slen[0] = v / 3; slen[1] = v % 3;
                table = 5;
            }
            g->preflag = 0;
        } else if (sfc < 400) {
            // Mixed-radix split into four lengths: sfc = 250 gives 250 >> 4 = 15, so lengths 15 /
            // 5 = 3 and 15 % 5 = 0, and from the low four bits, 10, lengths 2 and 2.
            slen[0] = (sfc >> 4) / 5; slen[1] = (sfc >> 4) % 5; slen[2] = (sfc & 15) >> 2; slen[3] = sfc & 3;
            table = 0;
            g->preflag = 0;
        } else if (sfc < 500) {
            const int v = sfc - 400;
            slen[0] = (v >> 2) / 5; slen[1] = (v >> 2) % 5; slen[2] = v & 3;
            table = 1;
            g->preflag = 0;
        } else {
            const int v = sfc - 500;
            slen[0] = v / 3; slen[1] = v % 3;
            table = 2;
            g->preflag = 1;
        }
        // Index into the partition table: 0 long, 1 short, 2 mixed.
        const int kind = shortBlocks ? (g->mixed_block ? 2 : 1) : 0;
        // Values are read flat first, since a partition is a run of values that share one length,
        // not a set of whole bands. Entries the partitions do not reach stay 0.
        uint8_t values[39] = {};
        uint8_t maxima[39] = {};
        int n = 0;
        for (int part = 0; part < 4; ++part)
            for (int i = 0; i < kMpaNrOfSfb[table][kind][part] && n < 39; ++i, ++n) {
                values[n] = uint8_t(MpaCursorGet(c, slen[part]));
                // The largest value the length can hold marks a band as not intensity coded: a
                // length of 3 bits gives 7.
                maxima[n] = uint8_t((1 << slen[part]) - 1);
            }
        std::memset(g->sfLong, 0, sizeof(g->sfLong));
        std::memset(g->sfShort, 0, sizeof(g->sfShort));
        int k = 0;
        if (kind == 0) {
            for (int band = 0; band < 21; ++band, ++k) {
                g->sfLong[band] = values[k];
                g->isMaxLong[band] = maxima[k];
            }
            // Band 21 has no scale factor of its own, so it takes band 20's limit.
            g->isMaxLong[21] = g->isMaxLong[20];
        } else {
            int band = 0;
            if (kind == 2) {
                // Six long bands here, not the eight of MPEG-1, before the short bands from 3 on.
                for (; band < 6; ++band, ++k) {
                    g->sfLong[band] = values[k];
                    g->isMaxLong[band] = maxima[k];
                }
                band = 3;
            }
            for (; band < 12; ++band) {
                for (int w = 0; w < 3; ++w, ++k)
                    g->sfShort[band][w] = values[k];
                // One limit serves the three windows of a band; k has already moved past window 2,
                // hence k - 1.
                g->isMaxShort[band] = maxima[k - 1];
            }
            g->isMaxShort[12] = g->isMaxShort[11];
        }
    }
    g->part2Length = int(c->pos - start);
    return g->part2Length;
}

// The scale factors must have been read, with the cursor just after them. Pairs are decoded up to
// big_values, then quadruples while bits remain before endBit, an absolute bit position, and what
// is left stays or becomes zero. p walks the lines in stream order and map turns it into the store
// index. The cursor may end away from endBit, so MpaLayer3DecodeGranule sets it afterwards.
void MpaLayer3Huffman(MpaLayer3Channel* out, const MpaLayer3SideInfo* si, const MpaLayer3Granule* g,
                      MpaBitCursor* c, uint32_t endBit)
{
    const Layer3Tables& t = Tables();
    float* xr = out->spectrum;
    const int row = si->bandRow;
    const bool shortBlocks = g->window_switching && g->block_type == 2;
    const int16_t* map = shortBlocks ? t.shortMap[row][g->mixed_block ? 1 : 0] : nullptr;
    // Long blocks write every line in order and clear the rest at the end; short blocks store
    // out of order and may leave lines past the band tables, so they start from zeros.
    if (map)
        std::memset(xr, 0, sizeof(out->spectrum));
    const int limit = shortBlocks ? t.shortCovered[row][g->mixed_block ? 1 : 0] : 576;

    // Band gains in stream order: segment s covers lines up to segEnd[s].
    int segEnd[48];
    float segGain[48];
    int nseg = 0;
    // Exponents are in quarter steps, so the 2 taken off for mid/side is a factor of 2^(-1/2).
    // That is the 1/sqrt(2) of the mid/side matrix, which MpaLayer3Stereo then leaves out.
    const int base = g->global_gain - 210 - (si->msStereo ? 2 : 0);
    // One scale-factor unit is 2 or 4 quarter steps, a factor of 2^(-1/2) or 2^(-1). With
    // global_gain 210, no mid/side, no preflag, scalefac_scale 0 and a scale factor of 3, the gain
    // is 2^(-6 / 4).
    const int step = 2 * (1 + g->scalefac_scale);
    const int16_t* bl = kMpaBandsLong[row];
    const int16_t* bs = kMpaBandsShort[row];
    if (!shortBlocks) {
        for (int b = 0; b < 22; ++b) {
            segEnd[nseg] = bl[b + 1];
            segGain[nseg++] = Gain(base - step * (g->sfLong[b] + g->preflag * kMpaPretab[b]));
        }
    } else {
        int p = 0;
        int firstShort = 0;
        if (g->mixed_block) {
            const int longBands = MixedLongBands(row);
            for (int b = 0; b < longBands; ++b) {
                segEnd[nseg] = bl[b + 1];
                segGain[nseg++] = Gain(base - step * (g->sfLong[b] + g->preflag * kMpaPretab[b]));
            }
            p = 36;
            firstShort = 3;
        }
        for (int b = firstShort; b < 13; ++b)
            for (int w = 0; w < 3; ++w) {
                // Each window of a band is its own segment, because window and band both affect
                // the gain. One unit of subblock_gain is 8 quarter steps, a factor of 1/4.
                p += bs[b + 1] - bs[b];
                segEnd[nseg] = p;
                segGain[nseg++] = Gain(base - 8 * g->subblock_gain[w] - step * g->sfShort[b][w]);
            }
    }
    segEnd[nseg] = 1 << 20;  // sentinel
    segGain[nseg] = 0.0f;

    MpaBitCache bits;
    // From here the bits are taken from the cache and c->pos is stale until it is written back
    // after the quadruples.
    MpaCacheInit(&bits, c->words, c->wordCount, c->pos);
    // A code from the first level, or from the second one its link points to.
    auto lookup = [&](const uint32_t* e, int first) {
        // The top bits of the accumulator index the first level. A link holds the second table's
        // offset in its low 16 bits and its index width in bits 16 to 20, and the index is taken
        // from the bits right after the first ones.
        uint32_t entry = e[bits.acc >> (64 - first)];
        if (entry & kMpaHuffLink)
            entry = e[(entry & 0xFFFFu) + ((bits.acc << first) >> (64 - ((entry >> 16) & 31u)))];
        return entry;
    };
    auto zero = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            xr[map ? map[i] : i] = 0.0f;
    };

    int s = 0;
    int p = 0;
    float gain = segGain[0];
    int nextEnd = segEnd[0];
    // A large big_values in a short block is cut to the covered lines, since lines past them have
    // no band gain.
    const int bigEnd = g->big_values * 2 < limit ? g->big_values * 2 : limit;
    const int regionEnd[3] = {g->region1Start < bigEnd ? g->region1Start : bigEnd,
                              g->region2Start < bigEnd ? g->region2Start : bigEnd, bigEnd};
    for (int region = 0; region < 3; ++region) {
        const int end = regionEnd[region];
        const int tableIndex = g->table_select[region];
        const MpaHuffLookup* table = MpaHuffPairLookup(tableIndex);
        const int linbits = kMpaHuffTables[tableIndex].linbits;
        if (!table) {
            if (p < end) {
                zero(p, end);  // the empty table codes zeros without bits
                p = end;
            }
            continue;
        }
        const uint32_t* entries = MpaHuffEntries(table);
        const int first = MpaHuffFirstBits(table);
        while (p < end) {
            // A loop and not a single test: a region with the empty table moves p without touching
            // s, so several segments may have to be skipped at once.
            while (p >= nextEnd) {
                ++s;
                gain = segGain[s];
                nextEnd = segEnd[s];
            }
            MpaCacheRefill(&bits);
            const uint32_t entry = lookup(entries, first);
            uint32_t x = (entry >> 4) & 15u;
            uint32_t y = entry & 15u;
            const int length = int((entry >> 8) & 31u);
            uint32_t sx;
            uint32_t sy;
            if (!(entry & kMpaHuffEscape)) {
                // Sign bits follow nonzero values only; taken without branches, since they are
                // as good as random.
                const uint32_t nzx = x != 0;
                // The sign of x is the bit right after the code. The sign of y follows it if x is
                // nonzero and otherwise takes that same place: after a 5-bit code with x = 0, the
                // sign of y is bit 58 of the accumulator. The skip below covers the code and its
                // sign bits together.
                sx = uint32_t(bits.acc >> (63 - length)) & nzx;
                sy = uint32_t(bits.acc >> (63 - length - int(nzx))) & uint32_t(y != 0);
                MpaCacheSkip(&bits, int((entry >> 13) & 31u));
            } else {
                // Escape order in the stream is code, linbits of x, sign of x, linbits of y, sign
                // of y. Only a value of exactly 15 has linbits, so x and y are tested separately.
                MpaCacheSkip(&bits, length);
                if (x == 15)
                    x += MpaCacheTake(&bits, linbits);
                uint32_t nz = x != 0;
                sx = uint32_t(bits.acc >> 63) & nz;
                MpaCacheSkip(&bits, int(nz));
                // The first value may have used the code, up to 13 linbits and a sign, so the
                // cache is refilled before y needs as many again.
                MpaCacheRefill(&bits);
                if (y == 15)
                    y += MpaCacheTake(&bits, linbits);
                nz = y != 0;
                sy = uint32_t(bits.acc >> 63) & nz;
                MpaCacheSkip(&bits, int(nz));
            }
            const float fx = WithSign(t.pow43[x] * gain, sx);
            const float fy = WithSign(t.pow43[y] * gain, sy);
            if (map) {
                xr[map[p]] = fx;
                xr[map[p + 1]] = fy;
            } else {
                xr[p] = fx;
                xr[p + 1] = fy;
            }
            p += 2;
        }
    }
    if (p < bigEnd) {
        zero(p, bigEnd);
        p = bigEnd;
    }

    // Count1 region: quadruples of magnitude 0 or 1 while bits remain, never past the granule.
    const MpaHuffLookup* quadTable = MpaHuffCount1Lookup(g->count1table_select);
    const uint32_t* quads = MpaHuffEntries(quadTable);
    const int quadBits = MpaHuffFirstBits(quadTable);
    // Bits the granule has left; the last quadruple may not run past them.
    int64_t left = int64_t(endBit) - int64_t(MpaCachePosition(&bits));
    while (p + 4 <= limit && left > 0) {
        MpaCacheRefill(&bits);
        const uint32_t entry = quads[bits.acc >> (64 - quadBits)];
        const int total = int((entry >> 13) & 31u);
        MpaCacheSkip(&bits, total);
        left -= total;
        if (left < 0)
            break;  // the last quadruple ran past the granule's bits: not part of it
        const uint32_t q = entry & 15u;
        const uint32_t signs = (entry >> kMpaHuffSignShift) & 15u;
        // The four-lane store needs consecutive lines under a single gain. Quadruples that cross a
        // segment end, and those of short blocks, take the per-line path below. The copy goes
        // through memcpy because p need not be a multiple of 4.
        if (!map && p + 4 <= nextEnd) {
            // Each line is +-gain or +0: the gain's bits kept or cleared, then the sign set.
            uint32_t gainBits;
            std::memcpy(&gainBits, &gain, 4);
            const Words4 lines = (Words4{gainBits, gainBits, gainBits, gainBits} & t.quadMagnitude[q]) | t.quadSign[signs];
            std::memcpy(&xr[p], &lines, sizeof(lines));
            p += 4;
            continue;
        }
        for (int k = 0; k < 4; ++k, ++p) {
            while (p >= nextEnd) {
                ++s;
                gain = segGain[s];
                nextEnd = segEnd[s];
            }
            const uint32_t bit = 8u >> k;
            const float mag = (q & bit) ? gain : 0.0f;
            xr[map ? map[p] : p] = WithSign(mag, (signs & bit) != 0);
        }
    }
    if (!map)
        zero(p, 576);
    c->pos = MpaCachePosition(&bits);

    int top = -1;
    // In short blocks the stream order is not the store order, so the last decoded line need not
    // be the highest one and the maximum is searched for.
    if (map) {
        for (int i = 0; i < p; ++i)
            if (map[i] > top)
                top = map[i];
    } else {
        top = p - 1;
    }
    // Counts the subbands above the highest decoded line: top = 100 lies in subband 5, so 31 - 5 =
    // 26 are zero. Decoded zeros count as occupied, which can make the number too low but not too
    // high.
    out->zeroSubbands = top < 0 ? 32 : 31 - top / 18;
}

namespace {

// Intensity stereo: the right channel's lines above its last nonzero one are
// rebuilt from the left channel with the band's position as the ratio.
void IntensityRatios(const MpaLayer3SideInfo* si, const MpaLayer3Granule* right, int isPos, int maxPos,
                     float* kl, float* kr)
{
    if (si->level == 1) {
        // Position 6 would need the tangent of 90 degrees, so its limit is written out: all left,
        // no right. Position 3 gives tan = 1 and 0.5 for each side.
        if (isPos >= 6) {
            *kl = 1.0f;
            *kr = 0.0f;
            return;
        }
        const double k = std::tan(isPos * 3.14159265358979323846 / 12.0);
        *kl = float(k / (1.0 + k));
        *kr = float(1.0 / (1.0 + k));
        return;
    }
    (void)maxPos;
    // Odd positions attenuate the left side, even ones the right. With a step of 0.7071, position
    // 3 gives left 0.7071^2 = 0.5 and right 1; position 4 gives the reverse.
    const double io = (right->scalefac_compress & 1) ? 0.70710678118654752 : 0.84089641525371454;
    if (isPos == 0) {
        *kl = *kr = 1.0f;
    } else if (isPos & 1) {
        *kl = float(std::pow(io, (isPos + 1) / 2));
        *kr = 1.0f;
    } else {
        *kl = 1.0f;
        *kr = float(std::pow(io, isPos / 2));
    }
}

// gr is the right channel's granule: its scale factors are the intensity positions, and its block
// type decides how the bands are laid out.
void ApplyIntensity(MpaLayer3Decoder* d, const MpaLayer3SideInfo* si, const MpaLayer3Granule* gr)
{
    float* l = d->ch[0].spectrum;
    float* r = d->ch[1].spectrum;
    const int row = si->bandRow;
    // Left lines here were scaled as mid values when mid/side is on as well.
    const float undoMs = si->msStereo ? 1.41421356237309505f : 1.0f;
    const bool shortBlocks = gr->window_switching && gr->block_type == 2;
    if (!shortBlocks) {
        const int16_t* bl = kMpaBandsLong[row];
        int last = 575;
        while (last >= 0 && r[last] == 0.0f)
            --last;
        // Finds the band that holds line last; the increment after it moves to the next one, so a
        // band with any nonzero right line is left out. If the right channel is all zero, the
        // start is band 0.
        int band = 0;
        while (band < 22 && bl[band + 1] <= last)
            ++band;
        if (last >= 0)
            ++band;
        for (; band < 22; ++band) {
            // The last band has no position of its own and uses that of band 20, together with its
            // limit.
            const int sfBand = band == 21 ? 20 : band;
            const int isPos = gr->sfLong[sfBand];
            const int illegal = si->level == 1 ? 7 : gr->isMaxLong[sfBand];
            if (isPos == illegal)
                continue;
            float kl, kr;
            IntensityRatios(si, gr, isPos, illegal, &kl, &kr);
            for (int i = bl[band]; i < bl[band + 1]; ++i) {
                const float v = l[i] * undoMs;
                l[i] = v * kl;
                r[i] = v * kr;
            }
        }
        return;
    }
    const int16_t* bs = kMpaBandsShort[row];
    const int firstBand = gr->mixed_block ? 3 : 0;
    // Each window has its own upper bound, as the three windows of a band can end at different
    // frequencies.
    for (int w = 0; w < 3; ++w) {
        int bound = firstBand;
        for (int b = 12; b >= firstBand; --b) {
            bool nonzero = false;
            for (int f = bs[b]; f < bs[b + 1] && !nonzero; ++f)
                nonzero = r[(f / 6) * 18 + (f % 6) * 3 + w] != 0.0f;
            if (nonzero) {
                bound = b + 1;
                break;
            }
        }
        for (int b = bound; b < 13; ++b) {
            const int sfBand = b == 12 ? 11 : b;
            const int isPos = gr->sfShort[sfBand][w];
            const int illegal = si->level == 1 ? 7 : gr->isMaxShort[sfBand];
            if (isPos == illegal)
                continue;
            float kl, kr;
            IntensityRatios(si, gr, isPos, illegal, &kl, &kr);
            for (int f = bs[b]; f < bs[b + 1]; ++f) {
                const int i = (f / 6) * 18 + (f % 6) * 3 + w;
                const float v = l[i] * undoMs;
                l[i] = v * kl;
                r[i] = v * kr;
            }
        }
    }
}

}  // namespace

void MpaLayer3Stereo(MpaLayer3Decoder* d, const MpaLayer3SideInfo* si, int gr)
{
    if (si->channels == 2) {
        if (si->msStereo) {
            float* l = d->ch[0].spectrum;
            float* r = d->ch[1].spectrum;
            for (int i = 0; i < 576; ++i) {
                const float m = l[i];
                const float s = r[i];
                // No factor of 1/sqrt(2) here, as the band gains already contain it.
                l[i] = m + s;
                r[i] = m - s;
            }
            // After the matrix either channel can be nonzero wherever one of them was, so both
            // take the smaller count: 10 and 14 become 10 and 10.
            int z = d->ch[0].zeroSubbands < d->ch[1].zeroSubbands ? d->ch[0].zeroSubbands : d->ch[1].zeroSubbands;
            d->ch[0].zeroSubbands = d->ch[1].zeroSubbands = z;
        }
        if (si->intensity) {
            ApplyIntensity(d, si, &si->gr[gr][1]);
            d->ch[0].zeroSubbands = d->ch[1].zeroSubbands =
                d->ch[0].zeroSubbands < d->ch[1].zeroSubbands ? d->ch[0].zeroSubbands : d->ch[1].zeroSubbands;
        }
    }
}

// All channels are decoded whatever the routing, because the stereo step needs both spectra and
// the cursor has to pass both channels' bits.
void MpaLayer3DecodeGranule(MpaLayer3Decoder* d, MpaLayer3SideInfo* si, int gr, MpaBitCursor* c,
                            int routing, int maxSubbands)
{
    for (int ch = 0; ch < si->channels; ++ch) {
        MpaLayer3Granule* g = &si->gr[gr][ch];
        const uint32_t start = c->pos;
        const uint32_t end = start + uint32_t(g->part2_3_length);
        MpaLayer3ReadScaleFactors(si, gr, ch, c);
        if (c->pos > end)
            c->pos = end;  // damaged: the scale factors alone overran the granule
        MpaLayer3Huffman(&d->ch[ch], si, g, c, end);
        // part2_3_length, not the decoder's own position, fixes where the next channel or granule
        // starts. Bits left over after the last quadruple are skipped this way.
        c->pos = end;
    }
    MpaLayer3Stereo(d, si, gr);
    // Only the routed channel goes through the hybrid transform; the samples of the other are not
    // written. A mono stream has first = last = 0 for any routing.
    int first = 0;
    int last = si->channels - 1;
    if (si->channels == 2 && routing == 1)
        last = 0;
    else if (si->channels == 2 && routing == 2)
        first = 1;
    for (int ch = first; ch <= last; ++ch) {
        const MpaLayer3Granule* g = &si->gr[gr][ch];
        MpaLayer3Channel* w = &d->ch[ch];
        // With 26 zero subbands, 6 are occupied and 6 boundaries are processed, the last one
        // against an empty subband. 31 is the number of boundaries between 32 subbands.
        const bool shortBlocks = g->window_switching && g->block_type == 2;
        // Butterflies only reach one subband past the last nonzero one.
        const int boundaries = 32 - w->zeroSubbands < 31 ? 32 - w->zeroSubbands : 31;
        // Pure short blocks get no alias reduction. In a mixed block just the two lowest subbands
        // are long, which leaves a single boundary.
        if (!shortBlocks)
            MpaLayer3Antialias(w->spectrum, boundaries);
        else if (g->mixed_block)
            MpaLayer3Antialias(w->spectrum, 1);
        MpaLayer3Hybrid(w, g->window_switching ? g->block_type : 0, g->mixed_block != 0, maxSubbands);
    }
    // The mix waits until both channels have been transformed, since their block types may differ
    // and their spectra then cannot be added line by line. The result replaces channel 0's samples
    // in place.
    if (si->channels == 2 && routing == 3) {
        float* l = &d->ch[0].samples[0][0];
        const float* r = &d->ch[1].samples[0][0];
        for (int i = 0; i < 18 * 32; ++i)
            l[i] = (l[i] + r[i]) * 0.5f;
    }
}
