/*
 * Checks the parts the dialogs share: a spin button that speeds up while held, functions that turn
 * its steps into new edit text, and the parsing and range checks behind OK. The spin reports a
 * code and a position through its scrolled signal. The edit functions act on the thumb position
 * code, add the position to the number in the edit, hold the result within bounds and set the spin
 * back to 0. Time is a plain variable and message boxes go to a hook, so nothing waits for a user.
 */
#include "views/kit/DataExchange.h"
#include "views/kit/SpinFunctions.h"
#include "views/kit/StepSpin.h"

#include "app/MessageBox.h"
#include "desk/QtTestApp.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A spin wired as the dialogs wire it: every step is taken and the position goes back to 0.
struct StepperRig {
    // Declared first because members are built in order, and the spin is a widget that needs the
    // application to exist.
    QApplication& app = QtTestApp();
    StepSpin spin;
    std::int64_t now = 0;
    std::vector<int> steps;
    std::vector<int> codes;

    explicit StepperRig(std::vector<StepSpin::Accel> table)
    {
        // The spin reads the rig's own time, which moves only when a test sets it.
        spin.SetClock([this] { return now; });
        spin.SetAccel(std::move(table));
        spin.SetRange(-8191, 8191);
        QObject::connect(&spin, &StepSpin::scrolled, [this](int code, int position) {
            codes.push_back(code);
            if (code == StepSpin::SB_THUMBPOSITION) {
                steps.push_back(position);
                // Going back to 0 makes each reported position the size of that one step. Without
                // it the positions would add up, for instance 1, 2, 12 instead of 1, 1, 10.
                spin.SetPos(0);
            }
        });
    }
};

} // namespace

TEST(StepSpin, IncrementGrowsWithTheTimeHeld)
{
    // Each pair is the seconds held and the step from then on. The press itself gives the first 1,
    // and the seven repeats give the rest: 1999 ms still steps by 1, 2000 ms already by 10.
    StepperRig rig({{0, 1}, {2, 10}, {3, 100}, {5, 5000}});
    rig.spin.Press(1);
    for (const std::int64_t at : {1999, 2000, 2999, 3000, 4999, 5000, 60000}) {
        rig.now = at;
        rig.spin.Repeat();
    }
    rig.spin.Release();
    EXPECT_EQ(rig.steps, (std::vector<int>{1, 1, 10, 10, 100, 100, 5000, 5000}));
    EXPECT_EQ(rig.codes.back(), StepSpin::SB_ENDSCROLL);

    // A new press starts the table again, downwards.
    rig.steps.clear();
    // The clock still stands at 60000, yet the step is 1 again: the time held counts from the
    // latest press.
    rig.spin.Press(-1);
    EXPECT_EQ(rig.steps, (std::vector<int>{-1}));
    rig.spin.Release();
}

TEST(StepSpin, MouseAndArrowKeysStepAndTheRangeHolds)
{
    StepperRig rig({{0, 1}, {1, 10}});
    // With a height of 40, y = 5 lies in the upper half, which steps up, and y = 35 in the lower
    // half, which steps down.
    rig.spin.resize(18, 40);
    QTest::mousePress(&rig.spin, Qt::LeftButton, {}, QPoint(9, 5));
    // After 1.5 seconds the second table entry applies, so the repeat steps by 10.
    rig.now = 1500;
    rig.spin.Repeat(); // what the held button's timer does
    QTest::mouseRelease(&rig.spin, Qt::LeftButton, {}, QPoint(9, 5));
    QTest::mousePress(&rig.spin, Qt::LeftButton, {}, QPoint(9, 35));
    QTest::mouseRelease(&rig.spin, Qt::LeftButton, {}, QPoint(9, 35));
    EXPECT_EQ(rig.steps, (std::vector<int>{1, 10, -1}));
    EXPECT_FALSE(rig.spin.IsHeld());

    // The arrow keys in the buddy edit step too; other keys reach the edit.
    QLineEdit buddy;
    rig.spin.SetBuddy(&buddy);
    rig.steps.clear();
    QTest::keyClick(&buddy, Qt::Key_Down);
    QTest::keyClick(&buddy, Qt::Key_7);
    EXPECT_EQ(rig.steps, (std::vector<int>{-1}));
    EXPECT_EQ(buddy.text(), "7");

    // An absolute spin stops at its ends and reports nothing there.
    StepSpin spin;
    spin.SetRange(0, 3);
    spin.SetPos(2);
    int reports = 0;
    QObject::connect(&spin, &StepSpin::scrolled, [&](int code, int) { reports += code == StepSpin::SB_THUMBPOSITION; });
    // The press goes from 2 to 3 and is reported. Both repeats are already at the end, so the
    // count stays at 1.
    spin.Press(1);
    spin.Repeat();
    spin.Repeat();
    spin.Release();
    EXPECT_EQ(spin.GetPos(), 3);
    EXPECT_EQ(reports, 1);
    spin.SetPos(-5);
    EXPECT_EQ(spin.GetPos(), 0);
}

