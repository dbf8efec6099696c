/*
 * Drives the sequencer view through its commands, update hints, row drags and file drops, and
 * checks that its rows and the document's sequence stay the same list in the same order. The
 * fixture writes events into the sequence behind the view's back, so a test has to reload, or send
 * a hint, before the view knows of them. Automatic arranging is off unless a test turns it on,
 * since it changes the starts that moving and deleting produce. The first test needs no view: it
 * checks the arithmetic for exchanging two rows alone.
 */
#include "views/sequencer/ActionViewCommands.h"
#include "views/sequencer/ActionViewDrag.h"
#include "views/SequencerFixture.h"

#include "audio/DeckEngineRig.h"
#include "support/TempDir.h"

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

using sequencer_test::SequencerTest;

namespace {

struct ExchangeCase {
    const char* what;
    bool down;
    bool autoArrange;
    // Each span is a start and a length in ms. p is the row being moved and q the neighbour it
    // changes places with: below p when moving down, above it when moving up.
    CActionViewCommands::Span p, q;
    int beyond; // -1: no row past q
    int newP, newQ;
};

} // namespace

TEST(SequencerExchange, StartsFollowTheArrangeRule)
{
    // In the 30 s / 60 s example q takes start 0 and p ends where q ended: 10000 + 60000 - 30000 =
    // 40000. The upward case mirrors this. Where the result would move a row the wrong way or past
    // the row beyond, the two starts are simply swapped: with the next row at 20000, 40000 is too
    // late and p gets 10000.
    const ExchangeCase cases[] = {
        {"plain down", true, false, {0, 30000}, {10000, 60000}, -1, 10000, 0},
        {"plain up", false, false, {10000, 60000}, {0, 30000}, -1, 0, 10000},
        {"arranged down: the 30 s / 60 s example", true, true, {0, 30000}, {10000, 60000}, -1, 40000, 0},
        {"arranged down, the next row is earlier", true, true, {0, 30000}, {10000, 60000}, 20000, 10000, 0},
        {"arranged down, p would move back", true, true, {5000, 60000}, {10000, 10000}, -1, 10000, 5000},
        {"arranged up", false, true, {10000, 60000}, {0, 30000}, -1, 0, 40000},
        {"arranged up, q would move back", false, true, {10000, 10000}, {5000, 60000}, -1, 5000, 10000},
        {"arranged up, the row before q is later", false, true, {10000, 60000}, {0, 30000}, 2000, 0, 10000},
        {"arranged down, a negative start becomes 0", true, true, {0, 90000}, {0, 10000}, -1, 0, 0},
    };
    for (const ExchangeCase& c : cases) {
        // No case expects -1, so an output that is never written shows up as a failure.
        int newP = -1, newQ = -1;
        // A null pointer says that there is no row beyond q.
        CActionViewCommands::ExchangeStarts(c.p, c.q, c.down, c.autoArrange, c.beyond < 0 ? nullptr : &c.beyond,
                                            &newP, &newQ);
        EXPECT_EQ(newP, c.newP) << c.what;
        EXPECT_EQ(newQ, c.newQ) << c.what;
    }
}

TEST_F(SequencerTest, MovingRowsDownAndUpKeepsRowsAndSequenceTogether)
{
    m_app.m_settings.autoArrange = 1;
    CMedia* a = AddMedia("A");
    CMedia* b = AddMedia("B");
    CAction* first = AddEvent(CAction::kPlay, a, 0, 30000);
    CAction* second = AddEvent(CAction::kPlay, b, 10000, 60000);
    Reload();

    m_view.SelectItem(0);
    m_view.OnCommand(CActionView::ID_MOVE_DOWN);
    EXPECT_EQ(m_view.GetActionAt(0), second);
    EXPECT_EQ(m_view.GetActionAt(1), first);
    // The second event takes start 0 and the first ends at the old end of 70000, so it starts at
    // 70000 - 30000 = 40000.
    EXPECT_EQ(Starts(), (std::vector<int>{0, 40000}));
    // The focus travels with the moved event, which is what lets the same command be repeated.
    EXPECT_EQ(m_view.GetFocusedRow(), 1);
    EXPECT_EQ(Cell(1, CActionListModel::kColMedia), QStringLiteral("A"));
    ExpectRowsMatchSequence();
    EXPECT_TRUE(m_doc.IsModified());

    // The last row down and the first row up do nothing.
    m_view.OnCommand(CActionView::ID_MOVE_DOWN);
    EXPECT_EQ(m_view.GetActionAt(1), first);
    m_view.SelectItem(0);
    m_view.OnCommand(CActionView::ID_MOVE_UP);
    EXPECT_EQ(m_view.GetActionAt(0), second);

    m_view.SelectItem(1);
    m_view.OnCommand(CActionView::ID_MOVE_UP);
    EXPECT_EQ(m_view.GetActionAt(0), first);
    ExpectRowsMatchSequence();
}

