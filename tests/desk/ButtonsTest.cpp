// The buttons: what each variant reports and when, with the controls' clock
// moved by hand; shapes and lamps; pixel probes of the faces.
#include "ControlFixture.h"

#include "desk/SkinConfig.h"
#include "desk/controls/BarButton.h"
#include "desk/controls/BlinkButton.h"
#include "desk/controls/DualButton.h"
#include "desk/controls/PlusMinusButtons.h"
#include "desk/controls/RepeatButton.h"
#include "desk/controls/ShapeToggleButton.h"
#include "desk/controls/StateButton.h"
#include "desk/controls/StepButton.h"
#include "desk/controls/TriggerButton.h"

#include <QImage>

using ButtonTest = ControlTest;

namespace {
const QPoint kAt(5, 5);
}

TEST_F(ButtonTest, EachVariantReportsItsCodes)
{
    CBarButton bar;
    CBlinkButton blink;
    CStateButton state;
    CTriggerButton trigger;
    CDualButton dual(7);
    struct Case {
        const char* what;
        CSkinButton* button;
        std::vector<int> click;       // press and release
        std::vector<int> doubleClick; // press, release, double click, release
    };
    const Case cases[] = {
        {"bar", &bar, {0, 2}, {0, 2, 0, 2}},
        {"blink", &blink, {0, 2}, {0, 2, 1, 2}},
        {"state", &state, {0, 2}, {0, 2, 2}},
        {"trigger", &trigger, {0}, {0, 1}},
        {"dual", &dual, {0, 2}, {0, 2, 1, 2}},
    };
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.button->Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, id++), 1);
        m_owner.reports.clear();
        Press(c.button, kAt);
        EXPECT_EQ(c.button->IsPushedLook(), c.button == &state ? 0 : 1); // the state button's look is its owner's
        EXPECT_EQ(c.button->GetValue(), 0);                              // a press is not the state
        Release(c.button, kAt);
        EXPECT_EQ(m_owner.Values(SKN_BUTTON), c.click);
        m_owner.reports.clear();
        DoubleClick(c.button, kAt);
        EXPECT_EQ(m_owner.Values(SKN_BUTTON), c.doubleClick); // a double click is never a press too
        EXPECT_EQ(c.button->IsPushedLook(), 0); // every release lets the look go
    }
    // The dual button's right button: 3 and 5, and its number as caption.
    m_owner.reports.clear();
    Press(&dual, kAt, Qt::RightButton);
    Release(&dual, kAt, Qt::RightButton);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{3, 5}));
    EXPECT_EQ(dual.GetCaption(), QStringLiteral("7"));
}

TEST_F(ButtonTest, RepeatButtonAcceleratesFrom400To6400)
{
    CRepeatButton fwd;
    fwd.SetRepeat(2000, 400, 4, 5000);
    ASSERT_EQ(fwd.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 17), 1);
    Press(&fwd, kAt);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CRepeatButton::kPressed, 400}));
    m_owner.reports.clear();
    // Timer 0 every 250 ms reports; timer 1 every 2 s multiplies until the limit.
    fwd.OnTimer(0);
    fwd.OnTimer(1); // 2 s
    fwd.OnTimer(0);
    fwd.OnTimer(1); // 4 s
    fwd.OnTimer(0);
    fwd.OnTimer(1); // 6 s: at the limit it reports
    fwd.OnTimer(0);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{400, 1600, 6400, 6400, 6400}));
    m_owner.reports.clear();
    Release(&fwd, kAt);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CRepeatButton::kReleased}));
    m_owner.reports.clear();
    Mouse(&fwd, QEvent::MouseButtonDblClick, kAt);
    fwd.OnTimer(0); // the double click stops the repeats
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CRepeatButton::kDoubleClick}));

    CRepeatButton plain; // without a start value only the press is reported
    plain.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 18);
    m_owner.reports.clear();
    Press(&plain, kAt);
    Release(&plain, kAt);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CRepeatButton::kPressed}));
}

