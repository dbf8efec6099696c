/*
 * Feeds a scratch control with made-up mouse positions, millisecond times and deck rates, and
 * checks the step each move returns. Begin sets the anchor, the start time and the base volume;
 * Move builds on the position, time and rate kept from earlier moves, so the order of calls
 * matters. DownTick and StopTick measure how long the mouse has rested.
 */
#include "views/wave/ScratchControl.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRate = 44100;
// With these sizes a scaled pixel is worth 44.1 Hz, and the middle of the height is y = 100.
constexpr int kWidth = 1000;
constexpr int kHeight = 200;

CScratchSettings Medium()
{
    CScratchSettings s;
    s.moveMode = 1; // x1.5, 20 ms between steps
    return s;
}

} // namespace

TEST(ScratchControl, SpeedAddsUpAndATurnRestartsAtAQuarterOfTheRate)
{
    CScratchControl c;
    const CScratchSettings s = Medium();
    c.Begin(500, 100, 0, -200);
    // 20 px right at x1.5 = 30; 44100 x 30 / 1000 = 1323, doubled below half the rate.
    auto step = c.Move(520, 100, 20, s, kRate, kWidth, kHeight, kRate / 4);
    ASSERT_TRUE(step.taken);
    EXPECT_EQ(step.direction, 1);
    EXPECT_EQ(step.rate, 2646);
    // The sum builds on the control's own 2646, not on the deck rate passed last, which here only
    // switches the doubling off.
    step = c.Move(540, 100, 40, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(step.rate, 2646 + 1323) << "at full speed no doubling";
    step = c.Move(520, 100, 60, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(step.direction, -1);
    EXPECT_EQ(step.rate, kRate / 4);
    // And back the other way: again a quarter.
    step = c.Move(540, 100, 80, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(step.direction, 1);
    EXPECT_EQ(step.rate, kRate / 4);
    // The same rate as the deck's is not set again.
    step = c.Move(520, 100, 100, s, kRate, kWidth, kHeight, kRate / 4);
    EXPECT_FALSE(step.setRate);
}

TEST(ScratchControl, SmallEarlyMovesAreIgnoredAndCrossingTheAnchorReturnsToIt)
{
    CScratchControl c;
    const CScratchSettings s = Medium();
    c.Begin(500, 100, 1000, 0);
    // Both refused moves must leave the stored time at 1000, as the 20 ms of the next move count
    // from Begin.
    EXPECT_FALSE(c.Move(503, 97, 1100, s, kRate, kWidth, kHeight, kRate).taken) << "within 3 px";
    EXPECT_FALSE(c.Move(540, 100, 1010, s, kRate, kWidth, kHeight, kRate).taken) << "before 20 ms";
    auto step = c.Move(460, 100, 1020, s, kRate, kWidth, kHeight, kRate);
    ASSERT_TRUE(step.taken);
    EXPECT_FALSE(step.returnToAnchor);
    // From 460 to 510 the mouse passes x = 500; the next move starts right of it and crosses
    // nothing.
    step = c.Move(510, 100, 1040, s, kRate, kWidth, kHeight, kRate);
    EXPECT_TRUE(step.returnToAnchor) << "left to right over the anchor";
    step = c.Move(560, 100, 1060, s, kRate, kWidth, kHeight, kRate);
    EXPECT_FALSE(step.returnToAnchor);
}

TEST(ScratchControl, RateIsHeldWithinItsLimits)
{
    CScratchControl c;
    CScratchSettings s = Medium();
    c.Begin(0, 100, 0, 0);
    // 4 px on a very wide window adds almost nothing: the floor holds.
    auto step = c.Move(4, 100, 20, s, kRate, 1000000, kHeight, kRate);
    // 4 x 1.5 = 6 scaled pixels give 44100 x 6 / 1000000, less than 1 Hz.
    EXPECT_EQ(step.rate, CScratchControl::kMinRate);
    std::uint32_t t = 20;
    int x = 4;
    for (int i = 0; i < 50; ++i)
        step = c.Move(x += 400, 100, t += 20, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(step.rate, CScratchControl::kMaxRate);
}

TEST(ScratchControl, VolumeFollowsTheDistanceFromTheMiddle)
{
    CScratchControl c;
    CScratchSettings s = Medium();
    s.volumeMode = 0;
    c.Begin(500, 100, 0, -200);
    auto step = c.Move(520, 0, 20, s, kRate, kWidth, kHeight, kRate);
    ASSERT_TRUE(step.setVolume);
    // 100 px from the middle cost 300 in mode 0; in mode 1 below, 50 px cost 50. Both start from
    // Begin's -200, not from the last volume.
    EXPECT_EQ(step.volume, -200 - 300);
    s.volumeMode = 1;
    step = c.Move(540, 150, 40, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(step.volume, -200 - 50);
    s.volumeMode = 2;
    EXPECT_FALSE(c.Move(560, 150, 60, s, kRate, kWidth, kHeight, kRate).setVolume);
}

TEST(ScratchControl, RestingMouseDecaysTheRateAndStopsLater)
{
    struct Case {
        int downMode;
        int decayed;
    };
    for (const Case& k : {Case{0, 40000 * 4 / 5}, Case{1, 40000 * 5 / 6}}) {
        CScratchControl c;
        CScratchSettings s = Medium();
        s.downMode = k.downMode;
        c.Begin(0, 100, 0, 0);
        // Up to 40000 Hz in one right move.
        c.Move(int(40000.0 * kWidth / kRate / 1.5) + 1, 100, 20, s, kRate, kWidth, kHeight, kRate);
        // 605 px, the rate formula turned round, lands near 40000 but not on it, so the exact
        // check below starts from the rate read back.
        const int rate = c.GetRate();
        ASSERT_NEAR(rate, 40000, 100);
        EXPECT_EQ(c.DownTick(20 + s.DownPeriodMs() - 1, s, kRate), 0) << "too soon";
        const int expected = k.downMode == 0 ? rate * 4 / 5 : rate * 5 / 6;
        EXPECT_EQ(c.DownTick(20 + s.DownPeriodMs(), s, kRate), expected);
        EXPECT_NEAR(expected, k.decayed, 100);
    }
    // No decay at or below a quarter of the rate, nor in the "none" mode.
    CScratchControl c;
    CScratchSettings s = Medium();
    s.downMode = 0;
    c.Begin(0, 100, 0, 0);
    c.Move(-20, 100, 20, s, kRate, kWidth, kHeight, kRate);
    EXPECT_EQ(c.DownTick(5000, s, kRate), 0);
    s.downMode = 2;
    EXPECT_EQ(s.DownPeriodMs(), 0);

    // The stop timer fires once the mouse rested its period, then restarts.
    s.downMode = 0;
    c.Begin(0, 100, 0, 0);
    EXPECT_FALSE(c.StopTick(999, s));
    EXPECT_TRUE(c.StopTick(1000, s));
    // Firing at 1000 restarts the wait, so 1500 is only 500 ms in and the next stop comes at 2000.
    EXPECT_FALSE(c.StopTick(1500, s));
    EXPECT_TRUE(c.StopTick(2000, s));
    EXPECT_EQ(CScratchSettings{}.StopPeriodMs(), 500);
}
