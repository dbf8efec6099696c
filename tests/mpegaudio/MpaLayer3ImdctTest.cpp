/*
 * Checks the layer III transform stages against slow double-precision formulas. ReferenceImdct and
 * ReferenceWindow supply the expected values for the long and short transforms; the hybrid tests
 * then take MpaImdctLong, or another run of the hybrid, as their own reference. Random inputs come
 * from generators with fixed seeds, so a failure repeats with the same numbers. A channel's
 * overlap is reset before its first hybrid call, because the previous granule's tail is added to
 * the new output.
 */
#include "mpegaudio/MpaLayer3Imdct.h"
#include "mpegaudio/MpaLayer3Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

const double kPi = 3.14159265358979323846;

// The standard's inverse MDCT, n outputs from n / 2 lines.
void ReferenceImdct(const double* in, double* out, int n)
{
    // A direct double sum with no scale factor in front, so the tested transforms must be unscaled
    // as well. For n = 36 each output adds 18 products, for n = 12 it adds 6.
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int k = 0; k < n / 2; ++k)
            sum += in[k] * std::cos(kPi / (2.0 * n) * (2 * i + 1 + n / 2) * (2 * k + 1));
        out[i] = sum;
    }
}

// The standard's windows of block types 0, 1 and 3, and the short window.
double ReferenceWindow(int type, int i)
{
    // Types 0, 1 and 3 take i from 0 to 35. Type 2 lands in the default case, the 12-point sine
    // window, where i runs from 0 to 11.
    switch (type) {
    case 0:
        return std::sin(kPi / 36 * (i + 0.5));
    case 1:
        if (i < 18) return std::sin(kPi / 36 * (i + 0.5));
        // The start window stays flat for i = 18 to 23, falls along the second half of the short
        // sine for 24 to 29, and is zero from 30.
        if (i < 24) return 1.0;
        if (i < 30) return std::sin(kPi / 12 * (i - 18 + 0.5));
        return 0.0;
    case 3:
        if (i < 6) return 0.0;
        if (i < 12) return std::sin(kPi / 12 * (i - 6 + 0.5));
        if (i < 18) return 1.0;
        return std::sin(kPi / 36 * (i + 0.5));
    default:
        return std::sin(kPi / 12 * (i + 0.5));
    }
}

}  // namespace

TEST(MpaLayer3Imdct, LongTransformMatchesTheStandardForEveryBlockType)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int type : {0, 1, 3}) {
        float in[18];
        double din[18];
        // The double copy receives the already rounded float, so both transforms start from
        // identical numbers and the tolerance covers only the arithmetic.
        for (int k = 0; k < 18; ++k)
            din[k] = in[k] = dist(rng);
        float out[36];
        MpaImdctLong(in, out, type);
        double ref[36];
        ReferenceImdct(din, ref, 36);
        for (int i = 0; i < 36; ++i)
            EXPECT_NEAR(out[i], ref[i] * ReferenceWindow(type, i), 2e-5) << "type " << type << " i " << i;
    }
}

TEST(MpaLayer3Imdct, ShortTransformOverlapsThreeWindows)
{
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    float in[18];
    for (float& v : in)
        v = dist(rng);
    float out[36];
    MpaImdctShort(in, out);
    double ref[36] = {};
    // Window w covers outputs 6 + 6w to 17 + 6w, that is 6..17, 12..23 and 18..29. Neighbours
    // share six outputs, hence the +=, while 0..5 and 30..35 must stay zero.
    for (int w = 0; w < 3; ++w) {
        double lines[6];
        // The three windows are interleaved line by line: window 1 reads inputs 1, 4, 7, 10, 13
        // and 16.
        for (int k = 0; k < 6; ++k)
            lines[k] = in[k * 3 + w];
        double y[12];
        ReferenceImdct(lines, y, 12);
        for (int i = 0; i < 12; ++i)
            ref[6 + 6 * w + i] += y[i] * ReferenceWindow(2, i);
    }
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(out[i], ref[i], 1e-5) << i;
}

TEST(MpaLayer3Imdct, WindowsMeetTheOverlapCondition)
{
    // Consecutive long windows overlap to unit power (w[i]^2 + w[i + 18]^2 = 1), the start
    // window hands over to the short window and the stop window mirrors the start window.
    for (int i = 0; i < 18; ++i) {
        double a = ReferenceWindow(0, i), b = ReferenceWindow(0, i + 18);
        EXPECT_NEAR(a * a + b * b, 1.0, 1e-12);
    }
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(ReferenceWindow(3, i), ReferenceWindow(1, 35 - i), 1e-12);
    // The implementation's windows equal these: a unit impulse in every line reveals them.
    for (int type : {0, 1, 3}) {
        float in[18] = {};
        in[0] = 1.0f;
        float out[36];
        MpaImdctLong(in, out, type);
        double line[18] = {1.0};
        double ref[36];
        ReferenceImdct(line, ref, 36);
        // The output is the plain transform times the window, so dividing by the plain transform
        // leaves the window. Outputs near zero are skipped, because the division would magnify
        // rounding errors there.
        for (int i = 0; i < 36; ++i)
            if (std::fabs(ref[i]) > 1e-3) {
                EXPECT_NEAR(out[i] / ref[i], ReferenceWindow(type, i), 1e-5) << type << "/" << i;
            }
    }
}

