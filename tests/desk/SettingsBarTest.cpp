// The settings bar: the settings shown in their units, spins that step inside
// their ranges (the move and jog spins faster the longer they are held), the
// arrow keys over a read-only edit, and a change stored at once.
#include "desk/bars/SettingsBar.h"
#include "desk/controls/ControlClock.h"
#include "desk/controls/SettingsEdit.h"
#include "desk/controls/ValueSpin.h"

#include "StartupFixture.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// A press on the spin's upper (up) or lower (down) half; the release ends it.
void Press(QWidget* spin, bool up)
{
    // sendEvent delivers at once and leaves the event with the caller, so the spin has handled the
    // press when this returns.
    const QPointF at(spin->width() / 2.0, up ? 2.0 : spin->height() - 2.0);
    QMouseEvent e(QEvent::MouseButtonPress, at, spin->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spin, &e);
}

void Release(QWidget* spin)
{
    const QPointF at(spin->width() / 2.0, 2.0);
    // The buttons argument is NoButton because a release event carries the buttons still down
    // after it, while a press event includes the one just pressed.
    QMouseEvent e(QEvent::MouseButtonRelease, at, spin->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spin, &e);
}

// A press and release with no timer tick between them, which makes exactly one step.
void Step(QWidget* spin, bool up)
{
    Press(spin, up);
    Release(spin);
}

// Arrow keys carry no text, so it defaults to empty. With repeat set, the event is the auto-repeat
// of a key that is still down.
void Key(QWidget* target, QEvent::Type type, int key, const QString& text = {}, bool repeat = false)
{
    QKeyEvent e(type, key, Qt::NoModifier, text, repeat);
    QCoreApplication::sendEvent(target, &e);
}

class SettingsBarTest : public StartupTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and Start second, because the bar and the settings are taken
        // from the running program. A failed ASSERT here skips the test body, but TearDown still
        // runs.
        StartupTest::SetUp();
        ASSERT_EQ(Start(), 1);
        bar = Frame()->GetSettingsBar();
        ASSERT_NE(bar, nullptr);
        s = &m_app->m_settings;
    }
    void TearDown() override
    {
        // The manual clock is static and would outlive the test, so each test hands it back, even
        // one that never set it.
        CControlClock::UseSystemClock();
        StartupTest::TearDown();
    }
    QString Text(int edit) const { return bar->GetEdit(edit)->text(); }

    CSettingsBar* bar = nullptr;
    CAppSettings* s = nullptr;
};

} // namespace

TEST_F(SettingsBarTest, ShowsTheSettingsInTheirUnitsAndStoresEachStep)
{
    // Values written straight into the settings reach the bar only through ShowValues and
    // SetSpinRanges, so both follow such a write before a spin is used.
    s->mixDuree = 2500;
    s->pitchBend = 5;
    s->cfVol = 350;
    s->cfJog = 2000;
    s->avance = 400;
    bar->ShowValues();
    bar->SetSpinRanges();
    // 2500 shows as 2: the remainder is cut, not rounded. The step up below therefore goes from 2
    // to 3 and stores 3000, not 3500.
    EXPECT_EQ(Text(CSettingsBar::IDC_FADE), "2");
    EXPECT_EQ(Text(CSettingsBar::IDC_PITCHBEND), "5");
    EXPECT_EQ(Text(CSettingsBar::IDC_CROSSVOL), "35");
    EXPECT_EQ(Text(CSettingsBar::IDC_JOG), "2000");
    EXPECT_EQ(Text(CSettingsBar::IDC_MOVE), "400");

    // One step is 1 in the shown unit for the first three rows, which stores 10 for cfVol, 1000
    // for mixDuree and 1 for pitchBend. Jog and move step by 10. Each row uses its own setting, so
    // the order does not matter.
    const struct {
        int spin, edit;
        bool up;
        int CAppSettings::*field;
        int stored;
        const char* shown;
    } steps[] = {
        {CSettingsBar::IDC_CROSSVOL_SPIN, CSettingsBar::IDC_CROSSVOL, true, &CAppSettings::cfVol, 360, "36"},
        {CSettingsBar::IDC_FADE_SPIN, CSettingsBar::IDC_FADE, true, &CAppSettings::mixDuree, 3000, "3"},
        {CSettingsBar::IDC_PITCHBEND_SPIN, CSettingsBar::IDC_PITCHBEND, false, &CAppSettings::pitchBend, 4, "4"},
        {CSettingsBar::IDC_JOG_SPIN, CSettingsBar::IDC_JOG, true, &CAppSettings::cfJog, 2010, "2010"},
        {CSettingsBar::IDC_MOVE_SPIN, CSettingsBar::IDC_MOVE, false, &CAppSettings::avance, 390, "390"},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.spin);
        Step(bar->GetSpin(st.spin), st.up);
        EXPECT_EQ(s->*st.field, st.stored);
        EXPECT_EQ(Text(st.edit), st.shown);
    }

    // The ends hold; a position outside a range is not taken.
    s->pitchBend = 2;
    bar->ShowValues();
    bar->SetSpinRanges();
    Step(bar->GetSpin(CSettingsBar::IDC_PITCHBEND_SPIN), false);
    EXPECT_EQ(s->pitchBend, 2);
    // OnSpin gets the position directly, past the spin's own limits, so this checks the bar's test
    // of the range. The cross-fader value stays at the 360 stored by the loop.
    bar->OnSpin(CSettingsBar::IDC_PITCHBEND_SPIN, 91);
    bar->OnSpin(CSettingsBar::IDC_CROSSVOL_SPIN, 9);
    EXPECT_EQ(s->pitchBend, 2);
    EXPECT_EQ(s->cfVol, 360);
    EXPECT_EQ(CSettingsBar::GetSpinRange(CSettingsBar::IDC_MOVE_SPIN), std::make_pair(100, 10000));
}

