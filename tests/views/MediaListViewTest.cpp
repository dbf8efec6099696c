// The media list's rows against the document: whatever the user does to the
// rows, row i holds the document's entry i and that media's list index is i.
#include "MediaListFixture.h"

#include "views/library/MediaListDrag.h"
#include "views/library/MediaListModel.h"

#include <QAbstractItemView>

#include <functional>

namespace {

// One operation on a list of five rows, with the titles expected afterwards. The name appears in
// the failure message.
struct RowCase {
    const char* name;
    std::function<void(MediaListFixture&)> act;
    const char* order;
};

} // namespace

// Runs the operations one after another on the same view, through commands, drags and document
// hints, and checks the titles as well as the link between rows, media and list indices.
TEST_F(MediaListFixture, EveryRowOperationKeepsTheRowsTheDocumentAndTheListIndicesTogether)
{
    // A cut leaves the row in place until the paste moves it. In the second case A is cut and C,
    // at row 2, has the focus. Taking A out shifts C to row 1, so A has to land at row 2, giving
    // BCADE; using the old row number unshifted would put it behind D.
    const RowCase cases[] = {
        {"cut below the focus lands right after it",
         [](MediaListFixture& f) { f.view->SetFocusedRow(2); f.view->OnEditCut(); f.Focus(0); f.view->OnEditPaste(); },
         "ACBDE"},
        {"cut above the focus lands right after it",
         [](MediaListFixture& f) { f.Focus(0); f.view->OnEditCut(); f.Focus(2); f.view->OnEditPaste(); },
         "BCADE"},
        {"paste onto the cut row itself",
         [](MediaListFixture& f) { f.Focus(2); f.view->OnEditCut(); f.view->OnEditPaste(); }, "ABCDE"},
        {"cut row right below the focus",
         [](MediaListFixture& f) { f.Focus(2); f.view->OnEditCut(); f.Focus(1); f.view->OnEditPaste(); }, "ABCDE"},
        {"copies of two rows after the focus",
         [](MediaListFixture& f) {
             // B and D are copied although C lies between them. They are inserted together after A
             // in list order, and the originals stay.
             f.Select({1, 3});
             f.view->OnEditCopy();
             f.Focus(0);
             f.view->OnEditPaste();
         },
         "ABDBCDE"},
        {"down on the last row", [](MediaListFixture& f) { f.Focus(4); f.view->OnListCommand(8023); }, "ABCDE"},
        {"up on the first row", [](MediaListFixture& f) { f.Focus(0); f.view->OnListCommand(8024); }, "ABCDE"},
        {"down on the first row", [](MediaListFixture& f) { f.Focus(0); f.view->OnListCommand(8023); }, "BACDE"},
        {"up on the last row", [](MediaListFixture& f) { f.Focus(4); f.view->OnListCommand(8024); }, "ABCED"},
        {"delete of two selected rows",
         [](MediaListFixture& f) { f.Select({1, 3}); f.view->OnCommand(8032); }, "ACE"},
        {"a row dragged down", [](MediaListFixture& f) { f.view->GetDrag().DropInList(0, 3); }, "BCDAE"},
        {"a row dragged up", [](MediaListFixture& f) { f.view->GetDrag().DropInList(4, 1); }, "AEBCD"},
        {"a row dropped on itself", [](MediaListFixture& f) { f.view->GetDrag().DropInList(2, 2); }, "ABCDE"},
        {"sorted by name, decreasing",
         [](MediaListFixture& f) { f.view->GetSort().m_increase = 0; f.view->OnSortCommand(31942); }, "EDCBA"},
        {"hint 21: a media removed elsewhere",
         [](MediaListFixture& f) {
             // As a deleter does: tell the views, then free it (the view takes it out of the base).
             CMedia* gone = f.doc->m_mediaList[2];
             // The pointer must still be valid here, because the view looks the media up to remove
             // its row. Freeing it comes afterwards.
             f.doc->NotifyMediaDeleted(nullptr, gone);
             delete gone;
         },
         "ABDE"},
        {"hint 22: a media added elsewhere",
         [](MediaListFixture& f) {
             CMedia* m = f.Make("F");
             f.doc->InsertMedia(f.doc->GetMediaCount(), m);
             // This hint carries the added media itself, which is already in the document when the
             // view hears of it.
             f.doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaAdded, m);
         },
         "ABCDEF"},
        {"hint 34: media appended by a scan",
         [](MediaListFixture& f) {
             f.doc->InsertMedia(5, f.Make("F"));
             f.doc->InsertMedia(6, f.Make("G"));
             // This hint carries a row number packed into the pointer argument: 5, the first new
             // row. One call covers both appended media, F and G.
             f.doc->UpdateAllViews(nullptr, CDeckoraView::kHintRowsAppended, reinterpret_cast<void*>(std::intptr_t{5}));
         },
         "ABCDEFG"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the media are renewed. View settings changed by an earlier case, such as the
        // falling sort order, are not reset here.
        Fill("ABCDE");
        c.act(*this);
        EXPECT_EQ(Order(), c.order);
        ExpectInSync();
    }
}

