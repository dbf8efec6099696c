/*
 * Works the event, time offset and auto mix dialogs through their own widgets and compares what
 * they store with the actions in the document's sequence. The event tests put actions straight
 * into the sequence, open the dialog on one of them, type into its fields and then move, store or
 * accept. The auto mix is tested from two sides: the view's command with scripted answers, and the
 * real dialog with its conversion between milliseconds and seconds. Where a call blocks in a modal
 * window, a timer queued beforehand answers it.
 */
#include "app/MessageBox.h"
#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/kit/StepSpin.h"
#include "views/sequencer/AutoMixDlg.h"
#include "views/sequencer/ChangeTimeDlg.h"
#include "views/sequencer/EventDlg.h"
#include "views/SequencerFixture.h"
#include "views/library/LibraryDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using sequencer_test::SequencerTest;

namespace {

// One step of a relative time spin, as the spin reports it.
void Step(StepSpin* spin, int steps)
{
    // The steps go in both as the position and as the signal's argument. The dialog puts the
    // position back to 0 after handling them, so the next call is again relative.
    spin->SetPos(steps);
    emit spin->scrolled(StepSpin::SB_THUMBPOSITION, steps);
}

} // namespace

class EventDlgTest : public SequencerTest {
protected:
    EventDlgTest()
    {
        m_media = AddMedia("Track");
    }
    // The dialog opened on the event (the view's row index set by a reload).
    std::unique_ptr<CEventDlg> Open(CAction* action)
    {
        Reload();
        auto dialog = std::make_unique<CEventDlg>(&m_view, &m_doc);
        dialog->SetAction(action);
        // The dialog is initialised by hand and not shown. Its children therefore count as not
        // visible to Qt whatever their state, which is why the tests ask isHidden(), the flag set
        // on the widget itself.
        EXPECT_TRUE(dialog->OnInitDialog());
        return dialog;
    }
    CMedia* m_media;
};

TEST_F(EventDlgTest, ValueRowsFollowTheEventType)
{
    struct Case {
        int type;
        std::vector<QString> labels;
        // Runs parallel to labels and must have the same length; the number of labels is the
        // number of value rows in use.
        std::vector<bool> spins;
        bool timeEdit;
        bool fade;
    };
    const Case cases[] = {
        {CAction::kVol, {"Vol"}, {true}, false, false},
        {CAction::kFrame, {"frame", "pos"}, {false, false}, false, false},
        {CAction::kStop, {}, {}, false, true},
        {CAction::kPlay, {"Vol", "Pan", "Pos", "Pitch"}, {true, true, false, false}, true, true},
    };
    int start = 0;
    for (const Case& c : cases) {
        // The start grows with each case, so the events stay distinct and sorted in table order
        // while they pile up in one sequence.
        CAction* action = AddEvent(c.type, m_media, start += 1000);
        if (c.type == CAction::kVol)
            action->SetParam(0, -250);
        auto dialog = Open(action);
        const std::string what = CAction::GetTypeInfo(c.type).name;
        for (int i = 0; i < CEventDlg::kValueRows; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const bool used = at < c.labels.size();
            EXPECT_EQ(!dialog->m_labels[at]->isHidden(), used) << what << i;
            EXPECT_EQ(!dialog->m_values[at]->isHidden(), used) << what << i;
            // The test of used comes first because spins has no entry for an unused row.
            EXPECT_EQ(!dialog->m_valueSpins[at]->isHidden(), used && c.spins[at]) << what << i;
            if (used) {
                EXPECT_EQ(dialog->m_labels[at]->text(), c.labels[at]) << what;
            }
        }
        EXPECT_EQ(!dialog->m_time->isHidden(), c.timeEdit) << what;
        EXPECT_EQ(!dialog->m_timeSpin->isHidden(), c.timeEdit) << what;
        EXPECT_EQ(dialog->m_fade->isEnabled(), c.fade) << what;
        if (c.type == CAction::kVol) {
            EXPECT_EQ(dialog->m_valueSpins[0]->GetLow(), -1000);
            EXPECT_EQ(dialog->m_valueSpins[0]->GetHigh(), 0);
            EXPECT_EQ(dialog->m_values[0]->text(), QStringLiteral("-250"));
        }
        if (c.type == CAction::kStop) {
            EXPECT_EQ(dialog->m_fade->text(), QStringLiteral("Out"));
        }
    }
}

