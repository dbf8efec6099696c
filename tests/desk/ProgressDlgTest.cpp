/*
 * Checks the progress window against a real main window: its percent text, its position and step
 * calls, and how it takes input from its owner and gives it back. Cancel, Escape and the close box
 * only raise the flag read through IsCancelled; the window stays up until DestroyWindow or its
 * deletion. The window tests call QtTestApp first, since widgets need an application object.
 */
#include "desk/ProgressDlg.h"

#include "desk/QtTestApp.h"
#include "res/StringTable.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(ProgressDlg, PercentTextTable)
{
    // Positions count from the low end: 20 in 10..30 is 10 of 20, so 50%. Past the top the text
    // wraps (150 gives 50%), yet exactly 100 stays 100%, and the empty range 7..7 gives 100%.
    struct { int pos, low, high; const char* text; } const cases[] = {
        {45, 0, 100, "45%"}, {100, 0, 100, "100%"}, {150, 0, 100, "50%"}, {0, 0, 100, "0%"},
        {5, 0, 10, "50%"}, {20, 10, 30, "50%"}, {7, 7, 7, "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CProgressDlg::PercentText(c.pos, c.low, c.high), c.text) << c.pos << " of " << c.high;
}

TEST(ProgressDlg, DisablesItsOwnerCancelKeepsItOpenAndDestroyGivesInputBack)
{
    QtTestApp();
    QMainWindow owner;
    owner.show();
    CProgressDlg dlg(IDS_APP_TITLE);
    ASSERT_EQ(dlg.Create(&owner), 1);
    EXPECT_FALSE(owner.isEnabled());
    EXPECT_TRUE(dlg.GetCancelButton()->isEnabled()); // the window itself keeps its input
    EXPECT_EQ(dlg.windowTitle(), "Tavello PRO");
    EXPECT_EQ(dlg.GetPercentText(), " 0 %");

    // SetPos, SetStep and StepIt return the value they replace: position 0, step 10, then 45 as
    // the step of 5 moves it to 50.
    EXPECT_EQ(dlg.SetPos(45), 0);
    EXPECT_EQ(dlg.GetPercentText(), "45%");
    EXPECT_EQ(dlg.SetStep(5), 10);
    EXPECT_EQ(dlg.StepIt(), 45);
    EXPECT_EQ(dlg.GetPercentText(), "50%");
    EXPECT_EQ(dlg.GetBarValue(), 50);
    dlg.SetText("Scanning");
    EXPECT_EQ(dlg.GetMessageText(), "Scanning");

    EXPECT_EQ(dlg.IsCancelled(), 0);
    dlg.GetCancelButton()->click();
    EXPECT_EQ(dlg.IsCancelled(), 1);
    EXPECT_TRUE(dlg.isVisible());
    dlg.SetPos(60); // still pumps and updates
    EXPECT_EQ(dlg.GetPercentText(), "60%");

    dlg.DestroyWindow();
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_FALSE(dlg.isVisible());
}

TEST(ProgressDlg, AnOwnerThatWasDisabledStaysDisabled)
{
    QtTestApp();
    QMainWindow owner;
    owner.setEnabled(false);
    {
        // The scope's end deletes the window while its owner lives; the owner's earlier state must
        // survive that.
        CProgressDlg dlg(IDS_APP_TITLE);
        ASSERT_EQ(dlg.Create(&owner), 1);
    }
    EXPECT_FALSE(owner.isEnabled());
}

TEST(ProgressDlg, EscapeAndTheCloseBoxOnlyAskForCancelAndDeletingGivesInputBack)
{
    QtTestApp();
    QMainWindow owner;
    owner.show();
    auto dlg = std::make_unique<CProgressDlg>(IDS_APP_TITLE);
    ASSERT_EQ(dlg->Create(&owner), 1);
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_EQ(dlg->IsCancelled(), 1);
    EXPECT_TRUE(dlg->isVisible()); // the work decides when it goes

    CProgressDlg other(IDS_APP_TITLE);
    ASSERT_EQ(other.Create(), 1);
    // A QCloseEvent starts out accepted, so isAccepted turning false proves the window refused it.
    QCloseEvent close;
    QCoreApplication::sendEvent(&other, &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(other.IsCancelled(), 1);
    EXPECT_TRUE(other.isVisible());
    other.DestroyWindow();

    dlg.reset(); // deleted without DestroyWindow
    EXPECT_TRUE(owner.isEnabled());
}