TEST_F(SequencerTest, DeletingSelectedRowsClosesGapsAndPlacesTheMix)
{
    m_app.m_settings.autoArrange = 1;
    CMedia* media = AddMedia("M");
    // Four events of 10 s back to back: 0, 10000, 20000 and 30000.
    for (int i = 0; i < 4; ++i)
        AddEvent(CAction::kPlay, media, i * 10000, 10000);
    Reload();

    m_view.SelectRow(1, true);
    m_view.SelectRow(2, true);
    // The focused row is itself one of the deleted ones, so the view has to settle on another.
    m_view.SetFocusedRow(2, false);
    m_view.OnCommand(CActionView::ID_DELETE_EVENTS);
    // Each removal pulls the events behind it forward by the removed length.
    EXPECT_EQ(Starts(), (std::vector<int>{0, 10000}));
    ExpectRowsMatchSequence();
    // Reads the shown text as well, because a row whose start was shifted has to be refreshed even
    // though it was not deleted.
    EXPECT_EQ(Cell(1, CActionListModel::kColStart).toStdString(), m_doc.m_sequence.GetAt(1)->GetStartText());
    // The mix stands at the focused row's start, not beyond the mix end.
    const int focused = m_view.GetFocusedRow();
    ASSERT_GE(focused, 0);
    EXPECT_EQ(m_doc.m_frozenClock, static_cast<std::uint32_t>(m_doc.m_sequence.GetAt(focused)->GetStart()));

    // A position other than 0, so that the reset after emptying the sequence can be seen.
    m_doc.m_frozenClock = 5000;
    m_view.OnCommand(CActionView::ID_SELECT_ALL);
    m_view.OnCommand(CActionView::ID_DELETE_EVENTS);
    EXPECT_EQ(m_view.GetItemCount(), 0);
    EXPECT_EQ(m_doc.m_sequence.GetSize(), 0);
    EXPECT_EQ(m_doc.m_frozenClock, 0u);
}

TEST_F(SequencerTest, ArrangeShiftsSelectedEventsAndResortsRepeatably)
{
    CMedia* a = AddMedia("A");
    CMedia* b = AddMedia("B");
    CMedia* c = AddMedia("C");
    CAction* early = AddEvent(CAction::kPlay, a, 1000);
    CAction* middle = AddEvent(CAction::kPlay, b, 5000);
    CAction* late = AddEvent(CAction::kPlay, c, 9000);
    Reload();

    // -6 s puts the late event at 3 s and the two others at 0, keeping their order.
    m_answers.offset = -6000;
    m_view.OnCommand(CActionView::ID_SELECT_ALL);
    m_view.SetFocusedRow(2, false);
    m_view.OnCommand(CActionView::ID_ARRANGE);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 0, 3000}));
    // Two events now share start 0; the re-sort must not change places between equals.
    EXPECT_EQ(m_view.GetActionAt(0), early);
    EXPECT_EQ(m_view.GetActionAt(1), middle);
    EXPECT_EQ(m_view.GetActionAt(2), late);
    ExpectRowsMatchSequence();

    // Only the selected event moves, past the others.
    m_answers.offset = 10000;
    m_view.OnUpdate(nullptr, 12, nullptr); // row 0 alone selected
    m_view.OnCommand(CActionView::ID_ARRANGE);
    // The first event goes from 0 to 10000 and so to the last row; the two unselected ones keep 0
    // and 3000.
    EXPECT_EQ(Starts(), (std::vector<int>{0, 3000, 10000}));
    EXPECT_EQ(m_view.GetActionAt(2), early);
    ExpectRowsMatchSequence();

    // Cancel (0) changes nothing.
    m_answers.offset = 0;
    m_view.OnCommand(CActionView::ID_ARRANGE);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 3000, 10000}));
}