TEST_F(EventDlgTest, StopLengthIsItsFadeWhenTheFadeIsOn)
{
    // The length of 700 fits neither expected result, so a store that left it alone would show.
    CAction* stop = AddEvent(CAction::kStop, m_media, 5000, 700);
    for (const auto& [on, expected] : {std::pair{true, 3000}, std::pair{false, 0}}) {
        auto dialog = Open(stop);
        // Set to the opposite first, so that the click ends at the wanted state whatever the
        // previous round stored. setChecked alone would not do: Qt emits clicked only for a click.
        dialog->m_fade->setChecked(!on);
        dialog->m_fade->click(); // the user's click marks the change
        dialog->m_fadeTime->setText(QStringLiteral("3"));
        ASSERT_TRUE(dialog->StoreAction());
        EXPECT_EQ(stop->GetLength(), expected) << on;
        EXPECT_EQ(stop->GetFade().IsEnabled(), on ? 1 : 0);
        // The fade keeps its 3 s even when switched off; only the event's own length drops to 0.
        EXPECT_EQ(stop->GetFade().GetLength(), 3000);
    }
}

TEST_F(EventDlgTest, BadFadeTimeKeepsTheDialogOpenAndTheEvent)
{
    CAction* play = AddEvent(CAction::kPlay, m_media, 5000, 1000);
    auto dialog = Open(play);
    dialog->m_start->setText(QStringLiteral("9"));
    dialog->m_fadeTime->setText(QStringLiteral("2.5"));
    // The refusal is a message box: close it when it shows.
    QTimer::singleShot(0, [] {
        // StoreAction blocks in the box's own event loop, and the timer queued before the call
        // runs inside that loop.
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    EXPECT_FALSE(dialog->StoreAction());
    // The new start of 9 s was valid by itself, but one bad field keeps all of them from being
    // stored.
    EXPECT_EQ(play->GetStart(), 5000);
}

TEST_F(EventDlgTest, MovingStoresAndStopsAtBothEnds)
{
    CAction* first = AddEvent(CAction::kPlay, m_media, 1000, 1000);
    AddEvent(CAction::kVol, m_media, 2000);
    CAction* last = AddEvent(CAction::kStop, m_media, 3000);
    auto dialog = Open(first);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Event 1"));

    // On the first event this is a no-op, as OnNext is on the last one further down.
    dialog->OnPrevious();
    EXPECT_EQ(dialog->GetAction(), first);
    dialog->m_start->setText(QStringLiteral("0.5"));
    dialog->OnNext(); // stores the first, shows the second
    EXPECT_EQ(first->GetStart(), 500);
    EXPECT_EQ(dialog->GetAction()->GetType(), CAction::kVol);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Event 2"));
    EXPECT_EQ(m_view.GetFocusedRow(), 1);
    // Filling the fields with the second event must not count as an edit by the user.
    EXPECT_FALSE(dialog->IsChanged());

    dialog->OnLast();
    EXPECT_EQ(dialog->GetAction(), last);
    dialog->OnNext();
    EXPECT_EQ(dialog->GetAction(), last);
    dialog->OnFirst();
    EXPECT_EQ(dialog->GetAction(), first);
}

TEST_F(EventDlgTest, UntouchedValuesKeepTheirMillisecondsWhateverTheMoveOrTheEditBeside)
{
    // The dialog shows fades in whole seconds: storing what it shows would round 2500 ms.
    using Move = void (CEventDlg::*)();
    // The casts give both pairs the same type, which the braced list needs. With two events,
    // previous and first both lead from B to A, so the same checks fit either.
    for (const auto& [name, move] : {std::pair{"previous", Move(&CEventDlg::OnPrevious)},
                                     std::pair{"first", Move(&CEventDlg::OnFirst)}}) {
        // Each round starts from an empty sequence, or the events of the round before would sit
        // among the rows and change where the move leads.
        m_doc.m_sequence.RemoveAll();
        CAction* a = AddEvent(CAction::kPlay, m_media, 1000, 1000);
        CAction* b = AddEvent(CAction::kPlay, AddMedia("B"), 4000, 1000);
        for (CAction* action : {a, b}) {
            action->GetFade().SetEnabled(1);
            action->GetFade().SetLength(2500);
        }
        auto dialog = Open(b);
        dialog->m_start->setText(QStringLiteral("4.5")); // only B's start is edited
        (dialog.get()->*move)();
        ASSERT_EQ(dialog->GetAction(), a) << name;
        EXPECT_EQ(b->GetStart(), 4500) << name;
        EXPECT_EQ(b->GetFade().GetLength(), 2500) << name;
        // Accepting stores A as well. Its fade field can't show the half second, so only skipping
        // untouched fields keeps the 2500 ms.
        dialog->accept(); // OK on A, untouched
        EXPECT_EQ(a->GetFade().GetLength(), 2500) << name;
        EXPECT_EQ(a->GetStart(), 1000) << name;
        EXPECT_EQ(a->GetFade().IsEnabled(), 1) << name;
    }
}

TEST_F(EventDlgTest, StartEditedPastTheNextEventResortsTheRows)
{
    CAction* moved = AddEvent(CAction::kPlay, m_media, 1000, 1000);
    CAction* other = AddEvent(CAction::kPlay, AddMedia("Other"), 2000, 1000);
    auto dialog = Open(moved);
    dialog->m_start->setText(QStringLiteral("5"));
    dialog->accept();
    // The rows are compared by pointer: re-sorting must move the existing actions, not replace
    // them with copies.
    EXPECT_EQ(m_view.GetActionAt(0), other);
    EXPECT_EQ(m_view.GetActionAt(1), moved);
    EXPECT_EQ(moved->GetStart(), 5000);
    ExpectRowsMatchSequence();
}

TEST_F(EventDlgTest, TimeSpinsNeverGoBelowZero)
{
    CAction* play = AddEvent(CAction::kPlay, m_media, 200, 1000);
    auto dialog = Open(play);
    // A step is worth 100 ms, so 200 becomes 300.
    Step(dialog->m_startSpin, 1);
    EXPECT_EQ(CTimeEdit(dialog->m_start->text().toStdString()).GetMs(), 300);
    EXPECT_EQ(dialog->m_startSpin->GetPos(), 0);
    Step(dialog->m_startSpin, -10); // would be -700 ms: ignored
    EXPECT_EQ(CTimeEdit(dialog->m_start->text().toStdString()).GetMs(), 300);
    // Three steps down land exactly on 0, which is still accepted.
    Step(dialog->m_startSpin, -3);
    EXPECT_EQ(CTimeEdit(dialog->m_start->text().toStdString()).GetMs(), 0);
    EXPECT_TRUE(dialog->IsChanged());

    // An offset may be negative, unlike a start: 25 steps down give -2500 ms, and 5 up from there
    // give -2000.
    CChangeTimeDlg change;
    Step(change.m_spin, -25);
    EXPECT_EQ(change.GetOffset(), -2500);
    Step(change.m_spin, 5);
    EXPECT_EQ(change.GetOffset(), -2000);

    CAutoMixDlg autoMix;
    autoMix.m_values.startText = "0.1";
    autoMix.ShowValues();
    Step(autoMix.m_startSpin, -2);
    // 100 ms less 200 would be negative, so the step is dropped and the text stays as it was
    // typed.
    EXPECT_EQ(autoMix.m_start->text(), QStringLiteral("0.1"));
}

TEST_F(SequencerTest, AutoMixChainsTracksByTheirEnds)
{
    CMedia* a = AddMedia("A", 180000);
    CMedia* b = AddMedia("B", 200000);
    CMedia* c = AddMedia("C", 150000);
    AddEvent(CAction::kPlay, a, 0);
    AddEvent(CAction::kPlay, b, 1000);
    AddEvent(CAction::kPlay, c, 2000);
    Reload();
    // The mix position, which the dialog is expected to propose as its start.
    m_doc.m_frozenClock = 4000;
    m_answers.autoMixOk = true;
    m_answers.autoMix.allList = 1;
    m_answers.autoMix.startText = "10:00";
    m_answers.autoMix.interval = 10;
    m_view.OnCommand(CActionView::ID_AUTO_MIX);

    // The dialog was opened with the mix position and MIXDUREE in seconds.
    EXPECT_EQ(m_answers.shownAutoMix.allList, 1);
    EXPECT_EQ(CTimeEdit(m_answers.shownAutoMix.startText).GetMs(), 4000);
    EXPECT_EQ(m_answers.shownAutoMix.interval, m_app.m_settings.mixDuree / 1000);

    // The 10:00 of the answer in milliseconds. The three original plays start at 2000 or earlier,
    // so filtering by start leaves the built ones.
    const int start = 600000;
    std::vector<std::pair<CMedia*, int>> built;
    for (int i = 0; i < m_doc.m_sequence.GetSize(); ++i)
        if (const CAction* action = m_doc.m_sequence.GetAt(i); action->GetStart() >= start)
            built.emplace_back(action->GetMedia(), action->GetStart());
    // Each track starts 10 s before the end of the one before it: B at 180 - 10 = 170 s after the
    // start, C at 170 + 200 - 10 = 360 s.
    EXPECT_EQ(built, (std::vector<std::pair<CMedia*, int>>{{a, start}, {b, start + 170000}, {c, start + 360000}}));
    EXPECT_EQ(m_app.m_settings.autoArrange, 0); // restored as it was
    ExpectRowsMatchSequence();
}

TEST_F(SequencerTest, AutoMixWithAnEmptyStartBuildsFromZero)
{
    // Set to 1 here and 0 in the test before, so that the two together show the old value coming
    // back and not a fixed one.
    m_app.m_settings.autoArrange = 1;
    CMedia* a = AddMedia("A", 30000);
    AddEvent(CAction::kVol, a, 5000);
    Reload();
    m_answers.autoMixOk = true;
    m_answers.autoMix.startText = "";
    m_view.OnCommand(CActionView::ID_AUTO_MIX);
    ASSERT_EQ(m_doc.m_sequence.GetSize(), 2);
    // The sequence held only a volume event; the play built for its media starts at 0 and so sorts
    // ahead of it.
    EXPECT_EQ(m_doc.m_sequence.GetAt(0)->GetType(), CAction::kPlay);
    EXPECT_EQ(m_doc.m_sequence.GetAt(0)->GetStart(), 0);
    EXPECT_EQ(m_app.m_settings.autoArrange, 1);

    // Cancel builds nothing.
    m_answers.autoMixOk = false;
    m_view.OnCommand(CActionView::ID_AUTO_MIX);
    EXPECT_EQ(m_doc.m_sequence.GetSize(), 2);
}

TEST(AutoMixDlg, FadesTravelInMsAndShowInSeconds)
{
    // Qt needs the application object before the first widget, and a plain TEST has no fixture to
    // create it.
    QtTestApp();
    CAutoMixDlg dialog;
    // In order: whole list, start, interval in seconds, fade in and its ms, fade out and its ms.
    dialog.m_values = {0, "1:00", 12, 1, 4000, 0, 7000};
    dialog.ShowValues();
    EXPECT_FALSE(dialog.m_allList->isChecked());
    EXPECT_EQ(dialog.m_fadeInTime->text(), QStringLiteral("4"));
    EXPECT_EQ(dialog.m_fadeOutTime->text(), QStringLiteral("7"));
    dialog.m_fadeOutTime->setText(QStringLiteral("9"));
    dialog.m_fadeOut->setChecked(true);
    ASSERT_TRUE(dialog.ReadValues());
    EXPECT_EQ(dialog.m_values.fadeInTime, 4000);
    EXPECT_EQ(dialog.m_values.fadeOutTime, 9000);
    EXPECT_EQ(dialog.m_values.fadeOut, 1);
    EXPECT_EQ(dialog.m_values.interval, 12);
    EXPECT_EQ(dialog.m_values.startText, "1:00");
}

TEST(AutoMixDlg, TheMediaListsRequestIsShownAndReadBackOnlyOnOk)
{
    QtTestApp();
    CLibraryDialogs dialogs;
    CAutoMixRequest request;
    request.allList = 1;
    request.startText = "1:05.000";
    request.intervalSeconds = 10;
    request.fadeInOn = 1;
    request.fadeInMs = 3000;

    // Has to be called before AutoMix, which blocks until the dialog closes. The flag is captured
    // by value because the timer runs after this call has returned.
    const auto answer = [](bool ok) {
        QTimer::singleShot(0, [ok] {
            auto* dlg = qobject_cast<CAutoMixDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_TRUE(dlg->m_allList->isChecked());
            EXPECT_EQ(dlg->m_interval->text(), QStringLiteral("10"));
            EXPECT_EQ(dlg->m_fadeInTime->text(), QStringLiteral("3"));
            dlg->m_interval->setText(QStringLiteral("7"));
            dlg->m_fadeOut->setChecked(true);
            dlg->m_fadeOutTime->setText(QStringLiteral("2"));
            if (ok)
                dlg->accept();
            else
                dlg->reject();
        });
    };
    answer(false);
    EXPECT_EQ(dialogs.AutoMix(request, nullptr), int(IDCANCEL));
    EXPECT_EQ(request.intervalSeconds, 10);
    EXPECT_EQ(request.fadeOutOn, 0);

    // The second round repeats the checks for 10 and 3 on opening, so it also proves that the
    // cancelled 7 left no trace.
    answer(true);
    EXPECT_EQ(dialogs.AutoMix(request, nullptr), int(IDOK));
    EXPECT_EQ(request.allList, 1);
    EXPECT_EQ(request.startText, "1:05.000");
    EXPECT_EQ(request.intervalSeconds, 7);
    EXPECT_EQ(request.fadeInOn, 1);
    EXPECT_EQ(request.fadeInMs, 3000);
    EXPECT_EQ(request.fadeOutOn, 1);
    EXPECT_EQ(request.fadeOutMs, 2000);
}
