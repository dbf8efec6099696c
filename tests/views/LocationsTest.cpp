/*
 * Checks the ten-row table of named positions, first as a bare page and then as a dialog on a
 * music. Values pass from the location list into the edit rows at OnInitDialog and return to the
 * list at OnOK, so list and rows may differ in between. The spin test drives time by hand and
 * checks step sizes and limits. The dialog tests seek and play on the virtual card, then run the
 * modal window to see what Cancel and OK leave in the media.
 */
#include "views/dialogs/LocationRows.h"
#include "views/dialogs/LocationsDlg.h"
#include "views/dialogs/LocationsPage.h"

#include "MusicDocRig.h"

#include "desk/QtTestApp.h"
#include "desk/controls/TimeTextEdit.h"

#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills the two edits of a row and nothing else. The page's list does not see the text until OnOK
// reads the rows.
void TypeRow(CLocationRows& rows, int row, const char* time, const char* name)
{
    rows.GetTimeEdit(row)->setText(time);
    rows.GetNameEdit(row)->setText(name);
}

} // namespace

TEST(LocationsPage, ReadsEveryRowAndSortsThroughTheList)
{
    QtTestApp();
    CLocationsPage page;
    // The list is filled before OnInitDialog, because that call is what copies it into the rows.
    page.m_list.SetLocation(0, 5000, "intro");
    page.m_list.Recount();
    page.OnInitDialog();
    EXPECT_EQ(page.Rows().GetTimeEdit(0)->text(), "00:00:05.000");
    EXPECT_EQ(page.Rows().GetNameEdit(0)->text(), "intro");
    EXPECT_TRUE(page.Rows().GetTimeEdit(1)->text().isEmpty());

    // Rows 1 and 4 filled, the third typed in minutes and seconds.
    TypeRow(page.Rows(), 0, "00:02:00.000", "drop");
    TypeRow(page.Rows(), 2, "1:30", "break");
    TypeRow(page.Rows(), 3, "", "no time");
    page.OnOK();
    // The count covers all ten rows although just two of them hold a time. A row with a name but
    // no time gets position -1 and so stays free.
    EXPECT_EQ(page.m_list.GetCount(), 10);
    EXPECT_EQ(page.m_list.GetPosition(0), 120000);
    EXPECT_EQ(page.m_list.GetPosition(2), 90000);
    EXPECT_EQ(page.m_list.GetName(2), "break");
    EXPECT_EQ(page.m_list.GetPosition(3), -1);

    // Sorting keeps the list's own order rule: the free rows first, the used ones by time.
    page.OnSort();
    // The two used rows move to the end, 90000 before 120000, and the names move with their times.
    EXPECT_EQ(page.m_list.GetPosition(8), 90000);
    EXPECT_EQ(page.m_list.GetPosition(9), 120000);
    EXPECT_EQ(page.Rows().GetNameEdit(8)->text(), "break");
    EXPECT_EQ(page.Rows().GetTimeEdit(9)->text(), "00:02:00.000");
    EXPECT_TRUE(page.Rows().GetTimeEdit(0)->text().isEmpty());

    // Init empties the rows, not the list.
    page.OnInit();
    EXPECT_TRUE(page.Rows().GetNameEdit(8)->text().isEmpty());
    EXPECT_EQ(page.m_list.GetPosition(9), 120000);
}

TEST(LocationsPage, SpinsStepByTheHeldTimeWithinZeroAndTheBound)
{
    QtTestApp();
    CLocationsPage page;
    page.OnInitDialog();
    CLocationRows& rows = page.Rows();
    // With 400 and 4 the first step stays at 10 ms. After one second held a step is 400, and it is
    // four times larger at each later check: 1600 at three seconds, 6400 at five.
    rows.SetSpinAccel(400, 4);
    std::int64_t now = 0;
    StepSpin* spin = rows.GetSpin(1);
    // The spin reads the time through this lambda, which refers to the local variable. Setting now
    // is therefore enough to simulate a button held down.
    spin->SetClock([&] { return now; });

    // One step at 0, 1, 3 and 5 seconds held: 10, 400, 1600 and 6400 ms.
    rows.SetRowTime(1, 0);
    std::vector<int> times;
    spin->Press(1);
    times.push_back(rows.GetRowTime(1));
    for (const std::int64_t at : {1000, 3000, 5000}) {
        now = at;
        spin->Repeat();
        times.push_back(rows.GetRowTime(1));
    }
    spin->Release();
    // Each entry adds the latest step to the row: 10, then 10 + 400, 410 + 1600 and 2010 + 6400.
    EXPECT_EQ(times, (std::vector<int>{10, 410, 2010, 8410}));
    EXPECT_EQ(rows.GetTimeEdit(1)->text(), "00:00:08.41");
    // The spin returns to 0 and keeps no time of its own. The row holds the time, so the spin's
    // own range cannot limit it.
    EXPECT_EQ(spin->GetPos(), 0);

    // Never below 0, never past the media's end.
    page.SetUpperBound(9000);
    rows.SetRowTime(1, 500);
    now = 0;
    spin->Press(-1);
    // The first press takes 500 to 490. The step after five seconds held is 6400, which would go
    // far below zero and is stopped at 0.
    now = 5000;
    spin->Repeat();
    spin->Release();
    EXPECT_EQ(rows.GetRowTime(1), 0);
    rows.SetRowTime(1, 8990);
    // The clock still stands at 5000, but the hold is counted from this press, so both steps are
    // 10 ms. The first reaches 9000 and the second is stopped there.
    spin->Press(1);
    spin->Repeat();
    spin->Release();
    EXPECT_EQ(rows.GetRowTime(1), 9000);

    // A new file has no end point yet: the step must not zero the row.
    page.SetUpperBound(0);
    rows.SetRowTime(1, 60000);
    now = 0;
    spin->Press(1);
    spin->Release();
    EXPECT_EQ(rows.GetRowTime(1), 60010);
}

