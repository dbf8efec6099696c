// Real mouse and drop events on the media list: files dropped from a file
// manager, rows dragged within the list and onto the sequencer, and the
// convert command's names, bit rate and refusal to write over its source.
#include "MediaListFixture.h"
#include "app/MusicRig.h"

#include "app/Action.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "desk/DTableView.h"
#include "views/ActionView.h"
#include "views/library/ConvertMediaDlg.h"
#include "views/library/MediaConverter.h"
#include "views/library/MediaListDrag.h"
#include "views/library/MediaListImages.h"
#include "views/sequencer/ActionImages.h"

#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Four rows of 20 pixels; the cut marks it is given, as "row on".
class RowSequencer : public CActionView {
public:
    int GetItemCount() const override { return rows; }
    // With three rows a y of 30 gives row 1, and from 60 on there is no row, so -1.
    int HitTest(const QPoint& p) const override { return p.y() / 20 < rows ? p.y() / 20 : -1; }
    void SetItemCut(int on, int row) override { marks.push_back(std::to_string(row) + (on ? " on" : " off")); }
    int rows = 4;
    std::vector<std::string> marks;
};

// Strips 100 pixels wide, side by side.
class StripTable : public CDTableView {
public:
    // The height isn't looked at: a point at x 150 is on strip 1 even when the table is collapsed.
    // A refusal in that case has to come from the drag code.
    int StripFromPoint(const QPoint& p, bool) const override { return p.x() >= 0 && p.x() < 400 ? p.x() / 100 : -1; }
};

// The list beside a sequencer and under a mixer table, in one window.
class DragTest : public MediaListFixture {
public:
    // The layouts make the window the parent of the table, the list and the sequencer. The window
    // must be on screen before points are mapped between them. EXPECT is used because ASSERT can't
    // return from a constructor.
    DragTest()
    {
        auto* layout = new QHBoxLayout(&window);
        auto* column = new QVBoxLayout;
        table = new StripTable;
        table->setMinimumSize(400, 100);
        column->addWidget(table);
        column->addWidget(view.get());
        layout->addLayout(column);
        sequencer = new RowSequencer;
        sequencer->setMinimumSize(200, 200);
        layout->addWidget(sequencer);
        window.resize(1100, 500);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The window is destroyed before the base fixture and would delete its children. The list is
    // held by the fixture's own pointer, so it is detached here to keep it from being deleted
    // twice.
    ~DragTest() override
    {
        doc->DeleteContents();
        view->setParent(nullptr);
    }

    // An item view gets its mouse events on the viewport, so a press has to be sent there and not
    // to the view.
    QWidget* Viewport() const { return view->GetItemView()->viewport(); }
    // The point is in viewport coordinates, at half the row's height and 120 pixels in from the
    // left of its first column.
    QPoint RowPoint(int row) const
    {
        const QRect r = view->GetItemView()->visualRect(view->GetModel().index(row, 0));
        return r.topLeft() + QPoint(120, r.height() / 2);
    }
    // A press on the row, then moves until the drag has begun.
    void StartDrag(int row)
    {
        // The press and the first moves go to the viewport. Once the drag runs, the tests send
        // further moves and the release to the list view, wherever the cursor is.
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, RowPoint(row));
        QTest::mouseMove(Viewport(), RowPoint(row) + QPoint(0, 3));
        QTest::mouseMove(Viewport(), RowPoint(row) + QPoint(0, 12));
        ASSERT_EQ(view->m_dragging, 1);
    }
    // Moves onto the widget's point and lets go there.
    void DropAt(QWidget* target, const QPoint& p)
    {
        // The point goes through screen coordinates because the events are sent to the list even
        // when the target is another widget.
        const QPoint inView = view->mapFromGlobal(target->mapToGlobal(p));
        QTest::mouseMove(view.get(), inView);
        // Two moves one pixel apart ensure that at least one of them changes the position,
        // wherever the cursor was before.
        QTest::mouseMove(view.get(), inView + QPoint(1, 0));
        QTest::mouseRelease(view.get(), Qt::LeftButton, {}, inView + QPoint(1, 0));
        EXPECT_EQ(view->m_dragging, 0);
    }

    QWidget window;
    StripTable* table = nullptr;
    RowSequencer* sequencer = nullptr;
};

// Gives the starts in sequence order, for one media and for play events alone, so fades or other
// media don't disturb the comparison.
std::vector<int> PlayStarts(const CDeckoraDoc* doc, const CMedia* media)
{
    std::vector<int> starts;
    for (int i = 0; i < doc->m_sequence.GetSize(); ++i) {
        const CAction* a = doc->m_sequence.GetAt(i);
        if (a->GetType() == CAction::kPlay && a->GetMedia() == media)
            starts.push_back(a->GetStart());
    }
    return starts;
}

} // namespace

