/*
 * Checks the level helpers, which convert between decibels, amplitudes and linear gains, and from
 * milliseconds to beats.
 */
#include "audio/LevelHelpers.h"

#include <gtest/gtest.h>

// The factor is 10^(tenths/200): 5 tenths gives about 1.059, so 100 becomes 105 and -100 becomes
// -105, both cut towards zero.
TEST(LevelHelpers, AmplifyDb)
{
    struct {
        std::int32_t sample;
        std::int32_t tenths;
        std::int32_t expected;
    } const cases[] = {
        {100, 0, 100},
        {0, 60, 0},
        {100, 5, 105},     // 105.9 truncated
        {-100, 5, -105},
        {1000, -200, 100}, // -20 dB
        {1000, 200, 10000},
        {30000, 60, 59857}, // no clamping to 16 bits here
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmplifyDb(c.sample, c.tenths), c.expected) << c.sample << " by " << c.tenths;
}

TEST(LevelHelpers, AmplitudeToDb)
{
    // Zero has no logarithm, so it is given 0 dB, the same as amplitude 1.
    EXPECT_EQ(AmplitudeToDb(0), 0.0);
    EXPECT_NEAR(AmplitudeToDb(-32768), 90.309, 0.001);
    EXPECT_NEAR(AmplitudeToDb(32767), 90.309, 0.001);
    EXPECT_DOUBLE_EQ(AmplitudeToDb(1), 0.0);
    EXPECT_DOUBLE_EQ(AmplitudeToDb(-10), 20.0);
}

TEST(LevelHelpers, DbToGainAndBeats)
{
    EXPECT_DOUBLE_EQ(DbToGain(-200), 0.1);
    EXPECT_DOUBLE_EQ(DbToGain(0), 1.0);
    EXPECT_DOUBLE_EQ(DbToGain(200), 10.0);
    EXPECT_NEAR(DbToGain(-60), 0.501187, 1e-6);
    // Beats are milliseconds times tempo over 60000, so 500 ms at 120 is one beat.
    EXPECT_DOUBLE_EQ(MsToBeats(60000, 120.0f), 120.0);
    EXPECT_DOUBLE_EQ(MsToBeats(500, 120.0f), 1.0);
    EXPECT_DOUBLE_EQ(MsToBeats(0, 140.0f), 0.0);
}