TEST_F(SequencerTest, DraggedRowStartsJustBeforeItsTarget)
{
    CMedia* a = AddMedia("A");
    CMedia* b = AddMedia("B");
    CMedia* c = AddMedia("C");
    AddEvent(CAction::kPlay, a, 0);
    AddEvent(CAction::kPlay, b, 5000);
    AddEvent(CAction::kPlay, c, 9000);
    Reload();

    // The arguments are the dragged row and the target row, and 1 means moved. The target starts
    // at 5000, so the dragged event gets 4999 and sorts just ahead of it.
    EXPECT_EQ(m_view.GetDrag().MoveRow(2, 1), 1);
    EXPECT_EQ(Starts(), (std::vector<int>{0, 4999, 5000}));
    // Compared by media and not by pointer, because a drag inserts a copy and drops the original.
    EXPECT_EQ(static_cast<CAction*>(m_view.GetActionAt(1))->GetMedia(), c);
    ExpectRowsMatchSequence();

    // Onto a row at 0: the copy starts at 0 too.
    EXPECT_EQ(m_view.GetDrag().MoveRow(2, 0), 1);
    // Row 2 was B by then. One ms before a start of 0 would be negative, so its copy is held at 0.
    EXPECT_EQ(Starts(), (std::vector<int>{0, 0, 4999}));
    ExpectRowsMatchSequence();
    // Onto itself nothing happens.
    EXPECT_EQ(m_view.GetDrag().MoveRow(1, 1), 0);
}

TEST_F(SequencerTest, DraggedCopyRefusedAsDuplicateLeavesTheSequenceAsItWas)
{
    CMedia* a = AddMedia("A");
    CMedia* b = AddMedia("B");
    // The same media and type already 1 ms before the target: the copy is a duplicate.
    CAction* dragged = AddEvent(CAction::kPlay, a, 9000);
    AddEvent(CAction::kPlay, a, 4999);
    AddEvent(CAction::kPlay, b, 5000);
    Reload();
    // Makes sure the dragged event is in row 2, as MoveRow takes rows and not actions.
    ASSERT_EQ(m_view.GetActionAt(2), dragged);

    EXPECT_EQ(m_view.GetDrag().MoveRow(2, 1), 0);
    EXPECT_EQ(Starts(), (std::vector<int>{4999, 5000, 9000}));
    // The very same action must still be there: the original may go only after its copy has been
    // accepted.
    EXPECT_EQ(m_doc.m_sequence.GetAt(2), dragged);
    ExpectRowsMatchSequence();
}