TEST(MpaLayer3Imdct, AliasButterfliesRotateEachPairAcrossBoundaries)
{
    float lines[576];
    for (int i = 0; i < 576; ++i)
        lines[i] = float(i % 7) - 3.0f;
    float before[576];
    std::memcpy(before, lines, sizeof(lines));
    MpaLayer3Antialias(lines, 1);
    for (int i = 0; i < 8; ++i) {
        double c = kMpaAliasCi[i];
        double cs = 1.0 / std::sqrt(1 + c * c), ca = c / std::sqrt(1 + c * c);
        // Both results need both old values, so they are taken from the copy and not from the
        // lines already rewritten.
        double lo = before[17 - i], hi = before[18 + i];
        EXPECT_NEAR(lines[17 - i], lo * cs - hi * ca, 1e-5);
        EXPECT_NEAR(lines[18 + i], hi * cs + lo * ca, 1e-5);
    }
    // Only the first boundary was touched.
    for (int i = 26; i < 576; ++i)
        ASSERT_EQ(lines[i], before[i]) << i;
}

TEST(MpaLayer3Imdct, HybridOverlapsAddsAndInvertsOddSubbands)
{
    MpaLayer3Channel ch;
    MpaLayer3ResetOverlap(&ch);
    for (int i = 0; i < 576; ++i)
        ch.spectrum[i] = float((i * 37) % 11) * 0.1f - 0.5f;
    ch.zeroSubbands = 0;
    MpaLayer3Hybrid(&ch, 0, false, 32);
    float first[32][36];
    // The overlap was zero, so the first granule's samples are just outputs 0..17 of each
    // transform. The spectrum is read after the hybrid ran, so this also relies on the hybrid
    // leaving it unchanged.
    for (int sb = 0; sb < 32; ++sb)
        MpaImdctLong(ch.spectrum + 18 * sb, first[sb], 0);
    for (int sb = 0; sb < 32; ++sb)
        for (int i = 0; i < 18; ++i) {
            // The sign flips only where sub-band and time slot are both odd: sub-band 3 flips slot
            // 5 but not slot 4.
            float expect = first[sb][i] * ((sb & 1) && (i & 1) ? -1.0f : 1.0f);
            ASSERT_NEAR(ch.samples[i][sb], expect, 1e-6) << sb << "/" << i;
        }
    // A silent granule above the limit yields only the overlap, then clears it.
    std::memset(ch.spectrum, 0, sizeof(ch.spectrum));
    ch.zeroSubbands = 32;
    MpaLayer3Hybrid(&ch, 0, false, 32);
    for (int sb = 0; sb < 32; ++sb)
        for (int i = 0; i < 18; ++i) {
            float expect = first[sb][18 + i] * ((sb & 1) && (i & 1) ? -1.0f : 1.0f);
            ASSERT_NEAR(ch.samples[i][sb], expect, 1e-6) << sb << "/" << i;
            ASSERT_EQ(ch.overlap[i][sb], 0.0f);
        }
}

TEST(MpaLayer3Imdct, RateReductionLeavesUpperSubbandsUntransformed)
{
    MpaLayer3Channel ch;
    MpaLayer3ResetOverlap(&ch);
    for (int i = 0; i < 576; ++i)
        ch.spectrum[i] = 1.0f;
    ch.zeroSubbands = 0;
    // With all 576 lines set to 1, the zeros from sub-band 8 up come from the limit of 8 and not
    // from silent input.
    MpaLayer3Hybrid(&ch, 0, false, 8);
    for (int sb = 8; sb < 32; ++sb)
        for (int i = 0; i < 18; ++i)
            ASSERT_EQ(ch.samples[i][sb], 0.0f);
    EXPECT_NE(ch.samples[0][0], 0.0f);
}

TEST(MpaLayer3Imdct, MixedBlocksTransformTheTwoLowestSubbandsAsLongBlocks)
{
    MpaLayer3Channel mixed, longs, shorts;
    for (MpaLayer3Channel* ch : {&mixed, &longs, &shorts}) {
        MpaLayer3ResetOverlap(ch);
        for (int i = 0; i < 576; ++i)
            ch->spectrum[i] = float((i * 13) % 7) * 0.1f - 0.3f;
        ch->zeroSubbands = 0;
    }
    MpaLayer3Hybrid(&mixed, 2, true, 32);
    MpaLayer3Hybrid(&longs, 0, false, 32);
    MpaLayer3Hybrid(&shorts, 2, false, 32);
    for (int sb = 0; sb < 32; ++sb)
        for (int i = 0; i < 18; ++i) {
            // The three channels start with equal spectra and cleared overlaps, so the comparison
            // can be exact. Sub-bands 0 and 1 must match the long run, the other 30 the short run.
            const float expect = sb < 2 ? longs.samples[i][sb] : shorts.samples[i][sb];
            ASSERT_EQ(mixed.samples[i][sb], expect) << sb << "/" << i;
        }
}
