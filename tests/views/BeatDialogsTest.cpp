/*
 * Drives the beat counting and beat matching dialogs by calling their handlers and sending keys,
 * then reads back the edits and the resulting tempo. Time comes from a control clock that the
 * tests move by hand, so the distance between two presses is exact. The matching dialog's spin
 * gets its own clock, and its message box is caught by a hook.
 */
#include "views/sequencer/BeatCountDlg.h"
#include "views/sequencer/BeatMatchDlg.h"

#include "MusicDocRig.h"

#include "app/MessageBox.h"
#include "desk/controls/BpmTapEdit.h"
#include "desk/controls/ControlClock.h"
#include "desk/controls/TapTempo.h"
#include "views/kit/StepSpin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Holds the control clock at 10000 ms for one test and gives the system clock back on every way
// out, a failed ASSERT included.
struct ManualControlClock {
    ManualControlClock() { CControlClock::SetManualForTesting(10000); }
    ~ManualControlClock() { CControlClock::UseSystemClock(); }
};

QPushButton* Button(QDialog& dlg, int id)
{
    // Controls carry their numeric id as object name. The result is null if there is no such
    // button.
    return dlg.findChild<QPushButton*>(QString::number(id));
}

} // namespace

TEST(BeatCountDlg, TwoPressesABeatCountApartGiveTheTempo)
{
    viewsrig::MusicDoc d;
    ManualControlClock clock;
    CMusic* m = d.AddMusic("beat.wav", 8000);
    CBeatCountDlg dlg(nullptr, m, d.doc);
    EXPECT_EQ(dlg.windowTitle(), "Beat counting beat.wav");
    EXPECT_EQ(dlg.BeatEdit()->text(), "16");
    EXPECT_EQ(dlg.BeatSpin()->GetLow(), 1);
    EXPECT_EQ(dlg.BeatSpin()->GetHigh(), 128);

    dlg.TapEdit()->setText("99.00");
    dlg.OnCalc();
    EXPECT_EQ(dlg.TapEdit()->text(), "99.00") << "no presses yet";

    // F2 before F1: the signed difference is negative, nothing is computed.
    dlg.OnF2();
    // F2 was pressed at 10000 and F1 comes at 11000, so F2 minus F1 is -1000 ms.
    CControlClock::AdvanceForTesting(1000);
    dlg.OnF1();
    dlg.OnCalc();
    EXPECT_EQ(dlg.TapEdit()->text(), "99.00");

    dlg.OnF1();
    EXPECT_EQ(dlg.GetStep(), 1);
    CControlClock::AdvanceForTesting(4000);
    dlg.OnF2();
    EXPECT_EQ(dlg.GetStep(), 2);
    // 8 beats in the 4000 ms between F1 and F2 are 500 ms each, which is 120 beats a minute.
    dlg.BeatEdit()->setText("8");
    dlg.OnCalc();
    EXPECT_EQ(dlg.TapEdit()->text(), "120.00");
    EXPECT_DOUBLE_EQ(dlg.GetBpm(), 120.0);

    dlg.OnReset();
    EXPECT_EQ(dlg.GetStep(), 0);
}

TEST(BeatCountDlg, SpaceTapsWhicheverControlHasTheFocus)
{
    musicrig::EnsureWidgetApplication();
    ManualControlClock clock;
    CBeatCountDlg dlg(nullptr, nullptr, nullptr);
    dlg.show();
    QPushButton* calc = Button(dlg, CBeatCountDlg::IDC_CALC);
    ASSERT_NE(calc, nullptr);
    calc->setFocus();
    bool calcClicked = false;
    QObject::connect(calc, &QPushButton::clicked, [&] { calcClicked = true; });
    // The clock moves after each key, so the taps fall at 10000, 10500 and 11000, the same times
    // given to the reference counter below.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(calc, Qt::Key_Space);
        CControlClock::AdvanceForTesting(500);
    }
    EXPECT_FALSE(calcClicked) << "the focused button does not take Space";
    // Three taps 500 ms apart, as the tap edit counts them.
    CTapTempo same;
    for (std::uint32_t t : {10000u, 10500u, 11000u})
        same.Tap(t);
    ASSERT_GT(same.GetBpm(), 0.0);
    EXPECT_EQ(dlg.TapEdit()->text(), QString::asprintf("%.2f", same.GetBpm()));

    // F1 and F2 too, from the beat edit; without a media they change nothing.
    QTest::keyClick(dlg.BeatEdit(), Qt::Key_F1);
    EXPECT_EQ(dlg.GetStep(), 0);
}

TEST(BeatCountDlg, OkKeepsPlausibleTempiOnly)
{
    struct Case {
        const char* text;
        double bpm;
    };
    musicrig::EnsureWidgetApplication();
    // Both ends, 20 and 300, are accepted and surrounding spaces are ignored. Refused text still
    // closes the dialog with OK, but the tempo stays at 100.
    for (const Case& c : {Case{"", 100.0}, Case{"abc", 100.0}, Case{"300.5", 100.0}, Case{"19.9", 100.0},
                          Case{"300", 300.0}, Case{"20", 20.0}, Case{" 128.5 ", 128.5}}) {
        CBeatCountDlg dlg(nullptr, nullptr, nullptr);
        dlg.TapEdit()->setText(c.text);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(dlg.GetBpm(), c.bpm) << c.text;
    }
}

TEST(BeatMatchDlg, SpinStepsByTenthsAndOkRefusesText)
{
    musicrig::EnsureWidgetApplication();
    CBeatMatchDlg dlg(nullptr, "beat match the 3 selected media with the bpm :", 128.25);
    EXPECT_EQ(dlg.windowTitle(), "Beat matching");
    EXPECT_EQ(dlg.BpmEdit()->text(), "128.25");
    EXPECT_EQ(dlg.Spin()->GetLow(), -8191);
    EXPECT_EQ(dlg.Spin()->GetHigh(), 8191);

    std::int64_t now = 0;
    dlg.Spin()->SetClock([&] { return now; });
    dlg.Spin()->Press(1);
    dlg.Spin()->Release();
    // One step is a tenth: 128.25 becomes 128.35, shown with one decimal as 128.3. The position
    // returns to 0, ready for the next step.
    EXPECT_EQ(dlg.BpmEdit()->text(), "128.3");
    EXPECT_EQ(dlg.Spin()->GetPos(), 0);

    std::string shown;
    MessageBoxHook previous = SetMessageBoxHook([&](const std::string& text, unsigned) {
        shown = text;
        return IDOK;
    });
    dlg.BpmEdit()->setText("fast");
    dlg.accept();
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.BpmEdit()->setText("96.5");
    dlg.accept();
    // The hook writes to a local string, so it must be replaced before the test ends.
    SetMessageBoxHook(previous);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dlg.GetBpm(), 96.5);
}
