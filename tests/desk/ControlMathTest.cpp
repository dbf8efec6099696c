// The controls' arithmetic without pixels: fader layout and value/pixel both
// ways, the knob's angle law and its inverse, jog amounts, meter segments and
// zones, digit cells, tempo taps.
#include "desk/controls/DigitLayout.h"
#include "desk/controls/KnobGeometry.h"
#include "desk/controls/MeterScale.h"
#include "desk/controls/SliderGeometry.h"
#include "desk/controls/TapTempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

TEST(SliderGeometry, LayoutAndValuesBothWays)
{
    struct Case {
        const char* what;
        int w, h, options, bmpW, bmpH, min, max;
        SkinRect track;
        double trackLength;
        int tickLength;
    };
    const Case cases[] = {
        // VOL: vertical line track, bitmap thumb 28 x 12.
        {"vertical line", 40, 110, 0x11, 28, 12, -450, 0, {19, 8, 21, 102}, 94, 20},
        // PAN: horizontal line, 12 px thumb: 112 - 2 - 6 - 8 = 96 long, 96 mod 5 = 1 leaves it (1/2 = 0).
        {"horizontal line", 112, 20, 0x20, 12, 16, -400, 400, {8, 9, 104, 11}, 96, 6},
        // 101 - 2 - 5 - 7 = 87 long, 87 mod 5 = 2: a pixel off at each end.
        {"horizontal trim", 101, 20, 0x00, 10, 10, 0, 100, {8, 9, 93, 11}, 85, 10},
        // A variable channel, vectorized thumb: channel 2 x (w / 10) wide.
        {"vertical channel", 24, 96, 0x37, 0, 0, -100, 100, {10, 5, 14, 91}, 86, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSliderGeometry g;
        g.minimum = c.min, g.maximum = c.max;
        g.Layout(c.w, c.h, c.options, c.bmpW, c.bmpH);
        EXPECT_EQ(g.track, c.track);
        EXPECT_EQ(g.trackLength, c.trackLength);
        EXPECT_EQ(g.tickLength, c.tickLength);
        // Ends map to the track's ends both ways.
        const bool vertical = c.options & 1;
        EXPECT_EQ(g.Position(c.min), vertical ? c.track.bottom : c.track.left);
        EXPECT_EQ(g.ValueAt(-50, 500), vertical ? c.min : c.min);
        EXPECT_EQ(g.ValueAt(500, -50), vertical ? c.max : c.max);
        // A value to a pixel and back never moves by more than a pixel's worth.
        for (int v = c.min; v <= c.max; v += (c.max - c.min) / 7) {
            const int p = g.Position(v);
            const int back = vertical ? g.ValueAt(0, p) : g.ValueAt(p, 0);
            EXPECT_LE(std::abs(back - v), std::ceil(g.valuePerPixel)) << v;
        }
    }
}

TEST(SliderGeometry, RatiosTruncationAndThumbs)
{
    CSliderGeometry g;
    g.minimum = 5, g.maximum = 5;
    g.Layout(20, 100, 0x01, 10, 10); // a range of 0: both ratios 1.0
    EXPECT_EQ(g.valuePerPixel, 1.0);
    EXPECT_EQ(g.pixelPerValue, 1.0);
    g.SetRange(0, 3); // 3 values over the track: positions are truncated
    EXPECT_EQ(g.Position(1), g.track.bottom - static_cast<int>(std::trunc(g.trackLength / 3)));
    const SkinRect thumb = g.ThumbRect(3);
    EXPECT_EQ(thumb.top, g.track.top - 5);
    EXPECT_EQ(thumb.Height(), 10);
    EXPECT_EQ(thumb.left, 5); // centred across: (20 - 10) / 2

    CSliderGeometry bar; // the position bar: a thumb of w / 20, never past the right edge
    bar.minimum = 0, bar.maximum = 100;
    bar.LayoutPercent(216, 12, 20);
    EXPECT_EQ(bar.thumbWidth, 10);
    EXPECT_EQ(bar.trackLength, 206);
    EXPECT_EQ(bar.ThumbRect(100).right, 216);
    EXPECT_EQ(bar.ThumbRect(0).left, 0);
    EXPECT_EQ(bar.ValueAt(103, 6), 50);
}

TEST(KnobGeometry, AngleLawAndItsInverse)
{
    const struct {
        double angle;
        int value;
    } law[] = {
        {kPi / 2, 100},          // up
        {0, 150},                // right
        {kPi, 50},               // left
        {4 * kPi / 3, 0},        // the start of the sweep
        {5 * kPi / 3, 200},      // its end
        {3 * kPi / 2 - 0.01, 0}, // in the gap, left of straight down
        {3 * kPi / 2 + 0.01, 200},
        {kPi / 4, 135},
    };
    for (const auto& c : law) {
        SCOPED_TRACE(c.angle);
        double snapped = 0;
        EXPECT_EQ(CKnobGeometry::KnobValueFromAngle(c.angle, 200, &snapped), c.value);
        // The inverse shows the value where the law reads it (the gap snaps to the ends).
        EXPECT_EQ(CKnobGeometry::KnobValueFromAngle(CKnobGeometry::AngleFromValue(c.value, 0, 200), 200), c.value);
    }
    double snapped = 0;
    CKnobGeometry::KnobValueFromAngle(3 * kPi / 2 - 0.01, 200, &snapped);
    EXPECT_DOUBLE_EQ(snapped, 4 * kPi / 3);
    EXPECT_EQ(CKnobGeometry::KnobValueFromAngle(1.0, 0), 0); // no range, no value
    EXPECT_DOUBLE_EQ(CKnobGeometry::AngleFromValue(20, 0, 40), kPi / 2);
    EXPECT_EQ(CKnobGeometry::PolarPoint(kPi / 2, 10), QPoint(0, -10));
    EXPECT_NEAR(CKnobGeometry::PointAngle(0, 10), 3 * kPi / 2, 1e-12);
}

TEST(KnobGeometry, JogAmounts)
{
    // A touch at the top while at rest moves nothing; a quarter turn clockwise half the scale.
    EXPECT_EQ(CKnobGeometry::JogAmountAtRest(kPi / 2, 2000), 0);
    EXPECT_EQ(CKnobGeometry::JogAmountAtRest(0, 2000), 1000);
    EXPECT_EQ(CKnobGeometry::JogAmountAtRest(kPi, 2000), -1000);
    EXPECT_EQ(CKnobGeometry::JogAmountAtRest(7 * kPi / 4, 2000), 1500); // past the seam on the right
    EXPECT_EQ(CKnobGeometry::JogAmountFrom(kPi, kPi / 2, 2000), -500);
    // One revolution a second clockwise is 2 half-turns a second: 400 over 0..2000.
    EXPECT_EQ(CKnobGeometry::JogValueOfSpeed(2.0, 0, 2000), 400);
    EXPECT_EQ(CKnobGeometry::JogValueOfSpeed(200.0, 0, 2000), 2000); // limited above
    EXPECT_EQ(CKnobGeometry::JogValueOfSpeed(-200.0, 0, 2000), -40000); // not below
}

TEST(MeterScale, SegmentsZonesAndLevels)
{
    EXPECT_EQ(CMeterScale::SegmentCount(138, 4, false), 35);
    EXPECT_EQ(CMeterScale::SegmentCount(20, 2, true), 9);
    const struct { int count; bool bands; int amber, red; } zones[] = {
        {35, false, 22, 29}, {100, false, 65, 85}, {9, true, 4, 6}, {100, true, 50, 75}};
    for (const auto& z : zones) {
        EXPECT_EQ(CMeterScale::AmberStart(z.count, z.bands), z.amber);
        EXPECT_EQ(CMeterScale::RedStart(z.count, z.bands), z.red);
        EXPECT_EQ(CMeterScale::Zone(z.red, z.count, z.bands), 2);
        EXPECT_EQ(CMeterScale::Zone(z.red - 1, z.count, z.bands), z.amber <= z.red - 1 ? 1 : 0);
    }
    // Three quarters of full scale lights all but the last segment; signs do not matter.
    EXPECT_EQ(CMeterScale::LevelToSegments(24576, 35, 32768), 34);
    EXPECT_EQ(CMeterScale::LevelToSegments(-32768, 35, 32768), 34);
    EXPECT_EQ(CMeterScale::LevelToSegments(0, 35, 32768), 0);
    EXPECT_EQ(CMeterScale::LevelToSegments(350, 35, 32768), 0);  // 0.498 + 0.49 < 1
    EXPECT_EQ(CMeterScale::LevelToSegments(360, 35, 32768), 1);
}

TEST(DigitLayout, CellsFromTheRightAndTextWidths)
{
    CDigitLayout layout;
    layout.Layout(QStringLiteral("00:00.0"), 10, 80);
    EXPECT_EQ(layout.CellCount(), 5);
    EXPECT_EQ(layout.SeparatorCount(), 2);
    // From the right edge (80 - 10 = 70): 0, '.' at 10 - 3, then 15, 25, ':' at 35 - 3, 40, 50.
    const int cells[5] = {70, 55, 45, 30, 20};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(layout.CellX(k), cells[k]) << k;
    EXPECT_EQ(layout.SeparatorX(0), 70 - 7);
    EXPECT_EQ(layout.SeparatorX(1), 70 - 32);
    EXPECT_EQ(layout.CellsOf(QStringLiteral("12:34.5")), QStringLiteral("54321"));
    EXPECT_EQ(layout.CellsOf(QStringLiteral("4.5")), QStringLiteral("54000"));
    EXPECT_EQ(layout.CellsOf(QStringLiteral("123:45:67.8")), QStringLiteral("87654")); // the cells it has
    // The counter's text: 7 full and 3 half cells.
    EXPECT_EQ(CDigitLayout::TextWidth(QStringLiteral("00:00:00.0"), QLatin1Char('0'), 10), 7 * 10 + 3 * 5);
}

TEST(TapTempo, TapsAverageAndRestart)
{
    CTapTempo taps;
    taps.SetBpm(100);
    std::uint32_t t = 100000;
    EXPECT_FALSE(taps.Tap(t)); // the first tap after a pause restarts with the tempo
    EXPECT_TRUE(taps.Tap(t += 500));
    EXPECT_NEAR(taps.GetBpm(), 110.0, 1e-9);
    EXPECT_TRUE(taps.Tap(t += 500));
    EXPECT_EQ(QString::asprintf("%3.1f", taps.GetBpm()), QStringLiteral("113.3"));
    // 150 and 1700 ms restart; 151 and 1699 count.
    const struct { std::uint32_t interval; bool counts; } bounds[] = {{150, false}, {151, true}, {1699, true}, {1700, false}};
    for (const auto& b : bounds) {
        const int before = taps.GetCount();
        EXPECT_EQ(taps.Tap(t += b.interval), b.counts) << b.interval;
        EXPECT_EQ(taps.GetCount(), b.counts ? std::min(before + 1, 60) : 1);
    }
    // Sixty taps at 120 after a restart at 60: the 61st pushes the 60 out of the mean.
    taps.SetBpm(60);
    for (int i = 0; i < 59; ++i)
        taps.Tap(t += 500);
    EXPECT_LT(taps.GetBpm(), 120.0);
    taps.Tap(t += 500);
    EXPECT_DOUBLE_EQ(taps.GetBpm(), 120.0);
    EXPECT_EQ(taps.GetCount(), 60);
}
