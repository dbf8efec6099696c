/*
 * Runs small hand-made spectra through MpaLayer3Stereo and checks the gains it applies for
 * mid/side, MPEG-1 intensity and low-sampling-frequency intensity. StereoFixture prepares the
 * decoder and side information, and the intensity tests then fill in the right channel's
 * positions. The call rewrites both spectra in place, so each test copies what it needs
 * beforehand.
 */
#include "mpegaudio/MpaLayer3.h"
#include "mpegaudio/MpaLayer3Tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct StereoFixture {
    MpaLayer3Decoder d;
    MpaLayer3SideInfo si;

    StereoFixture(int level, int ms, int intensity)
    {
        MpaLayer3Init(&d);
        std::memset(&si, 0, sizeof(si));
        si.level = level;
        si.channels = 2;
        si.granules = 1;
        si.msStereo = ms;
        si.intensity = intensity;
        si.bandRow = MpaLayer3BandRow(level, 0);
        for (int i = 0; i < 576; ++i)
            d.ch[0].spectrum[i] = 1.0f + float(i % 5);
        // The right channel ends in long band 2 (lines 8..11 at 44100 Hz).
        for (int i = 0; i < 576; ++i)
            d.ch[1].spectrum[i] = i <= 10 ? 0.5f : 0.0f;
    }
};

}  // namespace

TEST(MpaLayer3Stereo, MidSideRebuildsLeftAndRight)
{
    StereoFixture f(1, 1, 0);
    float mid[576], side[576];
    std::memcpy(mid, f.d.ch[0].spectrum, sizeof(mid));
    std::memcpy(side, f.d.ch[1].spectrum, sizeof(side));
    MpaLayer3Stereo(&f.d, &f.si, 0);
    for (int i = 0; i < 576; ++i) {
        // The expected values are a plain sum and difference with no 1/sqrt(2): mid 3 and side 0.5
        // give 3.5 and 2.5.
        ASSERT_FLOAT_EQ(f.d.ch[0].spectrum[i], mid[i] + side[i]);
        ASSERT_FLOAT_EQ(f.d.ch[1].spectrum[i], mid[i] - side[i]);
    }
}

TEST(MpaLayer3Stereo, IntensityPositionsSplitTheLeftChannelAboveTheBound)
{
    const double pi = 3.14159265358979323846;
    // MPEG-1: position p gives left x tan(p pi/12)/(1 + tan) and right x 1/(1 + tan); 7 is no intensity.
    StereoFixture f(1, 0, 1);
    MpaLayer3Granule& right = f.si.gr[0][1];
    // Positions 0 to 7 all occur above the bound. The last entry differs from the one before it on
    // purpose: band 21 must follow the 3 of band 20, not its own 0.
    const int pos[22] = {0, 0, 0, 0, 3, 6, 7, 2, 1, 5, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0};
    for (int b = 0; b < 22; ++b)
        right.sfLong[b] = uint8_t(pos[b]);
    float left[576];
    std::memcpy(left, f.d.ch[0].spectrum, sizeof(left));
    MpaLayer3Stereo(&f.d, &f.si, 0);
    const int16_t* bands = kMpaBandsLong[0];
    for (int b = 0; b < 22; ++b)
        for (int i = bands[b]; i < bands[b + 1]; ++i) {
            const float l = f.d.ch[0].spectrum[i];
            const float r = f.d.ch[1].spectrum[i];
            if (b < 3) {  // below the bound: untouched
                ASSERT_EQ(l, left[i]);
                continue;
            }
            const int p = b == 21 ? pos[20] : pos[b];  // the top band reuses the band below
            if (p == 7) {
                ASSERT_EQ(l, left[i]) << b;
                ASSERT_EQ(r, 0.0f) << b;
                continue;
            }
            // At position 6 the angle is pi/2, where the tangent has no finite value, so the gains
            // are set straight to their limits 1 and 0. Position 3 has tangent 1 and gives each
            // side half.
            const double t = p == 6 ? 1e300 : std::tan(p * pi / 12);
            const double kl = p == 6 ? 1.0 : t / (1 + t);
            const double kr = p == 6 ? 0.0 : 1 / (1 + t);
            ASSERT_NEAR(l, left[i] * kl, 1e-5) << b;
            ASSERT_NEAR(r, left[i] * kr, 1e-5) << b;
        }
}

TEST(MpaLayer3Stereo, LowSamplingFrequencyIntensityUsesPowersOfTheStep)
{
    for (int scale = 0; scale < 2; ++scale) {
        StereoFixture f(2, 0, 1);
        MpaLayer3Granule& right = f.si.gr[0][1];
        right.scalefac_compress = 300 + scale;  // bit 0: intensity scale
        // Position 7 counts as illegal here because it equals the maximum stored for the band.
        std::memset(right.isMaxLong, 7, sizeof(right.isMaxLong));
        const int pos[22] = {0, 0, 0, 0, 1, 2, 3, 4, 7, 0, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int b = 0; b < 22; ++b)
            right.sfLong[b] = uint8_t(pos[b]);
        float left[576];
        std::memcpy(left, f.d.ch[0].spectrum, sizeof(left));
        MpaLayer3Stereo(&f.d, &f.si, 0);
        // The low bit of scalefac_compress picks the step: 300 gives 2^-0.25, 301 gives 2^-0.5.
        const double io = scale ? std::pow(2.0, -0.5) : std::pow(2.0, -0.25);
        const int16_t* bands = kMpaBandsLong[f.si.bandRow];
        // At 22050 Hz line 10 lies in band 1 (6..11): intensity starts at band 2.
        for (int b = 2; b < 12; ++b)
            for (int i = bands[b]; i < bands[b + 1]; ++i) {
                const int p = pos[b];
                double kl = 1, kr = 1;
                if (p == 7) {
                    kl = 1;
                    kr = 0;  // the illegal position: the right channel stays as decoded
                } else if (p & 1) {
                    // Odd positions weaken the left channel and even ones the right, while the
                    // other side keeps gain 1. Position 3 scales the left by io squared, position
                    // 4 the right by the same; position 0 copies the left to both.
                    kl = std::pow(io, (p + 1) / 2);
                } else if (p) {
                    kr = std::pow(io, p / 2);
                }
                ASSERT_NEAR(f.d.ch[0].spectrum[i], left[i] * kl, 1e-5) << scale << "/" << b;
                ASSERT_NEAR(f.d.ch[1].spectrum[i], left[i] * kr, 1e-5) << scale << "/" << b;
            }
    }
}
