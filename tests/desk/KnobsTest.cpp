// The knobs: drag, keys (clamped) and wheel (refused past the ends), the
// double click to the middle; the jog wheel from mouse, keys and wheel; the
// output selector.
#include "ControlFixture.h"

#include "desk/controls/JogWheel.h"
#include "desk/controls/LabelKnob.h"

#include <cmath>
#include <numbers>

using KnobTest = ControlTest;

TEST_F(KnobTest, KnobByMouseKeysWheelAndDoubleClick)
{
    CSkinKnob gain(1);
    gain.m_maximum = 40;
    gain.SetValue(20);
    gain.m_wheelFactor = 1.0 / 120;
    ASSERT_EQ(gain.Create(kSkinChildVisible, QRect(0, 0, 44, 44), &m_owner, 20), 1);
    Press(&gain, QPoint(36, 22)); // straight right: three quarters
    EXPECT_EQ(gain.GetValue(), 30);
    Move(&gain, QPoint(22, 8)); // straight up: the middle
    Release(&gain, QPoint(22, 8));
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{30, 20}));
    m_owner.reports.clear();
    const struct { int key, after; } keys[] = {{0x21, 26}, {0x23, 40}, {0x26, 40}, {0x24, 0}, {0x25, 0}, {0x28, 0}, {0x27, 1}, {0x6F, 20}};
    for (const auto& k : keys) {
        gain.OnKey(k.key);
        EXPECT_EQ(gain.GetValue(), k.after) << k.key;
    }
    const QPoint inside = gain.mapToGlobal(QPoint(2, 2));
    gain.SetValue(40);
    EXPECT_EQ(gain.OnWheel(0, 120, inside), 0); // past the end: refused
    EXPECT_EQ(gain.OnWheel(0, -120, inside), 1);
    EXPECT_EQ(gain.GetValue(), 39);
    gain.SetValue(50); // outside the range: nothing
    EXPECT_EQ(gain.GetValue(), 39);
    Mouse(&gain, QEvent::MouseButtonDblClick, QPoint(3, 3));
    EXPECT_EQ(gain.GetValue(), 20);
    EXPECT_DOUBLE_EQ(gain.GetIndicatorAngle(), std::numbers::pi / 2);
}

TEST_F(KnobTest, JogFromTheMouse)
{
    CJogWheel jog(1);
    jog.SetJogRange(2000);
    ASSERT_EQ(jog.Create(kSkinChildVisible, QRect(0, 0, 96, 96), &m_owner, 36), 1);
    EXPECT_TRUE(jog.AtRest());
    Press(&jog, QPoint(48, 10)); // a touch at the top: no amount
    EXPECT_EQ(m_owner.Values(SKN_VALUE), std::vector<int>{CJogWheel::kTouched});
    Release(&jog, QPoint(48, 10));
    m_owner.reports.clear();
    Press(&jog, QPoint(90, 48)); // a quarter turn clockwise from the top
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{CJogWheel::kTouched, 1000}));
    m_owner.reports.clear();
    // A steady turn of one revolution a second, sampled past 60 ms.
    const auto at = [](double a) {
        return QPoint(48 + static_cast<int>(std::lround(40 * std::cos(a))), 48 - static_cast<int>(std::lround(40 * std::sin(a))));
    };
    double angle = 0;
    for (int i = 0; i < 6; ++i) {
        Advance(100);
        angle -= 2 * std::numbers::pi / 10;
        Move(&jog, at(angle));
    }
    const std::vector<int> values = m_owner.Values(SKN_VALUE);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 400, 10);
    m_owner.reports.clear();
    Move(&jog, at(angle - 0.3)); // within 60 ms: the dot moves, nothing reported
    EXPECT_TRUE(m_owner.reports.empty());
    Release(&jog, at(angle));
    EXPECT_EQ(m_owner.Values(SKN_VALUE), std::vector<int>{0});
    EXPECT_TRUE(jog.AtRest());
}

TEST_F(KnobTest, JogFromKeysAndWheel)
{
    CJogWheel jog(1);
    jog.SetJogRange(2000);
    jog.SetKeyForwarding(1);
    jog.Create(kSkinChildVisible, QRect(0, 0, 96, 96), &m_owner, 36);
    Key(&jog, Qt::Key_Right); // the first key only touches
    Advance(61);
    Key(&jog, Qt::Key_Right, true);
    Advance(30);
    Key(&jog, Qt::Key_Right, true); // within 60 ms: not taken
    Advance(40);
    KeyUp(&jog, Qt::Key_Right, true); // a repeat's release does not let go
    Key(&jog, Qt::Key_PageUp, true);
    KeyUp(&jog, Qt::Key_PageUp);
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{CJogWheel::kTouched, 125, -250, 0}));
    // Its keys never reach the strip, not even the repeat it did not take; others do.
    Key(&jog, Qt::Key_A);
    EXPECT_EQ(m_owner.keys, (std::vector<unsigned>{0x41}));
    m_owner.reports.clear();
    // A notch forward turns the dot a twentieth counter-clockwise and reports -scale/20;
    // 800 ms after the last step the wheel lets go.
    EXPECT_TRUE(Wheel(&jog, 120));
    EXPECT_NEAR(jog.GetAngle(), std::numbers::pi / 2 + std::numbers::pi / 20, 1e-9);
    EXPECT_TRUE(Wheel(&jog, -120));
    jog.OnTimer();
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{-100, 100, 0}));
    EXPECT_TRUE(jog.AtRest());
}

TEST_F(KnobTest, OutputSelectorTakesEnabledPositionsOnly)
{
    CLabelKnob out;
    ASSERT_EQ(out.Create(kSkinChildVisible, QRect(0, 0, 56, 56), &m_owner, 21), 1);
    out.SetRange(1, 2);
    const auto position = [](int degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return QPoint(28 + static_cast<int>(std::lround(20 * std::cos(a))), 28 - static_cast<int>(std::lround(20 * std::sin(a))));
    };
    EXPECT_EQ(out.PositionAt(position(120)), 2);
    EXPECT_EQ(out.PositionAt(position(95)), 0); // not within 10 degrees of any
    Press(&out, position(120));
    EXPECT_EQ(out.GetValue(), 1);
    Press(&out, position(60)); // position 3 is not enabled
    out.SetValue(3);
    EXPECT_EQ(out.GetValue(), 1);
    Key(&out, Qt::Key_Left);
    EXPECT_EQ(out.GetValue(), 0);
    EXPECT_EQ(m_owner.Values(SKN_VALUE), (std::vector<int>{1, 0}));
}