TEST(LocationsDlg, GoSeeksOnTheCardAndSaveStoresThePosition)
{
    viewsrig::MusicDoc d;
    ASSERT_TRUE(d.rig.opened);
    CMusic* m = d.AddMusic("loc.wav", 8000);
    m->SetEnd(8000);
    ASSERT_EQ(d.doc->LoadMediaIntoChannel(m, 0), 1);

    CLocationsDlg empty(nullptr, nullptr, d.doc);
    // Without a media the dialog refuses to start and returns 0.
    EXPECT_EQ(empty.OnInitDialog(), 0);

    CLocationsDlg dialog(nullptr, m, d.doc);
    dialog.m_list.SetLocation(2, 3000, "hook");
    dialog.m_list.Recount();
    ASSERT_EQ(dialog.OnInitDialog(), 1);
    EXPECT_EQ(dialog.Rows().GetUpperBound(), 8000);

    dialog.OnGoLocation(5); // an empty row: nothing
    EXPECT_EQ(m->GetPosition(), 0);
    dialog.OnGoLocation(2);
    EXPECT_EQ(m->GetPosition(), 3000);
    // The card plays from there.
    ASSERT_EQ(m->Play(), 1);
    // Silence is reported as a negative frame, so the first value of zero or more is where the
    // sound really begins.
    int first = -1;
    for (const int frame : d.rig.PlayFed(*m->GetEngine(), 441, 10))
        if (first < 0 && frame >= 0)
            first = frame;
    EXPECT_EQ(first, viewsrig::FramesAt(3000));
    m->Stop();

    // Saving takes the time from the media's current position and the name from the row's edit, so
    // both are set before the call.
    d.doc->SeekMedia(m, 0, 4500);
    dialog.Rows().GetNameEdit(6)->setText("outro");
    dialog.OnSaveLocation(6);
    EXPECT_EQ(dialog.m_list.GetPosition(6), 4500);
    EXPECT_EQ(dialog.m_list.GetName(6), "outro");
    // Row 6 is the last used row, so the count is 7. The free rows before it are included.
    EXPECT_EQ(dialog.m_list.GetCount(), 7);
    EXPECT_EQ(dialog.Rows().GetTimeEdit(6)->text(), "00:00:04.500");
}

TEST(LocationsDlg, OkTakesTheListBackSortedAndMarksTheBaseModified)
{
    viewsrig::MusicDoc d;
    CMusic* m = d.AddMusic("edit.wav", 4000);
    // The two entries are stored out of order on purpose, so that it shows whether the list was
    // sorted on the way back.
    m->GetLocations().SetLocation(0, 2000, "b");
    m->GetLocations().SetLocation(1, 1000, "a");
    m->GetLocations().Recount();
    d.doc->SetModifiedFlag(0);

    // Cancel leaves the media alone.
    QTimer::singleShot(0, [] {
        // EditLocations blocks until the dialog closes. The timer is started before the call, so
        // this code runs inside the dialog's own event loop and can answer it.
        if (auto* dlg = qobject_cast<CLocationsDlg*>(QApplication::activeModalWidget()))
            dlg->reject();
    });
    EXPECT_EQ(CLocationsDlg::EditLocations(nullptr, m, d.doc), QDialog::Rejected);
    EXPECT_EQ(m->GetLocations().GetPosition(0), 2000);
    EXPECT_EQ(d.doc->IsModified(), 0);

    QTimer::singleShot(0, [] {
        if (auto* dlg = qobject_cast<CLocationsDlg*>(QApplication::activeModalWidget())) {
            dlg->Rows().GetTimeEdit(2)->setText("00:00:00.500");
            dlg->accept();
        }
    });
    EXPECT_EQ(CLocationsDlg::EditLocations(nullptr, m, d.doc), QDialog::Accepted);
    EXPECT_EQ(d.doc->IsModified(), 1);
    const CLocationList& list = m->GetLocations();
    // Three used rows now fill the last three places in order of time: 500, 1000 and 2000. The
    // name "a" stays with its 1000.
    EXPECT_EQ(list.GetPosition(7), 500);
    EXPECT_EQ(list.GetPosition(8), 1000);
    EXPECT_EQ(list.GetName(8), "a");
    EXPECT_EQ(list.GetPosition(9), 2000);
}
