// The level meter: its modes by click, the frame meter's posted report, lit
// segments where the level says, the peak's drop, the scope's scroll, the
// frame cells, the needles' fall-back and the six bands on real band filters.
#include "ControlFixture.h"

#include "audio/MeterBandFilters.h"
#include "desk/controls/LevelMeter.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QImage>

#include <cmath>
#include <numbers>

using MeterTest = ControlTest;

namespace {

// 256 frames of a stereo sine, continuing from a sample count.
CMeterSamples Sine(double hz, int& sample, double amplitude = 12000)
{
    CMeterSamples s;
    s.frames = CMeterSamples::kFrames;
    for (int f = 0; f < s.frames; ++f, ++sample) {
        const auto v = static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * sample / 44100.0));
        s.samples[2 * f] = s.samples[2 * f + 1] = v;
    }
    return s;
}

} // namespace

TEST_F(MeterTest, ClicksCycleTheFirstSixModesAndTheFrameMeterPostsItsRelease)
{
    CLevelMeter meter;
    ASSERT_EQ(meter.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &m_owner, 2), 1);
    std::vector<int> modes;
    for (int i = 0; i < 7; ++i) {
        Press(&meter, QPoint(5, 5));
        Release(&meter, QPoint(5, 5));
        modes.push_back(meter.GetMode());
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_TRUE(m_owner.messages.empty());

    meter.SetFrame(2000, 176400, 120.0f); // switches to the frame display
    ASSERT_EQ(meter.GetMode(), CLevelMeter::FrameCells);
    Press(&meter, QPoint(5, 5));
    EXPECT_EQ(meter.GetMode(), CLevelMeter::FrameCells); // no mode change
    Release(&meter, QPoint(5, 5));
    EXPECT_TRUE(m_owner.messages.empty()); // posted: after the call
    QCoreApplication::processEvents();
    EXPECT_EQ(m_owner.messages, (std::vector<Report>{{SKN_FRAMEMETER, 2, 0}}));
}

TEST_F(MeterTest, SegmentsLightToTheLevelAndThePeakDrops)
{
    CLevelMeter meter;
    meter.SetColors(0x808080, 0x000000, 0);
    meter.SelectMode(CLevelMeter::PeakBar);
    meter.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &m_owner, 2);
    const int count = meter.GetSegmentCount();
    EXPECT_EQ(count, 35);
    EXPECT_EQ(meter.GetAmberStart(), 22);
    EXPECT_EQ(meter.GetRedStart(), 29);
    meter.ShowLevel(24576, 0, nullptr, 0); // the 0th update drops the peak at once
    EXPECT_EQ(meter.GetBarLevel(0), count - 1);
    EXPECT_EQ(meter.GetPeak(0), 0);
    meter.ShowLevel(24576, 0, nullptr, 0);
    EXPECT_EQ(meter.GetPeak(0), count - 1);
    meter.ShowLevel(8000, 0, nullptr, 0);
    EXPECT_EQ(meter.GetBarLevel(0), 11);
    EXPECT_EQ(meter.GetPeak(0), count - 1); // held
    const QImage face = meter.grab().toImage();
    const auto lightness = [&](int i) { return face.pixelColor(meter.SegmentRect(i, 0).center()).lightness(); };
    EXPECT_GT(lightness(5), lightness(15) + 60); // lit green against unlit green
    EXPECT_GT(lightness(15), 0);                  // unlit, never black
    EXPECT_GT(face.pixelColor(meter.SegmentRect(count - 1, 0).topLeft()).red(), 200); // the red peak mark
    for (int u = 3; u <= 100; ++u) // updates 3 to 100
        meter.ShowLevel(8000, 0, nullptr, 0);
    EXPECT_EQ(meter.GetPeak(0), 0); // the 100th update drops it though the level stays
}