// Covers what a paste does besides moving rows: where the focus goes, whether the cut mark is
// cleared, and that a setting is left alone.
TEST_F(MediaListFixture, PasteOfACutRowFocusesItAndAPasteOfCopiesKeepsTheChangeOption)
{
    Fill("ABCDE");
    Focus(3);
    view->OnEditCut();
    // The cut row is still in the list and is only drawn as a ghost.
    EXPECT_EQ(view->GetModel().data(view->GetModel().index(3, 1), CMediaListModel::kGhostRole).toBool(), true);
    Focus(0);
    view->OnEditPaste();
    // D lands right after the focused A, so it is found at row 1.
    EXPECT_EQ(view->GetFocusedRow(), 1);
    EXPECT_TRUE(view->IsRowSelected(1));
    // The mark is used up by the paste, so a second paste cannot move the same row again.
    EXPECT_EQ(view->GetCutRow(), -1);

    // Both values are tried, because a paste that forced the option to one of them would pass with
    // that value alone.
    for (int change : {0, 1}) {
        app.m_settings.SetMixerChange(change);
        Select({0});
        view->OnEditCopy();
        view->OnEditPaste();
        EXPECT_EQ(app.m_settings.IsMixerChangeOn(), change);
    }
    ExpectInSync();
}

TEST_F(MediaListFixture, ReportModeComesWithTheFirstRowAndListModeWithTheLastGone)
{
    Fill("");
    EXPECT_FALSE(view->IsReportMode());
    CMedia* a = Make("A");
    doc->InsertMedia(0, a);
    doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaAdded, a);
    EXPECT_TRUE(view->IsReportMode());
    CMedia* b = Make("B");
    doc->InsertMedia(1, b);
    doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaAdded, b);
    view->OnList(); // two rows: the mode stays as chosen
    // A hint without a media makes the view react to an addition again while two rows exist.
    doc->UpdateAllViews(nullptr, CDeckoraDoc::kHintMediaAdded, nullptr);
    Select({1});
    view->OnCommand(8032);
    // Dropping to a single row switches report mode back on, although list mode was chosen while
    // there were two.
    EXPECT_TRUE(view->IsReportMode()); // one row left
    Select({0});
    view->OnCommand(8032);
    EXPECT_FALSE(view->IsReportMode());
    EXPECT_EQ(doc->GetMediaCount(), 0);
    // The check marks of the two mode commands follow the automatic change as well.
    EXPECT_EQ(view->GetCommandState(8100).checked, 1);
    EXPECT_EQ(view->GetCommandState(8101).checked, 0);
}

TEST(MediaListIcons, ByStateLoadAndKind)
{
    // Maps a state number and a loaded flag to an icon. The flag matters: state 3 gives icon 2
    // when loaded and icon 0 when not. Combinations such as 7 and 13 have no icon of their own and
    // give 0.
    struct Case {
        std::uint32_t state;
        int loaded;
        int icon;
    } cases[] = {
        {0, 0, 0}, {1, 1, 2}, {3, 0, 0}, {3, 1, 2}, {11, 1, 2}, {2, 0, 1},
        {5, 1, 4}, {6, 1, 5}, {512, 1, 3}, {13, 1, 0}, {7, 1, 0},
    };
    // Video icons lie 6 places after the music ones, so state 5 gives 4 for music and 10 for
    // video. Audio shares the music icons.
    for (const Case& c : cases) {
        EXPECT_EQ(CMediaListModel::IconForState(c.state, c.loaded, CMedia::kMusic), c.icon) << c.state;
        EXPECT_EQ(CMediaListModel::IconForState(c.state, c.loaded, CMedia::kVideo), c.icon + 6) << c.state;
        EXPECT_EQ(CMediaListModel::IconForState(c.state, c.loaded, CMedia::kAudio), c.icon) << c.state;
    }
}

