/*
 * Checks the media list's find, change path and kind windows together with the search behind them.
 * A search keeps its text, options, start row and current row in a state object held by the view:
 * StartSearch begins from the focused row, and FindNext continues from the current one until the
 * walk gets back to where it started. The tests read that state directly to see which rows were
 * hit. Modal windows are answered by a timer callback queued before the window opens.
 */
#include "views/library/ChangePathDlg.h"
#include "views/library/FindDlg.h"
#include "views/library/LibraryDialogs.h"
#include "views/library/MediaFind.h"
#include "views/library/MediaKindDlg.h"

#include "MediaListFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <functional>

namespace {

// Adds helpers for filling the list, running a whole search and answering a modal window to the
// shared media list fixture.
class MediaFindFixture : public MediaListFixture {
public:
    void FillTitles(std::initializer_list<const char*> titles)
    {
        doc->DeleteContents();
        for (const char* t : titles)
            doc->InsertMedia(doc->GetMediaCount(), Make(t));
        // The view is told about the new contents here, so that its rows match the document before
        // a test focuses or searches them.
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }

    // Sets the options in the view's own state, then starts a search from the row that has the
    // focus. A test that needs a certain start row must call Focus first.
    void Search(const char* text, int field, int matchCase, int wholeText)
    {
        CMediaFindState& state = view->GetFindState();
        state.text = text;
        state.field = field;
        state.matchCase = matchCase;
        state.wholeText = wholeText;
        CMediaFind::StartSearch(*view);
    }

    // The rows found by the search, then by find next until it finds no more.
    std::vector<int> Found(const char* text, int field = 0, int matchCase = 0, int wholeText = 0)
    {
        std::vector<int> rows;
        // This is a reference to the live state, so it shows the result of each search step
        // without being fetched again.
        const CMediaFindState& state = view->GetFindState();
        Search(text, field, matchCase, wholeText);
        if (!state.foundOnce)
            return rows;
        rows.push_back(state.currentRow);
        // FindNext leaves the current row unchanged when it finds nothing more, and that ends the
        // loop. The limit of 20 keeps a search that never settles from hanging the test.
        for (int guard = 0; guard < 20; ++guard) {
            CMediaFind::FindNext(*view);
            if (state.currentRow == rows.back())
                break;
            rows.push_back(state.currentRow);
        }
        return rows;
    }

    // Runs the modal window the action opens, answering it with `answer`.
    template <class Dialog>
    void Answer(const std::function<void()>& action, const std::function<void(Dialog&)>& answer)
    {
        // The timer has to be queued before the action, because the action does not return until
        // its window is closed. The flag then shows whether a window of the expected type really
        // appeared.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                opened = true;
                answer(*dialog);
            }
        });
        action();
        EXPECT_TRUE(opened);
    }

};

} // namespace