TEST_F(DragTest, ARowDraggedDownTheListMovesThereAndTheGhostGoes)
{
    Fill("ABCDE");
    view->SetViewMode(true);
    // A is dragged from row 0 onto row 3, where D stands. With A taken out, B, C and D move up and
    // A lands at index 3, giving "BCDAE".
    StartDrag(0);
    const QPoint over = RowPoint(3);
    QTest::mouseMove(view.get(), view->mapFromGlobal(Viewport()->mapToGlobal(over)));
    EXPECT_EQ(view->GetDrag().GetRowUnderCursor(), 3);
    EXPECT_EQ(view->GetModel().GetDropRow(), 3);
    DropAt(Viewport(), over);
    EXPECT_EQ(Order(), "BCDAE");
    ExpectInSync();
    // The mark must not outlast the drag, or the model would go on showing a drop row.
    EXPECT_EQ(view->GetModel().GetDropRow(), -1);
}

TEST_F(DragTest, RowsDraggedOntoTheSequencerJoinTheMixAtTheTransition)
{
    Fill("ABCDE");
    view->SetViewMode(true);
    app.m_settings.autoArrange = 0;
    // Three plays of a minute, overlapping by 10 s.
    for (int i = 0; i < 3; ++i) {
        // The existing plays use E, which isn't dragged, so the starts found later for A and C
        // come from the drop alone.
        CAction play(CAction::kPlay, doc->m_mediaList[4]);
        play.SetStart(i * 50000);
        play.SetLength(60000);
        doc->m_sequence.AddSorted(&play, 0);
    }
    sequencer->rows = 3;
    Select({0, 2});
    // The drag starts on one row of the selection but carries both: A and C are placed and the
    // unselected B is not.
    StartDrag(0);
    DropAt(sequencer, QPoint(50, 30)); // row 1
    // The play on row 1 runs from 50000 to 110000, and less the 10000 ms transition A starts at
    // 100000. C follows at 100000 + 60000 - 10000 = 150000.
    EXPECT_EQ(PlayStarts(doc, doc->m_mediaList[0]), std::vector<int>{100000});
    EXPECT_EQ(PlayStarts(doc, doc->m_mediaList[2]), std::vector<int>{150000});
    EXPECT_EQ(PlayStarts(doc, doc->m_mediaList[1]), std::vector<int>{});
    // Two moves over the same row mark it once, and the drop takes the mark off again.
    const std::vector<std::string> marks = {"1 on", "1 off"};
    EXPECT_EQ(sequencer->marks, marks);
    EXPECT_EQ(Order(), "ABCDE");
}

TEST_F(DragTest, OverAStripTheCursorSaysSoAndOutsideTheWindowNoDrop)
{
    Fill("AB");
    view->SetViewMode(true);
    StartDrag(1);
    // An x of 250 lies on the third strip, whose index is 2.
    QTest::mouseMove(view.get(), view->mapFromGlobal(table->mapToGlobal(QPoint(250, 50))));
    QTest::mouseMove(view.get(), view->mapFromGlobal(table->mapToGlobal(QPoint(251, 50))));
    EXPECT_EQ(view->GetDrag().GetStrip(), 2);
    EXPECT_EQ(view->GetDrag().GetCursorId(), CMediaListImages::kCursorStrip);
    QTest::mouseMove(view.get(), view->mapFromGlobal(window.mapToGlobal(QPoint(-300, -300))));
    QTest::mouseMove(view.get(), view->mapFromGlobal(window.mapToGlobal(QPoint(-301, -300))));
    EXPECT_EQ(view->GetDrag().GetStrip(), -1);
    EXPECT_EQ(view->GetDrag().GetCursorId(), CMediaListImages::kCursorOutside);
    // A collapsed table takes no drop.
    table->setMinimumSize(0, 0);
    table->resize(400, 3);
    QTest::mouseMove(view.get(), view->mapFromGlobal(table->mapToGlobal(QPoint(150, 1))));
    QTest::mouseMove(view.get(), view->mapFromGlobal(table->mapToGlobal(QPoint(151, 1))));
    EXPECT_EQ(view->GetDrag().GetStrip(), -1);
    // With no position given, QTest releases at the centre of the list, away from the table and
    // the sequencer.
    QTest::mouseRelease(view.get(), Qt::LeftButton);
    EXPECT_EQ(view->m_dragging, 0);
    EXPECT_EQ(Order(), "AB");
    EXPECT_EQ(doc->m_sequence.GetSize(), 0);
}

