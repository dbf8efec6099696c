/*
 * Tests windowed-sinc tap design and the FIR filter that runs such taps. Designs are compared with
 * a formula worked out here or judged by their frequency response. The filter is then driven with
 * an impulse, which reads its taps back one by one.
 */
#include "audio/FirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace {
constexpr double kPi = 3.141592653589793;

// Sums the taps against a rotating unit vector. At f = 0 this is the plain sum of the taps; at f =
// 1 their signs alternate.
double Magnitude(const double* taps, int n, double f) {  // f normalised, 1 = half the rate
    std::complex<double> sum = 0;
    for (int k = 0; k < n; ++k) sum += taps[k] * std::polar(1.0, -kPi * f * k);
    return std::abs(sum);
}
}  // namespace

TEST(FirFilter, LowPassTapsAgainstTheWindowedSinc) {
    double taps[25];
    ASSERT_EQ(DesignWindowedSinc(25, 0.0, 0.2, taps), 1);
    double raw[25], sum = 0;
    for (int k = 0; k < 25; ++k) {
        // Tap 12 is the middle of 25, where the sinc would divide zero by zero, so its limit 0.2
        // is used. The window is 1 there and 0.08 at both ends.
        int i = k - 12;
        double sinc = i == 0 ? 0.2 : std::sin(0.2 * kPi * i) / (kPi * i);
        raw[k] = sinc * (0.54 - 0.46 * std::cos(2 * kPi * k / 24));
        sum += raw[k];
    }
    double total = 0;
    for (int k = 0; k < 25; ++k) {
        EXPECT_NEAR(taps[k], raw[k] / sum, 1e-15);
        EXPECT_NEAR(taps[k], taps[24 - k], 1e-15);
        total += taps[k];
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_GT(taps[12], taps[11]);
    EXPECT_LT(Magnitude(taps, 25, 0.6), 0.01);
}

TEST(FirFilter, OtherShapesHaveUnitGainWhereTheyPass) {
    double hp[25], bp[25], bs[25];
    ASSERT_EQ(DesignWindowedSinc(25, 0.3, 1.0, hp), 1);
    ASSERT_EQ(DesignWindowedSinc(25, 0.2, 0.5, bp), 1);
    // A first edge above the second selects a band stop, here between 0.2 and 0.5.
    ASSERT_EQ(DesignWindowedSinc(25, 0.5, 0.2, bs), 1);
    EXPECT_NEAR(Magnitude(hp, 25, 1.0), 1.0, 1e-12);
    EXPECT_LT(Magnitude(hp, 25, 0.0), 0.01);
    EXPECT_NEAR(Magnitude(bp, 25, 0.35), 1.0, 0.05);
    EXPECT_LT(Magnitude(bp, 25, 0.9), 0.01);
    EXPECT_NEAR(Magnitude(bs, 25, 0.0), 1.0, 1e-12);
    EXPECT_LT(Magnitude(bs, 25, 0.35), 0.1);
}

TEST(FirFilter, PairsThatSelectNoShapeLeaveTheTaps) {
    // Equal edges, an edge below 0 or above 1, and the full range from 0 to 1 are all refused with
    // the taps untouched.
    const double pairs[][2] = {{0.3, 0.3}, {-0.1, 0.5}, {0.2, 1.5}, {0.0, 1.0}, {0.0, 2.0}};
    for (auto& p : pairs) {
        double taps[5] = {7, 7, 7, 7, 7};
        EXPECT_EQ(DesignWindowedSinc(5, p[0], p[1], taps), 0);
        EXPECT_EQ(taps[2], 7.0);
    }
    EXPECT_EQ(DesignWindowedSinc(5, 0.0, 0.5, nullptr), 0);
}

TEST(FirFilter, StepDelaysByOneSampleAndTruncates) {
    CFirFilter f;
    // The tap count has to be set before Create, which derives the moved count from it: 24 for 25
    // taps.
    f.m_tapCount = 25;
    ASSERT_EQ(f.Create(), 1);
    EXPECT_EQ(f.m_movedCount, 24);
    f.m_highFreq = 0.25;
    ASSERT_EQ(f.Design(), 1);
    EXPECT_EQ(f.Step(30000.7), 0.0);  // the new sample counts from the next call
    EXPECT_EQ(f.m_delay[0], 30000);
    // After the impulse, call k returns it times tap k. The 25 calls push it through the whole
    // delay line, so the next output is 0.
    for (int k = 0; k < 25; ++k) EXPECT_DOUBLE_EQ(f.Step(0.0), 30000.0 * f.m_taps[k]);
    EXPECT_EQ(f.Step(0.0), 0.0);
    // Truncation goes towards zero: -2.9 is stored as -2, not -3.
    f.Step(-2.9);
    EXPECT_EQ(f.m_delay[0], -2);

    CFirFilter right;
    right.m_tapCount = 25;
    ASSERT_EQ(right.Create(), 1);
    right.CopyTaps(f.m_taps);
    EXPECT_EQ(right.m_taps[12], f.m_taps[12]);
    right.ClearTaps();
    EXPECT_EQ(right.m_taps[12], 0.0);
    // Step may still be called after Free and then returns 0.
    right.Free();
    EXPECT_EQ(right.Step(1.0), 0.0);
}