TEST_F(MediaFindFixture, MatchingTable)
{
    // Whole text means that the pattern must equal the entire value, not one word in it, so "BEAT"
    // fails on "the beat goes" even with case ignored. Ignoring case has to work for accented
    // letters too.
    struct Case {
        const char* pattern;
        const char* value;
        int matchCase, wholeText;
        bool match;
    } cases[] = {
        {"BEAT", "the beat goes", 0, 0, true}, {"BEAT", "the beat goes", 1, 0, false},
        {"beat", "the beat goes", 1, 0, true}, {"BEAT", "the beat goes", 0, 1, false},
        {"beat", "Beat", 0, 1, true},          {"beat", "Beat", 1, 1, false},
        {"", "anything", 0, 0, true},          {"été", "L'ÉTÉ", 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMediaFind::MatchText(c.pattern, c.value, c.matchCase, c.wholeText), c.match)
            << c.pattern << " in " << c.value;

    CMedia* m = Make("Title");
    m->SetAuthor("Author");
    m->SetGenre("House");
    m->SetAlbum("Album");
    m->SetComment("Comment");
    CMediaFindState state;
    state.text = "HOUSE";
    // Only the genre contains the word, so it must be found through field 3, the genre, and field
    // 0, which searches all of them. The other fields must not match.
    for (int field = 0; field <= 6; ++field) {
        state.field = field;
        EXPECT_EQ(CMediaFind::MatchesFind(state, *m), field == 0 || field == 3) << field;
    }
    // This media was never inserted into the document, so the test has to free it.
    delete m;
}

TEST_F(MediaFindFixture, FindNextWalksRoundToTheStartRowAndStops)
{
    FillTitles({"alpha", "beta", "alphabet", "gamma", "ALPHA"});
    Selection()->clearSelection();
    // No row selected: the search starts on row 0, looks from row 1 and ends at the last row.
    EXPECT_EQ(Found("ALP"), (std::vector<int>{2, 4}));
    // From row 1: round past the end to row 0, and not back to row 1.
    Focus(1);
    // The walk goes through rows 2, 3, 4 and 0. "alphabet" contains the word but is not equal to
    // it, so rows 4 and 0 are left.
    EXPECT_EQ(Found("alpha", 0, 0, 1), (std::vector<int>{4, 0}));
    // The search before has moved the focus to its last hit, so the start row has to be set again.
    Focus(1);
    EXPECT_EQ(Found("ALPHA", 1, 1, 1), (std::vector<int>{4}));
    Focus(3);
    EXPECT_TRUE(Found("zzz").empty());
    EXPECT_EQ(view->GetFindState().foundOnce, 0);

    // A found row is the one selection and is focused.
    Focus(1);
    Search("gamma", 0, 0, 0);
    EXPECT_EQ(view->GetSelectedRows(), (std::vector<int>{3}));
    EXPECT_EQ(view->GetFocusedRow(), 3);
}

TEST_F(MediaFindFixture, RowsDeletedBehindTheSearchEndIt)
{
    FillTitles({"a", "b", "c", "d", "e", "f"});
    // The search starts on the last of six rows and finds nothing, which leaves row 5 in the
    // state. That row no longer exists once the list is refilled with three.
    Focus(5);
    Search("x", 0, 0, 0);
    // Rows deleted: both rows now lie past the end; find next ends and still finds.
    doc->DeleteContents();
    FillTitles({"x1", "b", "x2"});
    CMediaFind::FindNext(*view);
    EXPECT_EQ(view->GetFindState().currentRow, 0);
    CMediaFind::FindNext(*view);
    // Row 2 would match as well, but the walk has ended, so another call stays on row 0.
    EXPECT_EQ(view->GetFindState().currentRow, 0);
    // Nothing left: the walk ends too.
    doc->DeleteContents();
    doc->UpdateAllViews(nullptr, 0, nullptr);
    CMediaFind::FindNext(*view);
    // Start row -1: nothing is searched.
    view->GetFindState().startRow = -1;
    // Nothing is checked after the last two calls. The point is that they return, without looping
    // or reading a row that does not exist.
    CMediaFind::FindNext(*view);
}

TEST_F(MediaFindFixture, FindDialogTakesTheStateAndSearches)
{
    CLibraryDialogs windows;
    FillTitles({"one"});
    // One row: no window, no search.
    windows.Find(view.get());
    // Start row -1 marks that no search has been started.
    EXPECT_EQ(view->GetFindState().startRow, -1);

    FillTitles({"one", "two", "three", "twelve"});
    Focus(0);
    Answer<CFindDlg>([&] { windows.Find(view.get()); },
                     [](CFindDlg& dialog) {
                         // The controls carry their numeric ID as object name, which is how the
                         // test finds them without access to the dialog's members.
                         auto* field = dialog.findChild<QComboBox*>(QString::number(CFindDlg::IDC_FIELD));
                         EXPECT_EQ(field->count(), 6);
                         EXPECT_EQ(field->currentText(), "All");
                         field->setCurrentIndex(1);
                         dialog.findChild<QLineEdit*>(QString::number(CFindDlg::IDC_TEXT))->setText("TW");
                         dialog.accept();
                     });
    const CMediaFindState& state = view->GetFindState();
    EXPECT_EQ(state.text, "TW");
    EXPECT_EQ(state.field, 1);
    // Of the four titles "two" on row 1 and "twelve" on row 3 contain "tw". The search starts
    // after row 0, so OK finds row 1 and find next moves on to row 3.
    EXPECT_EQ(state.currentRow, 1);
    windows.FindNext(view.get());
    EXPECT_EQ(state.currentRow, 3);

    // Cancel keeps the state.
    Answer<CFindDlg>([&] { windows.Find(view.get()); }, [](CFindDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(state.text, "TW");
    EXPECT_EQ(state.currentRow, 3);
}

TEST_F(MediaFindFixture, ChangePathKeepsTheNamesOfTheSelectedMedia)
{
    // The new path is the folder plus the part after the last slash of the old path. A slash is
    // added between them only when the folder does not already end in one.
    struct Case {
        const char* folder;
        const char* path;
        const char* moved;
    } cases[] = {
        {"/music/new", "/old/a.mp3", "/music/new/a.mp3"},
        {"/music/new/", "/old/a.mp3", "/music/new/a.mp3"},
        {"", "/old/a.mp3", "a.mp3"},
        {"/music", "a.mp3", "/music/a.mp3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CChangePathDlg::MovedPath(c.folder, c.path), c.moved) << c.folder << " " << c.path;

    CLibraryDialogs windows;
    FillTitles({"a", "b", "c"});
    for (int i = 0; i < 3; ++i)
        view->GetMediaAt(i)->SetPath("/old/" + std::string(1, char('a' + i)) + ".wav");
    doc->SetModifiedFlag(0);
    Select({0, 2});
    Answer<CChangePathDlg>([&] { windows.ChangePath(view.get()); },
                           [](CChangePathDlg& dialog) {
                               dialog.findChild<QLineEdit*>(QString::number(CChangePathDlg::IDC_FOLDER))
                                   ->setText("/new");
                               dialog.accept();
                           });
    // Rows 0 and 2 were selected and move to the new folder with their file names kept. Row 1 was
    // not selected and keeps its path.
    EXPECT_EQ(view->GetMediaAt(0)->GetPath(), "/new/a.wav");
    EXPECT_EQ(view->GetMediaAt(1)->GetPath(), "/old/b.wav");
    EXPECT_EQ(view->GetMediaAt(2)->GetPath(), "/new/c.wav");
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(0);
    Answer<CChangePathDlg>([&] { windows.ChangePath(view.get()); }, [](CChangePathDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(view->GetMediaAt(0)->GetPath(), "/new/a.wav");
    // Cancel must neither change a path nor mark the document as modified.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(MediaFindFixture, KindChooserAnswersByDoubleClickOrCancel)
{
    const QPoint at(120, 80);
    int answer = -2;
    Answer<CMediaKindDlg>(
        [&] {
            CMediaKindDlg chooser(nullptr, at);
            answer = chooser.exec();
        },
        [&](CMediaKindDlg& dialog) {
            EXPECT_EQ(dialog.pos(), at);
            auto* list = dialog.findChild<QListWidget*>(QString::number(CMediaKindDlg::IDC_LIST));
            ASSERT_EQ(list->count(), 2);
            EXPECT_EQ(list->currentRow(), 0);
            list->setCurrentRow(1);
            // Emitting the list's signal does the work of a real double click. It closes the
            // chooser, and exec returns the kind for the chosen row, here row 1 for video.
            emit list->itemDoubleClicked(list->item(1));
        });
    EXPECT_EQ(answer, CMediaKindDlg::kVideo);
    Answer<CMediaKindDlg>(
        [&] {
            CMediaKindDlg chooser(nullptr, at);
            answer = chooser.exec();
        },
        [](CMediaKindDlg& dialog) { dialog.reject(); });
    EXPECT_EQ(answer, CMediaKindDlg::kCancelled);
}
