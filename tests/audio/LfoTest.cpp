/*
 * Sets up CLfo objects and compares what NextValue returns with values worked out by hand. Setup
 * fixes the shape, rate and polarity, and each NextValue call then moves one entry on, so the
 * order of calls decides which value is seen. The random shape has no table and draws from a
 * generator whose state belongs to the calling thread, which is why those tests start threads of
 * their own. The last test stores the settings, compares the bytes and loads them back.
 */
#include "audio/Lfo.h"
#include "audio/LfoRandom.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {
// Steps the object itself, so a later NextValue goes on after the n-th value instead of starting
// again.
std::vector<double> Take(CLfo& lfo, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) v.push_back(lfo.NextValue());
    return v;
}
}  // namespace

TEST(Lfo, TableLengths) {
    // The length is rate / freq, so 4410 / 3 = 1470. An odd quotient such as 4413 / 3 = 1471 gives
    // 1470. Frequency 0 still gets one entry, and a frequency above the rate gets none, yet Setup
    // returns 1 for both.
    const struct { double freq, rate; int length; } cases[] = {
        {0, 4410, 1}, {1, 4410, 4410}, {3, 4410, 1470}, {3, 4413, 1470} /* 1471 rounds down */, {5000, 4410, 0},
    };
    for (auto& c : cases) {
        CLfo lfo;
        ASSERT_EQ(lfo.Setup(c.freq, c.rate, CLfo::shapeTriangle, 0, 1), 1);
        EXPECT_EQ(lfo.m_length, c.length) << c.freq << " " << c.rate;
    }
    CLfo held;
    held.Setup(0, 4410, CLfo::shapeSine, 0, 1);
    EXPECT_EQ(Take(held, 3), (std::vector<double>{1.0, 1.0, 1.0}));
    CLfo none;
    // With no entries to step through, NextValue must still return 0.
    none.Setup(5000, 4410, CLfo::shapeSine, 0, 1);
    EXPECT_EQ(none.NextValue(), 0.0);
    CLfo two;
    // 4 / 2 = 2 entries. The low half is 0 here even with polarity 2, unlike the eight-entry
    // square in the next test.
    two.Setup(2, 4, CLfo::shapeSquare, 0, 2);
    EXPECT_EQ(Take(two, 3), (std::vector<double>{1.0, 0.0, 1.0}));
}

TEST(Lfo, ShapesOfOnePeriod) {
    // Eighths and quarters are exact in binary, so the doubles can be compared with ==. Each
    // polarity 2 row is 2 x v - 1 of the row before it: 0.25 becomes -0.5.
    const struct { int shape, polarity; std::vector<double> values; } cases[] = {
        {CLfo::shapeTriangle, 1, {0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25}},
        {CLfo::shapeTriangle, 2, {-1, -0.5, 0, 0.5, 1, 0.5, 0, -0.5}},
        {CLfo::shapeRamp, 1, {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}},
        {CLfo::shapeRamp, 2, {-1, -0.75, -0.5, -0.25, 0, 0.25, 0.5, 0.75}},
        {CLfo::shapeSquare, 1, {1, 1, 1, 1, 0, 0, 0, 0}},
        {CLfo::shapeSquare, 2, {1, 1, 1, 1, -1, -1, -1, -1}},
    };
    for (auto& c : cases) {
        CLfo lfo;
        ASSERT_EQ(lfo.Setup(1, 8, c.shape, 0, c.polarity), 1);
        EXPECT_EQ(Take(lfo, 8), c.values) << c.shape << " " << c.polarity;
        EXPECT_EQ(lfo.NextValue(), c.values[0]);  // wraps to the first entry
    }
}

