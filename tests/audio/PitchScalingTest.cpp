/*
 * Pins down the pitch arithmetic in which a pitch is a percentage and the speed factor is 1 +
 * pitch / 100. Scaling multiplies by that factor and unscaling divides by it. Integer forms drop
 * the fraction and stay within 32 bits, while the real and float forms keep it.
 */
#include "audio/PitchScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PitchScaling, IntegerForms)
{
    struct {
        std::int32_t value;
        double pitch;
        std::int32_t scaled;
        std::int32_t unscaled;
    } const cases[] = {
        {1000, 0.0, 1000, 1000},
        {1000, 6.0, 1060, 943},     // 1000 / 1.06 = 943.39
        {1000, -50.0, 500, 2000},
        {-1000, 6.0, -1060, -943},  // truncation toward zero, not down
        {999, 8.0, 1078, 924},      // 1078.92 and 924.999...: truncated, never rounded
        {0, 25.0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleByPitchInt(c.value, c.pitch), c.scaled) << c.value << " @ " << c.pitch;
        EXPECT_EQ(UnscaleByPitchInt(c.value, c.pitch), c.unscaled) << c.value << " @ " << c.pitch;
    }
}

TEST(PitchScaling, RealAndFloatForms)
{
    EXPECT_DOUBLE_EQ(ScaleByPitchReal(2000.0, 10.0), 2200.0);
    EXPECT_DOUBLE_EQ(UnscaleByPitchReal(2200.0, 10.0), 2000.0);
    // The factor for -8 is 0.92, and 44100 x 0.92 = 40572.
    EXPECT_FLOAT_EQ(ScaleByPitch(44100.0f, -8.0), 40572.0f);
    EXPECT_FLOAT_EQ(UnscaleByPitch(40572.0f, -8.0), 44100.0f);
    // Pitch 0 hands back the very value, NaN included.
    EXPECT_EQ(ScaleByPitchReal(0.1, 0.0), 0.1);
    EXPECT_TRUE(std::isnan(ScaleByPitch(std::nanf(""), 0.0)));
}

TEST(PitchScaling, RescalePitch)
{
    // The second argument multiplies and the third divides: 1000 x 1.1 / 1 = 1100 here, and 1000 /
    // 1.25 = 800 below.
    EXPECT_EQ(RescalePitch(1000, 10.0, 0.0), 1100);
    EXPECT_EQ(RescalePitch(1000, 0.0, 25.0), 800);
    // Computed as written, then truncated: 1000 x 1.1 / 1.1 lands just below 1000.
    EXPECT_EQ(RescalePitch(1000, 10.0, 10.0), 999);
    EXPECT_EQ(RescalePitch(0, 10.0, 0.0), 0);
    // A pitch below -100 would make the factor negative, -0.5 here, yet the result is 0 and not
    // -500.
    EXPECT_EQ(RescalePitch(1000, -150.0, 0.0), 0);
    EXPECT_EQ(RescalePitch(1000, 0.0, -150.0), 0);
    // A pitch of -100 stops the deck: no division by zero.
    EXPECT_EQ(RescalePitch(1000, 0.0, -100.0), 0);
    EXPECT_EQ(RescalePitch(1000, -100.0, 0.0), 0);
}

TEST(PitchScaling, IntegerResultsSaturateInsteadOfOverflowing)
{
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(ScaleByPitchInt(max, 50.0), max);
    EXPECT_EQ(ScaleByPitchInt(min, 50.0), min);
    // The factor is 0 here, so the quotient has no finite value and the result is held at the
    // upper limit.
    EXPECT_EQ(UnscaleByPitchInt(1000, -100.0), max);
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt32(-2.9), -2);
}