TEST_F(SettingsBarTest, HeldMoveAndJogSpinsSpeedUpOthersStepPlainly)
{
    // The manual clock is set before the press, so the hold is timed from 1000. OnTimer is called
    // by hand and the test waits for no real time.
    CControlClock::SetManualForTesting(1000);
    s->avance = 400;
    s->mixDuree = 10000;
    bar->ShowValues();
    bar->SetSpinRanges();

    CValueSpin* move = bar->GetSpin(CSettingsBar::IDC_MOVE_SPIN);
    Press(move, true);
    // The press itself makes the first step, 400 to 410. After one second held a tick still adds
    // 10, after two seconds 100 (420 to 520) and after four 1000 (520 to 1520).
    EXPECT_EQ(s->avance, 410);
    CControlClock::AdvanceForTesting(1000);
    move->OnTimer();
    EXPECT_EQ(s->avance, 420);
    CControlClock::AdvanceForTesting(1000); // held 2 s
    move->OnTimer();
    EXPECT_EQ(s->avance, 520);
    CControlClock::AdvanceForTesting(2000); // held 4 s
    move->OnTimer();
    EXPECT_EQ(s->avance, 1520);
    Release(move);

    CValueSpin* fade = bar->GetSpin(CSettingsBar::IDC_FADE_SPIN);
    Press(fade, false);
    CControlClock::AdvanceForTesting(5000);
    fade->OnTimer();
    Release(fade);
    // Held for five seconds, the fade spin still moves one second a step: the press takes 10000 to
    // 9000 and the tick takes it to 8000.
    EXPECT_EQ(s->mixDuree, 8000);
}

TEST_F(SettingsBarTest, TypingIsRefusedAndTheArrowKeysStep)
{
    CSettingsEdit* jog = bar->GetEdit(CSettingsBar::IDC_JOG);
    s->cfJog = 2000;
    bar->ShowValues();
    bar->SetSpinRanges();
    EXPECT_TRUE(jog->isReadOnly());
    Key(jog, QEvent::KeyPress, Qt::Key_5, "5");
    EXPECT_EQ(jog->text(), "2000");

    CControlClock::SetManualForTesting(5000);
    Key(jog, QEvent::KeyPress, Qt::Key_Up);
    // An auto-repeated press steps like the first one, so 2000 becomes 2020. The clock stands
    // still meanwhile, so no hold time builds up and both steps stay at 10.
    Key(jog, QEvent::KeyPress, Qt::Key_Up, {}, true);
    Key(jog, QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(s->cfJog, 2020);
    Key(jog, QEvent::KeyPress, Qt::Key_Down);
    Key(jog, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_EQ(s->cfJog, 2010);
    EXPECT_EQ(jog->text(), "2010");
}
