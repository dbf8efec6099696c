/*
 * Pins exact results for shifting a sample rate by semitones or cents, turning beats into
 * milliseconds and parsing frame-length text, with the limits and the missing-tempo cases.
 */
#include "app/MediaFunctions.h"

#include "audio/DeckEngine.h"

#include <gtest/gtest.h>

TEST(MediaFunctions, SemitoneAndCentScaling)
{
    EXPECT_EQ(ScaleBySemitones(44100, 0), 44100);
    EXPECT_EQ(ScaleBySemitones(44100, 12), 88200);
    // 44100 * 2^(1/12) is 46722.3, and the fraction is dropped.
    EXPECT_EQ(ScaleBySemitones(44100, 1), 46722);
    EXPECT_EQ(ScaleBySemitones(44100, -7), 29433);
    EXPECT_EQ(ScaleBySemitones(44100, -12), 22050);
    // Shifts beyond 15 semitones either way are held at 15.
    EXPECT_EQ(ScaleBySemitones(44100, 40), ScaleBySemitones(44100, 15));
    EXPECT_EQ(ScaleBySemitones(44100, -40), ScaleBySemitones(44100, -15));

    EXPECT_EQ(ScaleByCents(44100, 0.0f), 44100);
    EXPECT_EQ(ScaleByCents(44100, 50.0f), 45392);
    // 44100 * 2^(-50/1200) is 42844.56, so the result is cut off, not rounded.
    EXPECT_EQ(ScaleByCents(44100, -50.0f), 42844);
}

TEST(MediaFunctions, ShiftRateByCentsPicksTableOrFormula)
{
    // Whole semitones go through the table, anything else through the cent formula.
    EXPECT_EQ(ShiftRateByCents(44100, 300.0f), ScaleBySemitones(44100, 3));
    EXPECT_EQ(ShiftRateByCents(44100, -1200.0f), 22050);
    EXPECT_EQ(ShiftRateByCents(44100, 250.0f), ScaleByCents(44100, 250.0f));
    EXPECT_EQ(ShiftRateByCents(44100, 0.0f), 44100);
}

TEST(MediaFunctions, BeatsAndFrameValues)
{
    struct Case {
        double v;
        float bpm;
        int ms;
    };
    EXPECT_EQ(BeatsToMs(4, 120.0f), 2000);
    // Without a tempo a beat counts as 600 ms, as at 100 bpm.
    EXPECT_EQ(BeatsToMs(4, 0.0f), 2400);
    // Small values are beats (16 at 120 bpm is 8000 ms) and large ones are already milliseconds
    // (50 stays 50). The gap between, such as 17, gives 0, as do values beyond either end.
    const Case frames[] = {
        {16, 120.0f, 8000}, {17, 120.0f, 0},    {0.05, 120.0f, 0}, {20000, 120.0f, 0},
        {8, 120.0f, 4000},  {50, 120.0f, 50},   {19200, 1.0f, 19200}, {0.1, 120.0f, 50},
        {1, 0.0f, 600},     {16, 1.0f, 0}, // 16 beats at 1 bpm is 960000 ms: out of range
    };
    for (const Case& c : frames)
        EXPECT_EQ(FrameValueToMs(c.v, c.bpm), c.ms) << c.v << " at " << c.bpm;
}

TEST(MediaFunctions, ParseFrameLengthUsesTheDefaultOnlyForEmptyText)
{
    EXPECT_EQ(ParseFrameLength("", 120.0f), 500);
    CDeckEngine::SetDefaultTiming(800, 50);
    EXPECT_EQ(ParseFrameLength("", 120.0f), 800);
    // The default timing is shared by the whole process, so it is put back for the tests that
    // follow.
    CDeckEngine::SetDefaultTiming(500, 50);
    EXPECT_EQ(ParseFrameLength("8", 120.0f), 4000);
    EXPECT_EQ(ParseFrameLength("0.5", 120.0f), 250);
    EXPECT_EQ(ParseFrameLength(" 30", 120.0f), 0); // 30 ms is below the smallest frame
    EXPECT_EQ(ParseFrameLength("1500", 120.0f), 1500);
    EXPECT_EQ(ParseFrameLength("abc", 120.0f), 0);
}
