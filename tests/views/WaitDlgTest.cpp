/*
 * Runs the waiting dialog in its own event loop and checks that it accepts itself when its delay
 * is over and rejects at once when cancelled.
 */
#include "views/WaitDlg.h"

#include "desk/QtTestApp.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

TEST(WaitDlg, EndsByItselfAfterItsDelayOrAtOnceWithCancel)
{
    QtTestApp();
    CWaitDlg wait("Tavello Pro at 20:30:00", 60);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wait.exec(), QDialog::Accepted);
    // Ten milliseconds of slack below the delay, since timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_EQ(wait.windowTitle(), "Tavello Pro at 20:30:00");

    CWaitDlg cancelled("x", 60000);
    QTimer::singleShot(10, &cancelled, &QDialog::reject);
    clock.restart();
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 5000);
}
