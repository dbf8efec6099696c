// The faders: clicks jump, drags are throttled, keys step by their table, the
// wheel never clamps; the pitch bend springs back; the position bar reports only
// at release. Values set by the program are never reported.
#include "ControlFixture.h"

#include "desk/controls/PercentSlider.h"
#include "desk/controls/PitchBendSlider.h"

#include <QImage>

using SliderTest = ControlTest;

TEST_F(SliderTest, MouseKeysAndWheel)
{
    CSkinSlider vol(-450, 0, 0, 10, 100);
    vol.SetOptions(0x13); // vertical, vectorized
    vol.SetKeyForwarding(1);
    ASSERT_EQ(vol.Create(kSkinChildVisible, QRect(0, 0, 40, 110), &m_owner, 24), 1);
    m_owner.show();
    m_owner.activateWindow();
    QApplication::setActiveWindow(&m_owner);
    const CSliderGeometry& g = vol.GetGeometry();
    Press(&vol, QPoint(20, g.track.bottom + 5)); // below the track: the minimum
    EXPECT_EQ(vol.GetValue(), -450);
    Move(&vol, QPoint(20, g.track.top));
    EXPECT_EQ(vol.GetValue(), 0);
    Advance(30);
    Move(&vol, QPoint(20, g.centreLine)); // within 30 ms of the last move taken: ignored
    EXPECT_EQ(vol.GetValue(), 0);
    Advance(1);
    Move(&vol, QPoint(20, g.track.bottom));
    EXPECT_EQ(vol.GetValue(), -450);
    Release(&vol, QPoint(20, g.track.bottom));
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{-450, 0, -450}));
    EXPECT_EQ(m_owner.highlights, std::vector<int>{0}); // taking the focus selects the strip

    m_owner.reports.clear();
    vol.SetValue(0);
    const struct { int key; int after; } keys[] = {
        {0x22, -100}, {0x21, 0}, {0x23, -450}, {0x26, -440}, {0x28, -450}, {0x24, 0}, {0x6F, -225}};
    for (const auto& k : keys) {
        EXPECT_EQ(vol.OnKey(k.key), 1);
        EXPECT_EQ(vol.GetValue(), k.after) << k.key;
    }
    EXPECT_EQ(vol.OnKey(0x20), 1); // not the fader's: forwarded to the strip
    EXPECT_EQ(m_owner.keys, std::vector<unsigned>{0x20});

    vol.SetValue(-10);
    m_owner.reports.clear();
    EXPECT_FALSE(Wheel(&vol, 120)); // +30 would leave the range: refused, not clamped
    EXPECT_EQ(vol.GetValue(), -10);
    EXPECT_TRUE(Wheel(&vol, -120));
    EXPECT_EQ(vol.GetValue(), -40);
    EXPECT_TRUE(Wheel(&vol, -60)); // half a notch waits for the other half
    EXPECT_EQ(vol.GetValue(), -40);
    EXPECT_TRUE(Wheel(&vol, -60));
    EXPECT_EQ(vol.GetValue(), -70);
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{-40, -70}));

    // The program's values: clamped, never reported.
    m_owner.reports.clear();
    vol.SetValue(50);
    EXPECT_EQ(vol.GetValue(), 0);
    vol.SetRange(10, 20);
    vol.Reset();
    EXPECT_EQ(vol.GetValue(), 10);
    EXPECT_TRUE(m_owner.reports.empty());

    CSkinSlider pan(-400, 400, 0, 20, 200); // horizontal: Page Up lowers, Home is the minimum
    pan.SetOptions(0x22);
    pan.Create(kSkinChildVisible, QRect(0, 0, 112, 20), &m_owner, 25);
    pan.OnKey(0x21);
    EXPECT_EQ(pan.GetValue(), -200);
    pan.OnKey(0x24);
    EXPECT_EQ(pan.GetValue(), -400);
}

TEST_F(SliderTest, TheThumbIsDrawnWhereTheValueIs)
{
    CSkinSlider fader(0, 100, 0, 1, 10);
    fader.SetOptions(0x03);
    fader.SetColors(0x000000, 0x404040, 0xFFFFFF); // track black, back grey, thumb white
    fader.Create(kSkinChildVisible, QRect(0, 0, 20, 100), &m_owner, 1);
    const auto thumbRow = [&](const QImage& img) {
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(10, y) == QColor(255, 255, 255).darker(100) && img.pixelColor(10, y + 2) == QColor(255, 255, 255))
                return y;
        return -1;
    };
    const int bottom = thumbRow(fader.grab().toImage());
    fader.SetValue(100);
    const int top = thumbRow(fader.grab().toImage());
    ASSERT_GE(bottom, 0);
    ASSERT_GE(top, 0);
    EXPECT_GT(bottom, 70);
    EXPECT_LT(top, 10);
}

TEST_F(SliderTest, PitchBendSpringsBack)
{
    CPitchBendSlider bend(-100, 100, 0, 1, 10, 1);
    bend.SetOptions(0x37);
    ASSERT_EQ(bend.Create(kSkinChildVisible, QRect(0, 0, 24, 96), &m_owner, 37), 1);
    EXPECT_EQ(bend.GetReturnValue(), 0); // before any press
    const CSliderGeometry& g = bend.GetGeometry();
    Press(&bend, QPoint(12, g.track.top));
    Release(&bend, QPoint(12, g.track.top));
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{100, 0})); // once on press, once back
    m_owner.reports.clear();
    // A held arrow bends step by step; the X11 repeats' releases do not let go.
    Key(&bend, Qt::Key_Up);
    KeyUp(&bend, Qt::Key_Up, true);
    Key(&bend, Qt::Key_Up, true);
    KeyUp(&bend, Qt::Key_Up, true);
    Key(&bend, Qt::Key_Up, true);
    EXPECT_EQ(bend.GetValue(), 3);
    KeyUp(&bend, Qt::Key_Up);
    EXPECT_EQ(bend.GetValue(), 0);
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{1, 2, 3, 0}));
    // Other keys are never passed on; the wheel is swallowed.
    bend.SetKeyForwarding(1);
    EXPECT_EQ(bend.OnKey(0x20), 0);
    EXPECT_TRUE(m_owner.keys.empty());
    EXPECT_EQ(bend.OnWheel(0, 120, bend.mapToGlobal(QPoint(1, 1))), 1);
    EXPECT_EQ(bend.GetValue(), 0);
}

TEST_F(SliderTest, ThePositionBarReportsOnlyAtRelease)
{
    CPercentSlider bar(0, 100, 0, 1, 10, 20);
    ASSERT_EQ(bar.Create(kSkinChildVisible, QRect(0, 0, 216, 12), &m_owner, 35), 1);
    Press(&bar, QPoint(103, 6));
    EXPECT_EQ(bar.GetValue(), 50);
    bar.SetValue(10); // the playing media's position loses to the hand
    EXPECT_EQ(bar.GetValue(), 50);
    Move(&bar, QPoint(206, 6));
    EXPECT_EQ(bar.GetValue(), 100);
    EXPECT_TRUE(m_owner.Values(SKN_VALUE).empty());
    Release(&bar, QPoint(155, 6));
    EXPECT_EQ(m_owner.Values(SKN_VALUE), std::vector<int>{75});
    bar.SetValue(10);
    EXPECT_EQ(bar.GetValue(), 10);
}