namespace {

class DroppedFilesTest : public MediaListFixture {
public:
    DroppedFilesTest()
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        app.m_pDefaultCard = &rig.card1;
        app.m_settings.channelCount = 4;
    }
    // The media are deleted here while the rig's cards still exist; rig is destroyed before the
    // base fixture and its document.
    ~DroppedFilesTest() override { doc->DeleteContents(); }

    // Qt delivers a drop after an accepted enter event, so the enter is sent and checked first.
    // Both events are handled before sendEvent returns, which lets data be a local.
    void Drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
    }

    musicrig::Rig rig;
};

} // namespace

TEST_F(DroppedFilesTest, DroppedLocalFilesBecomeRowsInReportModeAndOthersAreLeft)
{
    Fill("");
    ASSERT_FALSE(view->IsReportMode());
    const std::string tiny = rig.dir.file("tiny.wav");
    // The unnamed stream closes at the end of this statement, so the four bytes are on disk before
    // the drop. The name passes for a wave file, but the content stops after the first tag.
    std::ofstream(tiny) << "RIFF";
    QList<QUrl> urls;
    for (const char* name : {"one", "two", "three"})
        urls << QUrl::fromLocalFile(QString::fromStdString(rig.File(std::string(name) + ".wav", 22050)));
    // The unusable entries go between the good ones, giving one, tiny, the web address, two,
    // three. Skipping them must not end the loop over the rest.
    urls.insert(1, QUrl::fromLocalFile(QString::fromStdString(tiny)));
    urls.insert(2, QUrl(QStringLiteral("http://127.0.0.1:9/stream.mp3")));
    app.m_settings.SetMixerChange(1);
    Drop(urls);
    EXPECT_EQ(Order(), "onetwothree");
    ExpectInSync();
    EXPECT_TRUE(view->IsReportMode());
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view->GetModel().data(view->GetModel().index(row, 0), CMediaListModel::kCheckRole).toInt(), 1);
        EXPECT_EQ(view->GetModel().GetIcon(row), 0);
        // "&Change" on: each takes its channel's slot.
        EXPECT_EQ(doc->GetChannelMedia(doc->GetMediaChannel(doc->m_mediaList[row])), doc->m_mediaList[row]);
    }
    // With text that is no file nothing is accepted.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(MediaConvert, NamesAndTheDefaultBitRate)
{
    // The folder is cut at either kind of slash and just the last extension is replaced, so
    // "a.song" keeps its dot. The dot in "/music.d/noext" belongs to the folder and is not taken
    // for an extension.
    struct Case {
        const char* folder;
        const char* source;
        int mp3;
        const char* output;
    } cases[] = {
        {"/out", "/music/a.song.wav", 0, "/out/a.song.wav"},
        {"/out", "/music/a.song.wav", 1, "/out/a.song.mp3"},
        {"/out", "/music.d/noext", 0, "/out/noext.wav"},
        {"/out", "C:\\Music\\Old.mp3", 0, "/out/Old.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMediaConverter::OutputName(c.folder, c.source, c.mp3), c.output) << c.source;

    // Indexes 0 to 13 run from 32 to 320; one step outside on either side falls back to 128.
    EXPECT_EQ(CConvertMediaDlg::BitRateOfIndex(-1), 128);
    EXPECT_EQ(CConvertMediaDlg::BitRateOfIndex(14), 128);
    EXPECT_EQ(CConvertMediaDlg::BitRateOfIndex(0), 32);
    EXPECT_EQ(CConvertMediaDlg::BitRateOfIndex(13), 320);
    // A widget can't be created without a QApplication, so this comes before the dialog.
    QtTestApp();
    CConvertMediaDlg dialog;
    EXPECT_EQ(dialog.GetBitRateCombo()->currentText(), QStringLiteral("128"));
    // With no entry chosen the combo's index is -1, and accept must still leave a usable rate.
    dialog.GetBitRateCombo()->setCurrentIndex(-1);
    dialog.accept();
    EXPECT_EQ(dialog.m_bitRate, 128);
    EXPECT_EQ(dialog.m_mp3, 0);
    EXPECT_EQ(dialog.m_directMode, 1);
}

TEST_F(DroppedFilesTest, ConvertRefusesToWriteOverItsSourceAndRendersTheOthers)
{
    Fill("");
    const std::string source = rig.File("same.wav", 4410);
    std::filesystem::create_directory(rig.dir.path() / "sub");
    // This source lies one folder down, so converting into the rig's folder gives it a path of its
    // own, while same.wav would land on itself.
    const std::string other = rig.dir.file("sub/other.wav");
    deckrig::WriteIndexWav(other, 4410);
    std::ifstream in(source, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration. The bytes are
    // kept to show later that the source was not touched.
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    for (const std::string& path : {source, other}) {
        CMedia* media = nullptr;
        ASSERT_NE(doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr), 0);
    }
    doc->UpdateAllViews(nullptr, 0, nullptr);
    struct Render {
        std::string output;
        int chain, mp3, rate;
    };
    std::vector<Render> renders;
    // This renderer records its arguments, reports success with 1 and writes no file, so the test
    // sees which conversions get as far as rendering.
    view->GetConverter().SetRenderer([&](CMusic&, const std::string& output, int chain, int mp3, int rate, int, int,
                                         CProgressDlg*) {
        renders.push_back({output, chain, mp3, rate});
        return 1;
    });
    std::vector<std::string> messages;
    SetMessageBoxHook([&](const std::string& text, unsigned) {
        messages.push_back(text);
        return static_cast<int>(IDOK);
    });
    Select({0, 1});
    // The source's own folder: "same.wav" would be written over itself.
    view->GetConverter().Convert(rig.dir.path().string(), 0, 128, 1);
    // The hook captures a local by reference, so it must be removed before the test ends.
    SetMessageBoxHook(nullptr);
    ASSERT_EQ(messages.size(), 1u) << messages.back();
    // The message has to name the file that was refused, and the refusal must not stop the second
    // conversion.
    EXPECT_NE(messages[0].find(source), std::string::npos);
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_EQ(renders[0].output, rig.dir.file("other.wav"));
    EXPECT_EQ(renders[0].chain, 0);
    EXPECT_EQ(renders[0].rate, 128);
    std::ifstream after(source, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
    // A media loaded for the conversion stays loaded.
    EXPECT_TRUE(doc->m_mediaList[1]->GetOpenFlag() & 1);
}

TEST_F(DroppedFilesTest, ConvertWritesAWaveOfTheMediaRangeWithTheDeckEngine)
{
    Fill("");
    std::filesystem::create_directory(rig.dir.path() / "in");
    // The source sits in a subfolder so that the output can keep its name without meeting it, and
    // the dot inside the name must survive.
    const std::string source = rig.dir.file("in/two.dots.wav");
    deckrig::WriteIndexWav(source, 44100);
    CMedia* media = nullptr;
    ASSERT_NE(doc->AddMediaFile(source, 0, &media, nullptr), 0);
    media->SetStart(250);
    media->SetEnd(750);
    doc->UpdateAllViews(nullptr, 0, nullptr);
    std::vector<std::string> messages;
    // No renderer is set here, so the converter's own one runs. A message of any kind fails the
    // test, and its text is printed.
    SetMessageBoxHook([&](const std::string& text, unsigned) {
        messages.push_back(text);
        return static_cast<int>(IDNO);
    });
    Select({0});
    view->GetConverter().Convert(rig.dir.path().string(), 0, 128, 1);
    SetMessageBoxHook(nullptr);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // About half a second of 16-bit stereo at 44.1 kHz in the data chunk.
    const std::string output = rig.dir.file("two.dots.wav");
    std::ifstream in(output, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    // The search starts after the 12 bytes of RIFF tag, size and WAVE tag, and finds the chunk
    // wherever other chunks have pushed it.
    const auto data = bytes.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    // The 8 bytes are the chunk's tag and size. From 250 to 750 ms there are 22050 frames of 4
    // bytes, 88200 in all, with a tolerance of 4410 frames or 100 ms.
    EXPECT_NEAR(static_cast<double>(bytes.size() - data - 8), 22050.0 * 4, 4410.0 * 4);
    EXPECT_EQ(std::filesystem::file_size(source), 44u + 44100u * 4);
}

TEST(NoDropCursor, TheMediaListAndTheSequencerShowOnePicture)
{
    QtTestApp();
    for (const qreal dpr : {1.0, 2.0}) {
        const QImage list = CMediaListImages(dpr).GetCursor(CMediaListImages::kCursorOutside).pixmap().toImage();
        // A named object, because the cursor below is held by reference and used on several lines.
        const CActionImages actions(dpr);
        const QCursor& cursor = actions.NoDropCursor();
        // The pictures are compared pixel by pixel at both scales, since two separate classes
        // supply them.
        EXPECT_EQ(list, cursor.pixmap().toImage()) << dpr;
        EXPECT_EQ(cursor.hotSpot(), CMediaListImages(dpr).GetCursor(CMediaListImages::kCursorOutside).hotSpot());
        EXPECT_EQ(CMediaListImages::kCursorOutside, CActionImages::kCursorNoDrop);
    }
}