TEST(Lfo, SineIsUnipolarFromItsPhase) {
    for (int polarity : {1, 2}) {
        CLfo lfo;
        ASSERT_EQ(lfo.Setup(1, 4410, CLfo::shapeSine, 0, polarity), 1);
        std::vector<double> v = Take(lfo, 4410);
        EXPECT_DOUBLE_EQ(v[0], 0.5);
        // 4410 / 4 is 1102 in whole numbers, so the expected angle uses 1102 and falls just short
        // of the peak.
        EXPECT_NEAR(v[4410 / 4], 0.5 + 0.5 * std::sin(2 * M_PI * 1102 / 4410), 1e-12);
        for (int i = 0; i < 4410; i += 97) EXPECT_NEAR(v[i], 0.5 + 0.5 * std::sin(2 * M_PI * i / 4410), 1e-9);
    }
    CLfo quarter;
    quarter.Setup(1, 400, CLfo::shapeSine, 0, 1);
    EXPECT_NEAR(Take(quarter, 101)[100], 1.0, 1e-12);
    CLfo shifted;
    // The phase is in radians: a quarter turn starts the sine at its peak.
    shifted.Setup(1, 400, CLfo::shapeSine, M_PI / 2, 1);
    EXPECT_NEAR(shifted.NextValue(), 1.0, 1e-15);
}

// The run-time generator's first values from seed 1 are fixed facts of that generator.
TEST(Lfo, RandomShapeFollowsTheThreadsGenerator) {
    std::vector<int> fresh;
    std::thread([&] {
        for (int i = 0; i < 5; ++i) fresh.push_back(CLfoRandom::Next());
    }).join();
    EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

    CLfoRandom::Seed(12345);
    const int first = CLfoRandom::Next();
    CLfoRandom::Seed(12345);
    EXPECT_EQ(CLfoRandom::Next(), first);

    // Set up on one thread, stepped on another: values come from the stepping thread.
    CLfo uni, bi;
    // The seeding above touches this thread only, so it has no effect on the values drawn below.
    ASSERT_EQ(uni.Setup(1, 100, CLfo::shapeRandom, 0, 1), 1);
    ASSERT_EQ(bi.Setup(1, 100, CLfo::shapeRandom, 0, 2), 1);
    EXPECT_EQ(uni.m_table, nullptr);
    std::vector<double> got;
    std::thread([&] {
        got.push_back(uni.NextValue());
        got.push_back(bi.NextValue());
    }).join();
    // A draw r becomes r / 32767 for polarity 1 and r x 2 / 32767 - 1 for polarity 2, so 18467
    // gives about 0.127.
    EXPECT_DOUBLE_EQ(got[0], 41.0 / 32767.0);
    EXPECT_DOUBLE_EQ(got[1], 18467.0 * (2.0 / 32767.0) - 1.0);
}

// Stored form: shape, frequency, table rate, polarity, phase; the table is not stored.
TEST(Lfo, SerializesItsSettings) {
    const std::vector<uint8_t> golden = {
        0xFF, 0xFF, 0x01, 0x00, 0x04, 0x00, 'C', 'L', 'f', 'o',
        0x02, 0x00, 0x00, 0x00,                          // triangle
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0 Hz
        0x00, 0x00, 0x00, 0x00, 0x00, 0x39, 0xB1, 0x40,  // 4409.0
        0x02, 0x00, 0x00, 0x00,                          // bipolar
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,  // phase 0.5
    };
    CLfo lfo;
    ASSERT_EQ(lfo.Setup(1.0, 4409.0, CLfo::shapeTriangle, 0.5, CLfo::bipolar), 1);
    MemoryStream out;
    {
        Archive ar(out, Archive::Storing);
        // Stored through the base pointer, so the class name goes ahead of the settings and
        // loading can create the right object from it.
        ar << static_cast<const SerialObject*>(&lfo);
        ar.Close();
    }
    EXPECT_EQ(out.Data(), golden);

    MemoryStream in(golden);
    Archive ar(in, Archive::Loading);
    CLfo* loaded = nullptr;
    ar >> loaded;
    // Takes ownership before the assertion, which would otherwise leave the test without freeing
    // the object.
    std::unique_ptr<CLfo> owner(loaded);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->m_shape, 2);
    EXPECT_EQ(loaded->m_frequency, 1.0);
    EXPECT_EQ(loaded->m_tableRate, 4409.0);
    EXPECT_EQ(loaded->m_polarity, 2);
    EXPECT_EQ(loaded->m_phase, 0.5);
    EXPECT_EQ(loaded->m_table, nullptr);
    EXPECT_EQ(loaded->NextValue(), 0.0);  // needs a Setup before it sweeps
}