TEST_F(MeterTest, ScopeScrollsAndLampsAndFrameCells)
{
    CLevelMeter scope;
    scope.SelectMode(CLevelMeter::Scope);
    scope.Create(kSkinChildVisible, QRect(0, 0, 240, 20), &m_owner, 2); // capacity 100
    for (int i = 0; i < 100; ++i)
        scope.ShowLevel(i == 0 ? 32768 : 0, 0, nullptr, 0);
    EXPECT_EQ(scope.GetScopePoints().front(), 0);
    scope.ShowLevel(-32768, 0, nullptr, 0); // the 101st point moves the trace left
    EXPECT_EQ(scope.GetScopePoints().size(), 100u);
    EXPECT_EQ(scope.GetScopePoints().front(), 10);
    EXPECT_EQ(scope.GetScopePoints().back(), 20);

    CLevelMeter lamps;
    lamps.SelectMode(CLevelMeter::Lamps);
    lamps.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &m_owner, 2);
    lamps.ShowLevel(7000, 2000, nullptr, 0);
    EXPECT_EQ((std::vector<bool>{lamps.IsLampLit(0), lamps.IsLampLit(1), lamps.IsLampLit(2), lamps.IsLampLit(3), lamps.IsLampLit(4)}),
              (std::vector<bool>{true, true, false, true, false}));
    lamps.ShowLevel(13000, 3500, nullptr, 0); // over 12000 the third needs 19000
    EXPECT_FALSE(lamps.IsLampLit(2));
    EXPECT_TRUE(lamps.IsLampLit(4));

    CLevelMeter frame;
    frame.Create(kSkinChildVisible, QRect(0, 0, 140, 20), &m_owner, 2);
    frame.SetFrame(1000, 9000, 120.0f); // 9 cells
    ASSERT_EQ(frame.GetFrameCellCount(), 9);
    frame.ShowLevel(5000, 1, nullptr, 0); // cell 5 forwards
    EXPECT_TRUE(frame.IsFrameCellLit(1) && frame.IsFrameCellLit(5) && !frame.IsFrameCellLit(6));
    frame.ShowLevel(2000, -1, nullptr, 0); // backwards to cell 2
    EXPECT_TRUE(frame.IsFrameCellLit(2) && !frame.IsFrameCellLit(3));
    frame.SetFrame(150, 1000, 120.0f); // one cell: the row blinks
    EXPECT_EQ(frame.GetFrameCellCount(), 1);
    frame.ShowLevel(500, 1, nullptr, 0);
    const QColor first = frame.grab().toImage().pixelColor(70, 17);
    frame.ShowLevel(500, 1, nullptr, 0);
    EXPECT_NE(frame.grab().toImage().pixelColor(70, 17), first);
}

TEST_F(MeterTest, NeedlesNeedAPictureAndSinkWhenTheFeedStops)
{
    CLevelMeter bare;
    bare.SetColors(0, 0x102030, 0xFFFFFF);
    bare.SelectMode(CLevelMeter::Needles);
    bare.Create(kSkinChildVisible, QRect(0, 0, 80, 30), &m_owner, 2);
    int t = 0;
    const CMeterSamples loud = Sine(440, t, 30000);
    bare.ShowLevel(0, 0, &loud, 0);
    const QImage face = bare.grab().toImage();
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            ASSERT_EQ(face.pixelColor(x, y), QColor(0x30, 0x20, 0x10)) << x << "," << y; // the face alone

    CLevelMeter dial;
    const CSkinBitmap picture = [] { CSkinBitmap b; b.SetImage(BuiltInPicture(391)); return b; }();
    dial.SetBitmaps(&picture, nullptr, 16, 16);
    dial.SelectMode(CLevelMeter::Needles);
    dial.Create(kSkinChildVisible, QRect(0, 0, 80, 30), &m_owner, 2);
    EXPECT_EQ(dial.GetNeedleMeans(), std::make_pair(0, 0)); // ten zeros at first: the needles rise slowly
    for (int i = 0; i < 10; ++i) {
        const CMeterSamples s = Sine(440, t, 30000);
        dial.ShowLevel(0, 0, &s, 0);
    }
    EXPECT_GT(dial.GetNeedleMeans().first, 30000);
    dial.ShowLevel(0, 0, nullptr, 0); // the feed stops
    for (int tick = 0; tick < 12; ++tick)
        dial.OnTimer(0);
    EXPECT_EQ(dial.GetNeedleMeans(), std::make_pair(0, 0));
}

TEST_F(MeterTest, BandsFollowTheFrequency)
{
    DesignMeterBandFilters();
    const auto bands = [&](double hz) {
        CLevelMeter meter;
        meter.SelectMode(CLevelMeter::Bands);
        meter.Create(kSkinChildVisible, QRect(0, 0, 140, 40), &m_owner, 2);
        int t = 0;
        for (int i = 0; i < 40; ++i) { // the filters settle over a few updates
            const CMeterSamples s = Sine(hz, t);
            meter.ShowLevel(0, 0, &s, 0);
        }
        std::vector<int> levels;
        for (int b = 0; b < 6; ++b)
            levels.push_back(meter.GetBarLevel(b));
        return levels;
    };
    const std::vector<int> low = bands(100);
    const std::vector<int> high = bands(5000);
    EXPECT_GT(low[1], low[5]);
    EXPECT_GT(low[0] + low[1], low[4] + low[5]);
    EXPECT_GT(high[5], high[1]);
    EXPECT_GT(high[4] + high[5], high[0] + high[1]);
    // Without samples (or not 16-bit) every band goes dark.
    CLevelMeter meter;
    meter.SelectMode(CLevelMeter::Bands);
    meter.Create(kSkinChildVisible, QRect(0, 0, 140, 40), &m_owner, 2);
    CMeterSamples eight;
    eight.bits = 8;
    eight.frames = 256;
    meter.ShowLevel(0, 0, &eight, 0);
    EXPECT_EQ(meter.GetBarLevel(3), 0);
}