TEST_F(SequencerTest, HintsReloadInsertDeleteAndClear)
{
    CMedia* media = AddMedia("Track");
    AddEvent(CAction::kPlay, media, 0, 1000);
    AddEvent(CAction::kStop, media, 2000);

    m_view.OnUpdate(nullptr, 0, media); // hint 0 with an object: nothing
    // The events are in the sequence already, but no reload has reached the view yet.
    EXPECT_EQ(m_view.GetItemCount(), 0);
    m_view.OnUpdate(nullptr, 21, nullptr);
    EXPECT_EQ(m_view.GetItemCount(), 2);
    ExpectRowsMatchSequence();
    EXPECT_EQ(Cell(0, CActionListModel::kColType), QStringLiteral("Play"));
    EXPECT_EQ(Cell(1, CActionListModel::kColType), QStringLiteral("Stop"));

    // An action inserted by the document (hint 5 with its index) gets its row, selected.
    CAction vol(CAction::kVol, media);
    vol.SetStart(1000);
    const int at = m_doc.m_sequence.AddSorted(&vol, 0);
    // The pointer argument carries the index itself, not an address. Start 1000 sorts between 0
    // and 2000, so the index is 1.
    m_view.OnUpdate(nullptr, 5, reinterpret_cast<void*>(static_cast<std::intptr_t>(at)));
    ExpectRowsMatchSequence();
    EXPECT_EQ(m_view.GetFocusedRow(), 1);
    EXPECT_TRUE(m_view.IsRowSelected(1));
    EXPECT_EQ(Cell(1, CActionListModel::kColType), QStringLiteral("Vol"));

    // Hint 4 takes an action and focuses its row.
    m_view.OnUpdate(nullptr, 4, m_doc.m_sequence.GetAt(2));
    EXPECT_EQ(m_view.GetFocusedRow(), 2);
    // Hint 7 takes a time, again packed into the pointer: at 1500 ms the latest event begun is the
    // one at 1000, in row 1.
    m_view.OnUpdate(nullptr, 7, reinterpret_cast<void*>(std::intptr_t{1500}));
    EXPECT_EQ(m_view.GetFocusedRow(), 1);
    m_view.OnUpdate(nullptr, 12, nullptr);
    EXPECT_EQ(m_view.GetFocusedRow(), 0);
    EXPECT_EQ(m_view.GetSelectedCount(), 1);

    m_view.OnUpdate(nullptr, 35, nullptr);
    EXPECT_EQ(m_view.GetItemCount(), 0);
    // A row past the end gives null, so callers can ask without checking the count first.
    EXPECT_EQ(m_view.GetActionAt(0), nullptr);
}

TEST_F(SequencerTest, SelectAtTimeTakesTheEventPlayingThen)
{
    CMedia* media = AddMedia("M");
    for (int start : {0, 1000, 2000})
        AddEvent(CAction::kPlay, media, start);
    Reload();
    // Pairs of a time and the row expected for it: the last event whose start is not after the
    // time. 999 still belongs to row 0, 1000 already to row 1, and a time far behind the last
    // start stays on the last row.
    const std::pair<int, int> cases[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {999999, 2}};
    for (const auto& [ms, row] : cases) {
        m_view.SelectAtTime(ms);
        EXPECT_EQ(m_view.GetFocusedRow(), row) << ms;
        // Each call must replace the selection of the one before, not add to it.
        EXPECT_EQ(m_view.GetSelectedCount(), 1) << ms;
    }
}

TEST_F(SequencerTest, ListAndDetailsSwitchColumnZeroOnly)
{
    CMedia* media = AddMedia("Night Drive");
    AddEvent(CAction::kPlay, media, 65000, 1000);
    Reload();
    // Gives the elapsed column a text, so that a switch of mode that lost it would be noticed.
    m_view.SetElapsedText(0, 42000);
    // Collects the row's texts without column 0, to compare them before and after each switch.
    auto others = [this] {
        QStringList cells;
        for (int column = 1; column < CActionListModel::kColumnCount; ++column)
            cells << Cell(0, column);
        return cells;
    };
    const QStringList before = others();
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Play"));

    m_view.OnCommand(CActionView::ID_LIST);
    EXPECT_TRUE(m_view.IsListMode());
    EXPECT_EQ(Cell(0, 0).toStdString(), m_doc.m_sequence.GetAt(0)->GetTimeAndMediaText());
    EXPECT_EQ(m_view.GetCommandState(CActionView::ID_LIST).checked, 1);
    EXPECT_EQ(others(), before);

    m_view.OnCommand(CActionView::ID_DETAILS);
    EXPECT_FALSE(m_view.IsListMode());
    EXPECT_EQ(Cell(0, 0), QStringLiteral("Play"));
    EXPECT_EQ(m_view.GetCommandState(CActionView::ID_DETAILS).checked, 1);
    EXPECT_EQ(others(), before);
}

