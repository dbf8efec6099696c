/*
 * Checks how a time and a tempo become a beat number plus a fraction of a beat, and how the
 * measure is stored. The beat period is cut to whole milliseconds first, and both results are then
 * derived from it.
 */
#include "app/Mesure.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct TimeCase {
    uint32_t time;
    float tempo;
    uint32_t beat;
    float fraction;
};

TEST(Mesure, SetFromTimeUsesTheWholeMillisecondBeatPeriod)
{
    // At 120 the period is 500 ms, so 2600 gives beat 5 and 100 / 500 = 0.2. The last row needs
    // unsigned arithmetic.
    const TimeCase cases[] = {
        {2500, 120.0f, 5, 0.0f},
        {2600, 120.0f, 5, 0.2f},
        {0, 120.0f, 0, 0.0f},
        // 60000 / 130 = 461.5 ms, cut to 461.
        {1000, 130.0f, 2, 78.0f / 461.0f},
        // A period of exactly 1 ms counts every millisecond as a beat.
        {12345, 60000.0f, 12345, 0.0f},
        {4294967295u, 60.0f, 4294967, 0.295f},
    };
    for (const TimeCase& c : cases) {
        CMesure m;
        m.SetFromTime(c.time, c.tempo);
        EXPECT_EQ(m.GetBeat(), c.beat) << c.time << " at " << c.tempo;
        EXPECT_NEAR(m.GetFraction(), c.fraction, 1e-6) << c.time << " at " << c.tempo;
        EXPECT_EQ(m.GetKind(), 5);
    }
}

TEST(Mesure, TempoWithoutAWholeMillisecondPeriodLeavesTheMeasure)
{
    // 60000 / 60001 is cut to 0, which can't serve as a divisor.
    const float tempos[] = {0.0f, 60001.0f, 1.0e9f, -120.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float tempo : tempos) {
        CMesure m;
        m.SetBeat(7);
        m.SetFraction(0.25f);
        m.SetFromTime(2600, tempo);
        EXPECT_EQ(m.GetBeat(), 7u) << tempo;
        EXPECT_EQ(m.GetFraction(), 0.25f) << tempo;
    }
}

TEST(Mesure, StoredAsBeatFractionAndKindInNineBytes)
{
    CMesure m;
    m.SetBeat(0x01020304);
    m.SetFraction(0.5f);
    m.SetKind(7);
    MemoryStream stream;
    {
        // The scope ends the archive before the stream's bytes are compared.
        Archive ar(stream, Archive::Storing);
        m.Serialize(ar);
        ar.Close();
    }
    // Low byte first: four bytes of beat, 0.5f as 0x3F000000, one byte of kind.
    const std::vector<uint8_t> expected = {0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x00, 0x3F, 0x07};
    EXPECT_EQ(stream.Data(), expected);

    MemoryStream in(expected);
    Archive ar(in, Archive::Loading);
    CMesure back;
    back.Serialize(ar);
    EXPECT_EQ(back.GetBeat(), 0x01020304u);
    EXPECT_EQ(back.GetFraction(), 0.5f);
    EXPECT_EQ(back.GetKind(), 7);
}

} // namespace