TEST(StepSpin, ABuddyShowingTheNumberStepsFromWhatWasTyped)
{
    QtTestApp();
    QLineEdit edit;
    StepSpin spin;
    spin.SetRange(0, 12);
    // With true as second argument the edit shows the position, and what is typed there becomes
    // the base of the next step.
    spin.SetBuddy(&edit, true);
    spin.SetPos(1);
    EXPECT_EQ(edit.text(), "1");
    edit.setText("7");
    spin.Press(1);
    spin.Release();
    EXPECT_EQ(edit.text(), "8");
    // 40 is first brought down to the upper end, 12, and then stepped to 11.
    edit.setText("40");
    spin.Press(-1);
    spin.Release();
    EXPECT_EQ(edit.text(), "11");
}

TEST(SpinFunctions, StepTheEditOnThumbPositionOnly)
{
    QtTestApp();
    struct Case {
        const char* text;
        int code;
        int position;
        double low, high;
        const char* expected;
    };
    // Code 4 is the one that changes the edit, and a position counts tenths: 120.0 with position 5
    // gives 120.5. Text without a number starts at 0, so "abc" gives 0.5, which is raised to the
    // lower bound of 30. 12.25 is exactly halfway between two tenths and is shown as 12.2.
    const Case cases[] = {
        {"120.0", 4, 5, 30, 300, "120.5"},
        {"299.5", 4, 10, 30, 300, "300.0"},    // held at the top
        {"-95.0", 4, -1, -95, 125, "-95.0"},   // held at the bottom
        {"abc", 4, 5, 30, 300, "30.0"},        // no number reads as 0
        {" +12.25x", 4, 0, -95, 125, "12.2"},  // the leading number only
        {"120.0", 8, 5, 30, 300, "120.0"},     // the end of a scroll changes nothing
        {"120.0", 5, 5, 30, 300, "120.0"},
    };
    for (const Case& c : cases) {
        QLineEdit edit(c.text);
        StepSpin spin;
        spin.SetPos(c.position);
        SpinDecimalEdit(&spin, &edit, c.code, c.position, c.low, c.high);
        EXPECT_EQ(edit.text().toStdString(), c.expected) << c.text << " code " << c.code;
        // A code that is ignored leaves the position alone too.
        EXPECT_EQ(spin.GetPos(), c.code == 4 ? 0 : c.position) << c.text;
    }

    QLineEdit bpm("299.9");
    // The spin may be null. The bounds are built in here: 299.9 plus 0.3 is held at 300, and -94.9
    // minus 0.3 at -95.
    SpinBpmEdit(nullptr, &bpm, 4, 3);
    EXPECT_EQ(bpm.text(), "300.0");
    QLineEdit pitch("-94.9");
    SpinPitchEdit(nullptr, &pitch, 4, -3);
    EXPECT_EQ(pitch.text(), "-95.0");
}