TEST_F(ButtonTest, StepPairRepeatsFromTheFifthTickAndDoubleClicksBySign)
{
    CPlusMinusButtons pair(100, nullptr);
    pair.SetOptions(0);
    ASSERT_EQ(pair.Create(kSkinChildVisible, QRect(0, 0, 40, 20), &m_owner, 39), 1);
    // No skin: the halves show "-" and "+".
    EXPECT_EQ(pair.GetMinus().GetCaption(), QStringLiteral("-"));
    EXPECT_EQ(pair.GetPlus().geometry(), QRect(20, 0, 20, 20));
    CStepButton& plus = pair.GetPlus();
    Press(&plus, kAt);
    for (int tick = 1; tick <= 6; ++tick)
        plus.OnTimer(0);
    Release(&plus, kAt);
    // Press, the step, nothing for four ticks, then a step at ticks 5 and 6; all with the pair's id.
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CStepButton::kPressed, 1, 1, 1, CStepButton::kReleased}));
    for (const auto& [m, id, v] : m_owner.reports)
        EXPECT_EQ(id, 39);
    m_owner.reports.clear();
    Mouse(&pair.GetMinus(), QEvent::MouseButtonDblClick, kAt);
    Mouse(&plus, QEvent::MouseButtonDblClick, kAt);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), (std::vector<int>{CStepButton::kDoubleDown, CStepButton::kDoubleUp}));

    // With option 0x10 and the skin's track pictures the halves show pictures, stacked with bit 0.
    CSkinConfig skin;
    skin.ReadBitmapDefs();
    skin.LoadSkinBitmaps(1.0);
    CPlusMinusButtons track(200, &skin);
    track.SetOptions(0x11);
    ASSERT_EQ(track.Create(kSkinChildVisible, QRect(0, 0, 20, 40), &m_owner, 64), 1);
    EXPECT_TRUE(track.GetMinus().HasPictures());
    EXPECT_EQ(track.GetPlus().geometry(), QRect(0, 20, 20, 20));
}

TEST_F(ButtonTest, BlinkingFlipsTheLookAndStopsNormal)
{
    CBlinkButton cue;
    cue.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 10);
    cue.StartBlink();
    EXPECT_TRUE(cue.IsBlinking());
    cue.OnTimer(0);
    EXPECT_TRUE(cue.IsLit());
    cue.OnTimer(0);
    EXPECT_FALSE(cue.IsLit());
    cue.OnTimer(0);
    cue.StopBlink();
    EXPECT_FALSE(cue.IsLit());
    EXPECT_EQ(cue.GetValue(), 0); // blinking leaves the owner's state alone
    EXPECT_TRUE(m_owner.reports.empty()); // blinking reports nothing

    CShapeButton lamp;
    lamp.Create(kSkinChildVisible, QRect(0, 0, 20, 20), &m_owner, 8);
    lamp.SetValue(1);
    lamp.StartBlink();
    lamp.OnTimer(0);
    lamp.OnTimer(0);
    lamp.StopBlink();
    EXPECT_EQ(lamp.GetValue(), 1); // back to the state it had
    lamp.StartBlink();
    lamp.StopBlinkOff();
    EXPECT_EQ(lamp.GetValue(), 0);
}