TEST_F(SequencerTest, TimePastReportsOnlyItsCell)
{
    CMedia* media = AddMedia("M");
    for (int start : {0, 1000, 2000})
        AddEvent(CAction::kPlay, media, start);
    Reload();
    // The spies are attached after the reload, so its own signals are not counted.
    QSignalSpy changed(&m_view.GetModel(), &QAbstractItemModel::dataChanged);
    QSignalSpy layout(&m_view.GetModel(), &QAbstractItemModel::layoutChanged);

    m_view.SetElapsedText(1, 61000);
    ASSERT_EQ(changed.count(), 1);
    const auto first = changed.at(0).at(0).value<QModelIndex>();
    const auto last = changed.at(0).at(1).value<QModelIndex>();
    // The same index at both corners means that the change covers a single cell.
    EXPECT_EQ(first, last);
    EXPECT_EQ(first.row(), 1);
    EXPECT_EQ(first.column(), CActionListModel::kColElapsed);
    EXPECT_EQ(Cell(1, CActionListModel::kColElapsed), QStringLiteral("00:01:01"));
    EXPECT_EQ(Cell(0, CActionListModel::kColElapsed), QString());

    // Within the same second the text stays: nothing to repaint.
    m_view.SetElapsedText(1, 61400);
    EXPECT_EQ(changed.count(), 1);

    m_view.ClearElapsedTexts();
    EXPECT_EQ(Cell(1, CActionListModel::kColElapsed), QString());
    // Neither setting nor clearing the times may announce a new layout, which would make the
    // attached list work over all its rows for one text.
    EXPECT_EQ(layout.count(), 0);
}

TEST_F(SequencerTest, CommandsAreRefusedWhileTheMixPlays)
{
    CMedia* media = AddMedia("M");
    AddEvent(CAction::kPlay, media, 0);
    AddEvent(CAction::kPlay, media, 1000);
    Reload();
    // With a row selected, a missing selection can't be the reason why the commands are disabled.
    m_view.SelectItem(0);
    m_doc.m_mixPlaying = 1;
    for (int id : {CActionView::ID_SELECT_ALL, CActionView::ID_MOVE_DOWN, CActionView::ID_MOVE_UP,
                   CActionView::ID_EDIT_EVENT, CActionView::ID_DELETE_EVENTS, CActionView::ID_AUTO_MIX,
                   CActionView::ID_ARRANGE})
        EXPECT_FALSE(m_view.GetCommandState(id).enabled) << id;
    // Sent directly although its state is disabled: the command itself has to refuse, not just the
    // menu or button in front of it.
    m_view.OnCommand(CActionView::ID_DELETE_EVENTS);
    EXPECT_EQ(m_view.GetItemCount(), 2);
    m_doc.m_mixPlaying = 0;
    EXPECT_TRUE(m_view.GetCommandState(CActionView::ID_DELETE_EVENTS).enabled);
}

TEST_F(SequencerTest, DroppedFilesAreAppendedBackToBack)
{
    TempDir files;
    const std::string first = files.file("one.wav");
    const std::string second = files.file("two.wav");
    // About 2 s and 3 s of sound at 44100 frames a second.
    deckrig::WriteIndexWav(first, 44100 * 2);
    deckrig::WriteIndexWav(second, 44100 * 3);
    m_app.m_settings.autoArrange = 1;

    // The third address is not a local file and must be skipped, which the count of two media
    // below confirms. Both events refer to this object, so it has to outlive them.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second)),
                  QUrl(QStringLiteral("https://example.org/not-a-file.wav"))});
    // As a file manager delivers it: the drag enters, then drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_view, &drop);

    ASSERT_EQ(m_doc.GetMediaCount(), 2);
    ASSERT_EQ(m_doc.m_sequence.GetSize(), 2);
    const CAction* one = m_doc.m_sequence.GetAt(0);
    const CAction* two = m_doc.m_sequence.GetAt(1);
    EXPECT_EQ(one->GetType(), CAction::kPlay);
    EXPECT_EQ(one->GetStart(), 0);
    // Leaves some room below 2000 ms, as the exact length depends on how the file is measured; the
    // second start is then checked against the measured value.
    EXPECT_GT(one->GetLength(), 1900);
    EXPECT_EQ(two->GetStart(), one->GetStart() + one->GetLength());
    EXPECT_EQ(two->GetMedia(), m_doc.m_mediaList[1]);
    EXPECT_EQ(m_app.m_settings.autoArrange, 1);
    ExpectRowsMatchSequence();
}