TEST(SpinFunctions, TimeEditsStepInMillisecondsWithinTheirBounds)
{
    QtTestApp();
    struct Case {
        const char* text;
        int position;
        int low, high;
        const char* expected;
    };
    // Positions and bounds are milliseconds, while the result is written in hundredths of a
    // second. 00:59:59.990 plus 6400 ms would pass the hour and is held at 3600000. Empty text
    // counts as 0, and "1:30" is read as minutes and seconds.
    const Case cases[] = {
        {"00:01:00.000", 500, 0, 3600000, "00:01:00.50"},
        {"00:00:01.000", -2000, 0, 3600000, "00:00:00.00"},
        {"00:59:59.990", 6400, 0, 3600000, "01:00:00.00"},
        {"", 10, 0, 1000, "00:00:00.01"},
        {"1:30", 0, 0, 100000, "00:01:30.00"},
    };
    for (const Case& c : cases) {
        QLineEdit edit(c.text);
        StepSpin spin;
        spin.SetPos(c.position);
        SpinTimeEdit(&spin, &edit, 4, c.position, c.low, c.high);
        EXPECT_EQ(edit.text().toStdString(), c.expected) << c.text;
        EXPECT_EQ(spin.GetPos(), 0);
    }
    QLineEdit untouched("00:00:05.000");
    SpinTimeEdit(nullptr, &untouched, 8, 100, 0, 10000);
    EXPECT_EQ(untouched.text(), "00:00:05.000");
}

TEST(DataExchange, ParsesWholeTextsOnly)
{
    EXPECT_EQ(ParseIntText(" 42 "), 42);
    EXPECT_EQ(ParseIntText("+7"), 7);
    EXPECT_EQ(ParseIntText("-3"), -3);
    // Spaces around a number are fine but not inside it, and a number too large for an int is
    // refused, not cut down.
    for (const char* bad : {"", " ", "4 2", "12abc", "abc", "99999999999", "1.5"})
        EXPECT_FALSE(ParseIntText(bad)) << bad;
    EXPECT_FALSE(ParseUIntText("-1"));
    EXPECT_EQ(ParseUIntText("3000"), 3000u);
    EXPECT_EQ(ParseDoubleText("120.5"), 120.5);
    EXPECT_EQ(ParseDoubleText("-1e2"), -100.0);
    // A decimal comma, trailing text, and the words for infinity and not-a-number are refused,
    // though exponents are accepted.
    for (const char* bad : {"", "1,5", "inf", "nan", "12.5 bpm"})
        EXPECT_FALSE(ParseDoubleText(bad)) << bad;
}

namespace {

// A dialog whose OK takes one ranged number, as the dialogs do.
class RangedDialog : public QDialog {
public:
    RangedDialog()
    {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
    }
    void accept() override
    {
        // The base accept, which closes the dialog, runs only after a good number. Otherwise value
        // keeps what it had.
        if (ExchangeInt(edit, value, 100, 10000))
            QDialog::accept();
    }
    QLineEdit* edit;
    int value = 400;
};

} // namespace

TEST(DataExchange, ARangeErrorKeepsTheDialogOpenWithItsMessage)
{
    QtTestApp();
    std::vector<std::string> messages;
    SetMessageBoxHook([&](const std::string& text, unsigned) {
        messages.push_back(text);
        return IDOK;
    });
    RangedDialog dialog;
    dialog.show();
    for (const char* bad : {"50", "20000", "abc", ""}) {
        dialog.edit->setText(bad);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << bad;
        EXPECT_EQ(dialog.value, 400) << bad;
        // The refused text is left selected, so typing replaces it.
        EXPECT_EQ(dialog.edit->selectedText(), dialog.edit->text()) << bad;
    }
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "Please enter a whole number between 100 and 10000.");
    dialog.edit->setText("2500");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.value, 2500);

    double real = 1;
    QLineEdit edit("abc");
    EXPECT_FALSE(ExchangeDouble(&edit, real));
    EXPECT_EQ(messages.back(), "Please enter a number.");
    edit.setText("300.5");
    EXPECT_FALSE(ExchangeDouble(&edit, real, 30, 300));
    EXPECT_EQ(messages.back(), "Please enter a number between 30 and 300.");
    unsigned fade = 5;
    edit.setText("-1");
    EXPECT_FALSE(ExchangeUInt(&edit, fade));
    EXPECT_EQ(messages.back(), "Please enter a whole number of 0 or more.");
    EXPECT_EQ(fade, 5u);
    // The hook refers to the local list of messages, so it is removed before that list goes away.
    SetMessageBoxHook(nullptr);
}
