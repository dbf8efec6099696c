/*
 * Runs a millisecond counter against real sleeps, once across its 32-bit wrap and once in ordinary
 * running.
 */
#include <gtest/gtest.h>

#include "platform/win/SystemClock.h"

#include <chrono>
#include <thread>

TEST(SystemClock, CountsMillisecondsAcrossTheWrap)
{
    // Sixteen milliseconds short of the wrap, so the 30 ms sleep must cross zero: 0xFFFFFFF0 plus
    // 30 is 14 in 32 bits.
    SystemClock::StartAtForTesting(0xFFFFFFF0u);
    const uint32_t before = SystemClock::Milliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint32_t after = SystemClock::Milliseconds();
    SystemClock::ResetForTesting();

    EXPECT_GE(before, 0xFFFFFFF0u);
    EXPECT_LT(after, before); // wrapped past zero
    EXPECT_GE(SystemClock::Elapsed(before, after), 30u);
    EXPECT_LT(SystemClock::Elapsed(before, after), 5000u);
}

TEST(SystemClock, FollowsRealTime)
{
    const uint32_t before = SystemClock::Milliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const uint32_t elapsed = SystemClock::Elapsed(before, SystemClock::Milliseconds());
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
}