TEST_F(ButtonTest, ShapeTogglesAndLamps)
{
    struct Case {
        const char* what;
        int options;
        QPoint at;
        int before, after;
    };
    const Case cases[] = {
        {"rectangle flips", 1, QPoint(3, 3), 0, 1},
        {"ellipse flips back", 2, QPoint(3, 3), 1, 0},
        {"lamp: right half turns on", 3, QPoint(15, 5), 0, 1},
        {"lamp: left half turns off", 3, QPoint(4, 5), 1, 0},
        {"lamp: the middle changes nothing", 3, QPoint(10, 5), 0, 0},
        {"lamp: right half on an on lamp", 3, QPoint(15, 5), 1, 1},
        {"upright lamp: upper half on", 0x13, QPoint(5, 3), 0, 1},
        {"upright lamp: lower half off", 0x13, QPoint(5, 8), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CShapeToggleButton button;
        button.SetOptions(c.options);
        ASSERT_EQ(button.Create(kSkinChildVisible, QRect(0, 0, 20, 10), &m_owner, 3), 1);
        button.SetValue(c.before);
        m_owner.reports.clear();
        Press(&button, c.at);
        EXPECT_EQ(button.GetValue(), c.after);
        EXPECT_EQ(m_owner.Values(SKN_SWITCH), c.after == c.before ? std::vector<int>{} : std::vector<int>{c.after});
    }
    // Read-only lamps ignore clicks and Space; Space flips any other shape.
    CShapeToggleButton state;
    state.SetOptions(3);
    state.Create(kSkinChildVisible, QRect(0, 0, 20, 10), &m_owner, 8);
    state.SetReadOnly(1);
    Press(&state, QPoint(15, 5));
    Key(&state, Qt::Key_Space);
    EXPECT_EQ(state.GetValue(), 0);
    state.SetReadOnly(0);
    Key(&state, Qt::Key_Space);
    EXPECT_EQ(state.GetValue(), 1);
    // A shape button with the message flag sends its report as a window message.
    CShapeButton update;
    update.SetMessageFlag(1);
    update.Create(kSkinChildVisible, QRect(0, 0, 11, 11), &m_owner, 6);
    m_owner.reports.clear();
    Press(&update, kAt);
    EXPECT_TRUE(m_owner.reports.empty());
    EXPECT_EQ(m_owner.messages, (std::vector<Report>{{SKN_SWITCH, 6, 1}}));
}

TEST_F(ButtonTest, TwoPartLampHalvesShowItsState)
{
    CShapeToggleButton lamp;
    lamp.SetOptions(3);
    lamp.SetColors(0xFFFFFF, 0x0000FF /* red */, 0x00FF00 /* green */);
    lamp.Create(kSkinChildVisible, QRect(0, 0, 20, 10), &m_owner, 4);
    lamp.SetValue(1);
    QImage on = lamp.grab().toImage();
    EXPECT_EQ(on.pixelColor(15, 5), QColor(0, 255, 0)); // on: the right half in the other colour
    EXPECT_EQ(on.pixelColor(4, 5), QColor(255, 0, 0));
    lamp.SetValue(0);
    QImage off = lamp.grab().toImage();
    EXPECT_EQ(off.pixelColor(15, 5), QColor(255, 0, 0));
    EXPECT_EQ(off.pixelColor(4, 5), QColor(0, 255, 0));
}

TEST_F(ButtonTest, LitPressedAndHoveredFacesLookDifferent)
{
    CTriggerButton add;
    add.SetColors(0xFFFFFF, 46 | 51 << 8 | 64 << 16, -1);
    add.SetCaption(QStringLiteral("ADD"));
    add.Create(kSkinChildVisible, QRect(0, 0, 40, 20), &m_owner, 15);
    m_owner.show();
    const auto face = [&add] { return add.grab().toImage().pixelColor(6, 14); };
    const QColor normal = face();
    Press(&add, kAt); // the trigger keeps its pushed look until released
    const QColor pushed = face();
    EXPECT_LT(pushed.lightness(), normal.lightness());
    Release(&add, kAt);
    EXPECT_EQ(face(), normal);
    // Lit in the state colour, far lighter than off, whatever the hue; a press still shows on it.
    add.SetStateColour(QColor(0xF0, 0x48, 0x4A));
    add.SetValue(1);
    const QColor lit = face();
    EXPECT_EQ(lit, QColor(0xF0, 0x48, 0x4A));
    EXPECT_GT(lit.lightness() - normal.lightness(), 60);
    Press(&add, kAt);
    EXPECT_LT(face().lightness(), lit.lightness());
    EXPECT_GT(face().lightness(), normal.lightness());
    Release(&add, kAt);
    EXPECT_EQ(add.GetValue(), 1); // a click is not the state
    add.SetValue(0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), add.mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(&add, &enter);
    const QColor hovered = face();
    EXPECT_GT(hovered.lightness(), normal.lightness());
    EXPECT_LT(hovered.lightness(), lit.lightness() - 40);
    // Space works the button from the keyboard; its own repeats do nothing.
    m_owner.reports.clear();
    Key(&add, Qt::Key_Space);
    Key(&add, Qt::Key_Space, true);
    EXPECT_EQ(m_owner.Values(SKN_BUTTON), std::vector<int>{0});
}