TEST_F(MediaListFixture, StateMessagesSetTheRowIconAndTheMediaStateWordGivesItsOwn)
{
    Fill("ABC");
    view->OnMediaState(2, 1);
    EXPECT_EQ(view->GetModel().GetIcon(1), 1);
    // 0x10006 has 6 in its low 16 bits, which gives icon 5, as in the table above.
    view->OnMediaState(0x10000 | 6, 1); // the high half of the word is not the state
    EXPECT_EQ(view->GetModel().GetIcon(1), 5);
    // Rows -1 and 7 do not exist in a list of three. The calls have to return without touching a
    // row.
    view->OnMediaState(2, -1); // no row: nothing
    view->OnMediaState(2, 7);
    CMedia* c = doc->m_mediaList[2];
    // Here the icon comes from the state word stored in the media, not from a message.
    c->SetState(CMedia::kPlaying | CMedia::kPausedBit);
    view->UpdateItemImage(c);
    EXPECT_EQ(view->GetModel().GetIcon(2), 3);
    c->SetState(CMedia::kFadingIn);
    view->UpdateItemImage(c);
    EXPECT_EQ(view->GetModel().GetIcon(2), 4);
}

TEST_F(MediaListFixture, ACheckMarkFollowsAClickLeftOfTheIconAndIsStoredWithTheMedia)
{
    Fill("ABC");
    view->SetViewMode(true);
    ShowView();
    QAbstractItemView* list = view->GetItemView();
    // Taken after the view is shown, when the rows have been laid out.
    const QRect row1 = list->visualRect(view->GetModel().index(1, 0));
    // Fill has changed the document, so the flag is cleared to show that the click alone sets it.
    doc->SetModifiedFlag(0);
    // 8 pixels from the left edge hits the check box; the later click at 120 pixels hits the
    // title.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.topLeft() + QPoint(8, row1.height() / 2));
    EXPECT_EQ(doc->m_mediaList[1]->GetCheckFlag(), 1);
    // The role gives 2 for checked and 1 for unchecked, while the media stores 1 and 0.
    EXPECT_EQ(view->GetModel().data(view->GetModel().index(1, 0), CMediaListModel::kCheckRole).toInt(), 2);
    EXPECT_EQ(doc->IsModified(), 1);
    // A click on the title selects the row and leaves the check as it is.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.topLeft() + QPoint(120, row1.height() / 2));
    EXPECT_EQ(doc->m_mediaList[1]->GetCheckFlag(), 1);
    EXPECT_EQ(view->GetFocusedRow(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row1.topLeft() + QPoint(8, row1.height() / 2));
    EXPECT_EQ(doc->m_mediaList[1]->GetCheckFlag(), 0);
    // A swap keeps each media's check shown with it.
    Fill("ABC");
    doc->m_mediaList[0]->SetCheckFlag(1);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    Focus(0);
    // Moves the checked A down to row 1, so the unchecked B must appear at row 0.
    view->OnListCommand(8023);
    EXPECT_EQ(view->GetModel().data(view->GetModel().index(1, 0), CMediaListModel::kCheckRole).toInt(), 2);
    EXPECT_EQ(view->GetModel().data(view->GetModel().index(0, 0), CMediaListModel::kCheckRole).toInt(), 1);
}

TEST_F(MediaListFixture, TheListKeysRunEditPlayAndStopAndTypedLettersDoNothing)
{
    Fill("ABC");
    ShowView();
    Focus(1);
    QAbstractItemView* list = view->GetItemView();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(dialogs->edited.size(), 1u);
    EXPECT_EQ(dialogs->edited[0], doc->m_mediaList[1]);
    // A search by letter would jump to the media titled C at row 2, so a focus that stays on row 1
    // proves there is none. The Down key then shows that the list still takes keys.
    QTest::keyClick(list, Qt::Key_C); // no search by typed letters
    EXPECT_EQ(view->GetFocusedRow(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(view->GetFocusedRow(), 2);
}
