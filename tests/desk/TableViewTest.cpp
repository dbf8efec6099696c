// The mixer table: layout of 2..16 strips, title and counter, hints, the end
// warning, selection, files dropped on a strip, strip-to-strip drags,
// commands and counter editing.
#include "desk/DTableView.h"
#include "app/MessageBox.h"
#include "app/Music.h"
#include "audio/BeatDetector.h"
#include "desk/SkinTables.h"
#include "desk/TableLayout.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/TextDisplay.h"
#include "desk/strip/ChannelStrip.h"
#include "desk/controls/TitleLabel.h"

#include "app/ActionEngineFixture.h"
#include "app/MusicDocFixture.h"
#include "support/MediaMaker.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <filesystem>

using namespace engine_test;

// Exercises the mixer table from pure geometry up to whole user actions. The layout tests need
// only a CTableLayout; the TableTest cases drive a CDTableView through hints, commands and mouse
// events, then read both the document and the view, since a drag has to leave the two in
// agreement. The TableOnCards cases do the same with real audio files loaded on the rig's decks.
// Dialogs are replaced by static hooks, which each test that sets one clears again after the
// command it serves.
TEST(TableLayout, RowsRectanglesAndClampedCounts)
{
    // Worked example for 9 strips: rows of 5 put the last index, 8, in column 3 of the second row,
    // so x = 4 + 3 * 170 = 514 and y = 40 + 336 = 376. Rows step by 326 + 10 = 336, but the table
    // height counts 329 for each row plus 26 once, so the two figures are not interchangeable.
    // Counts 1 and 17 are held to 2 and 16.
    struct Case {
        int count, perRow, lastX, lastY, width, height;
    };
    // Built-in metrics: origin (4, 40), strips 160 x 326, gaps 10.
    const Case cases[] = {
        {7, 7, 4 + 6 * 170, 40, 7 * 170 + 8, 40 + 329 + 26},
        {8, 4, 4 + 3 * 170, 40 + 336, 4 * 170 + 8, 40 + 2 * 329 + 26},
        {9, 5, 4 + 3 * 170, 40 + 336, 5 * 170 + 8, 40 + 2 * 329 + 26},
        {16, 8, 4 + 7 * 170, 40 + 336, 8 * 170 + 8, 40 + 2 * 329 + 26},
        {1, 2, 4 + 170, 40, 2 * 170 + 8, 40 + 329 + 26},
        {17, 8, 4 + 7 * 170, 40 + 336, 8 * 170 + 8, 40 + 2 * 329 + 26},
    };
    for (const Case& c : cases) {
        CTableLayout layout;
        layout.SetStripCount(c.count);
        EXPECT_EQ(layout.StripsPerRow(), c.perRow) << c.count;
        // Taken from the layout and not from c.count: after asking for 17 the last strip is index
        // 15, and after asking for 1 it is index 1.
        const int last = layout.GetStripCount() - 1;
        EXPECT_EQ(layout.StripRect(last), QRect(c.lastX, c.lastY, 160, 326)) << c.count;
        EXPECT_EQ(layout.ComputeTableSize(nullptr, nullptr), QSize(c.width, c.height)) << c.count;
    }
    CTableLayout layout;
    // A counter reaching past the strips stretches the table to its far edges: 600 + 300 = 900
    // wide and 1 + 500 = 501 high.
    const QRect counter(600, 1, 300, 500);
    EXPECT_EQ(layout.ComputeTableSize(nullptr, &counter), QSize(900, 501));
}

TEST(TableLayout, HitTestTakesTheFrameAndTheWidenedBand)
{
    // Strip 0 covers x 4..163 and y 40..365, so its 3-pixel frame begins at (1, 37). Each limit is
    // probed on both sides, one pixel in and one pixel out, to catch an off-by-one error.
    CTableLayout layout;
    layout.SetStripCount(4);
    EXPECT_EQ(layout.HitTest({1, 37}, false), 0);  // the 3-pixel frame
    EXPECT_EQ(layout.HitTest({1, 36}, false), -1);
    EXPECT_EQ(layout.HitTest({1, 31}, true), 0);   // 6 higher when widened
    EXPECT_EQ(layout.HitTest({1, 30}, true), -1);
    // Strip 1 starts at x = 174 and its last own row is 365. The frame carries that to 368 and the
    // widened band to 373, which is this point, so only the widened test finds it.
    EXPECT_EQ(layout.HitTest({4 + 170, 40 + 326 + 7}, true), 1); // 5 lower when widened
    EXPECT_EQ(layout.HitTest({4 + 170, 40 + 326 + 7}, false), -1);
    // Strip 0 with its frame ends at x = 166 and strip 1 with its frame begins at 171, so 167
    // belongs to neither.
    EXPECT_EQ(layout.HitTest({167, 100}, false), -1); // between the strips
}

namespace {

class TableTest : public EngineTest {
protected:
    TableTest()
    {
        // The settings are filled in before the view is made, so that whatever it reads while
        // being built is already the test's own value.
        Settings().warning = 10000;
        m_app->m_settings.djName = "The Tireless Night Owl";
        view = std::make_unique<CDTableView>();
        view->resize(800, 500);
    }
    ~TableTest() override
    {
        // The view is destroyed here by hand, ahead of the normal member destruction, so that the
        // next line can point the application at the fixture's table afterwards. The base
        // destructor runs later and then finds no pointer to a deleted view.
        view.reset();
        m_app->m_pTableView = &table;
    }
    std::unique_ptr<CDTableView> view;
};

} // namespace

TEST_F(TableTest, TitleIsCutCounterCentredAndCountsClamped)
{
    auto* title = static_cast<CTitleLabel*>(view->GetMixerItem(SKIN_DJNAME));
    ASSERT_TRUE(title);
    // The full name has 22 characters, of which 14 remain.
    EXPECT_EQ(CTitleLabel::ShownText(QStringLiteral("The Tireless Night Owl")).size(), 14);
    auto* counter = static_cast<CDigitDisplay*>(view->GetMixerItem(SKIN_COUNTER));
    ASSERT_TRUE(counter);
    // Four strips are in place without any call to SetChannelCount: 4 * 170 + 8 = 688, which
    // centres the counter on x = 344.
    const int tableWidth = 4 * 170 + 8;
    EXPECT_EQ(counter->x(), tableWidth / 2 - counter->width() / 2);
    // 83400 ms is 1 minute and 23.4 seconds; the display keeps tenths.
    view->ShowCounterTime(83400);
    EXPECT_EQ(counter->GetText(), QStringLiteral("00:01:23.4"));

    // The return value is the count that was asked for, 1, while the table really holds 2. A
    // caller who needs the count in force must ask GetChannelCount.
    EXPECT_EQ(view->SetChannelCount(1), 1);
    EXPECT_EQ(view->GetChannelCount(), 2);
    view->SetChannelCount(17);
    EXPECT_EQ(view->GetChannelCount(), 16);
    EXPECT_EQ(view->GetTableSize().height(), 40 + 2 * 329 + 26);
}

TEST_F(TableTest, HintsReachOnlyTheStripsInRange)
{
    TestMedia* media = AddMedia(1);
    // The slot is filled in the document only, so the strip has to pick the media up from the
    // reload hint that follows.
    doc->m_channelSlots[1] = media;
    view->OnUpdate(nullptr, CDeckoraDoc::kHintReload, nullptr);
    EXPECT_EQ(view->GetStripMedia(1), media);
    // A bad slot clears nothing (it used to clear strip 0).
    TestMedia* first = AddMedia(0);
    view->AssignStripMedia(first, 0);
    // This hint carries a slot number inside the pointer argument, not an address. With four
    // strips both 9 and -1 are out of range and must leave strip 0 as it is.
    view->OnUpdate(nullptr, CDeckoraDoc::kHintClearChannel, reinterpret_cast<void*>(std::intptr_t(9)));
    view->OnUpdate(nullptr, CDeckoraDoc::kHintClearChannel, reinterpret_cast<void*>(std::intptr_t(-1)));
    EXPECT_EQ(view->GetStripMedia(0), first);
    EXPECT_EQ(view->GetStripMedia(9), nullptr);
    view->AssignStripMedia(first, 9);
    EXPECT_EQ(view->GetStripMedia(0), first);
    view->OnUpdate(nullptr, CDeckoraDoc::kHintClearChannel, reinterpret_cast<void*>(std::intptr_t(1)));
    EXPECT_EQ(view->GetStripMedia(1), nullptr);
    // Here the argument is a real media pointer, and the strip that shows this media is emptied.
    view->OnUpdate(nullptr, CDeckoraDoc::kHintMediaDeleted, first);
    EXPECT_EQ(view->GetStripMedia(0), nullptr);
    // The pointer argument is a time in milliseconds this time: 61000 shows as 1 minute and 1
    // second.
    view->OnUpdate(nullptr, CDeckoraDoc::kHintSelectAtTime, reinterpret_cast<void*>(std::uintptr_t(61000)));
    EXPECT_EQ(static_cast<CDigitDisplay*>(view->GetMixerItem(SKIN_COUNTER))->GetText(), QStringLiteral("00:01:01.0"));
}

TEST_F(TableTest, EndWarningStartsNearTheEndOfAPlayingMediaThatDoesNotLoop)
{
    TestMedia* media = AddMedia(0, 60000);
    struct Case {
        std::uint32_t state;
        bool loop;
        int position;
        int want;
    };
    // With an end at 60000 and a warning of 10000 the threshold is 50000, and the position must be
    // past it: 50001 warns, 50000 does not. The other two rows are inside the warning time but
    // loop or stand still.
    const Case cases[] = {
        {CMedia::kPlaying, false, 50001, 1}, {CMedia::kPlaying, false, 50000, 0},
        {CMedia::kPlaying, true, 55000, 0},  {CMedia::kStopped, false, 55000, 0},
    };
    for (const Case& c : cases) {
        media->SetState(c.state);
        media->SetLoop(c.loop ? 1 : 0);
        EXPECT_EQ(CDTableView::EndIsNear(media, c.position, 10000), c.want) << c.position << " loop " << c.loop;
    }
    media->SetLoop(0);
    media->SetEnd(5000); // shorter than the warning
    media->SetState(CMedia::kPlaying);
    // End minus warning is 5000 - 10000 = -5000, so a plain comparison would find 4000 past it and
    // warn for the whole length. A media shorter than the warning gives none.
    EXPECT_EQ(CDTableView::EndIsNear(media, 4000, 10000), 0);
}

TEST_F(TableTest, SelectionStepsWithWrapAroundAndKeysNeedASelection)
{
    EXPECT_EQ(view->ForwardKey(2, 0, 0), 0); // no selection: the key code is no strip index
    // Stepping forward with nothing selected lands on strip 0; stepping back from there wraps to
    // 3, the last of four.
    view->StepSelection(1);
    EXPECT_EQ(view->GetSelectedStrip(), 0);
    view->StepSelection(-1);
    EXPECT_EQ(view->GetSelectedStrip(), 3);
    view->StepSelection(1);
    EXPECT_EQ(view->GetSelectedStrip(), 0);
    // Selecting the strip that is already selected clears the selection, which reads as -1.
    view->SelectStrip(0);
    EXPECT_EQ(view->GetSelectedStrip(), -1);
}

TEST_F(TableTest, CounterTextGoesToAnEntryOrATime)
{
    doc->m_mixEnd = 200000;
    for (int i = 0; i < 4; ++i) {
        TestMedia* media = AddMedia(i);
        doc->AddMediaToSequence(media, i * 20000, &media->GetFadeIn(), &media->GetFadeOut());
    }
    // The hook stands in for the edit box: it receives the current text, changes it in place and
    // returns true for OK or false for cancel.
    CDTableView::SetCounterEditHookForTesting([](QString& text) {
        EXPECT_EQ(text, QStringLiteral("00:00.0"));
        text = QStringLiteral("#3");
        return true;
    });
    view->OnCommand(8121);
    CDTableView::SetCounterEditHookForTesting(nullptr);
    // Entry numbers are typed from 1, so "#3" means index 2. The clock is compared with the start
    // the sequence itself reports.
    EXPECT_EQ(doc->m_frozenClock, static_cast<std::uint32_t>(doc->GetSequence().GetAt(2)->GetStart()));
    // Without the "#" the text is a time: 1 minute 30 seconds is 90000 ms.
    view->ApplyCounterText(QStringLiteral("1:30.0"));
    EXPECT_EQ(doc->m_frozenClock, 90000u);
    // Cancelled: nothing moves.
    CDTableView::SetCounterEditHookForTesting([](QString&) { return false; });
    view->OnCommand(8121);
    CDTableView::SetCounterEditHookForTesting(nullptr);
    EXPECT_EQ(doc->m_frozenClock, 90000u);
}

TEST_F(TableTest, DragsMoveCloneMatchOrDoNothing)
{
    view->show();
    QWidget* canvas = view->GetCanvas();
    const auto centre = [&](int i) { return view->GetLayout().StripRect(i).center(); };
    TestMedia* media = AddMedia(0);
    media->SetTitle("Song");
    // The media is placed in the document's slot and on the view's strip separately, because the
    // checks after the drags read both.
    doc->m_channelSlots[0] = media;
    view->AssignStripMedia(media, 0);

    // Onto its own strip: nothing.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre(0));
    // The press alone starts the drag, before the mouse has moved.
    EXPECT_TRUE(view->IsDragging());
    QTest::mouseMove(canvas, centre(0) + QPoint(5, 5));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre(0) + QPoint(5, 5));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(doc->GetChannelMedia(0), media);

    // Moved to strip 2.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre(0));
    QTest::mouseMove(canvas, centre(2));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(doc->GetChannelMedia(0), nullptr);
    EXPECT_EQ(doc->GetChannelMedia(2), media);
    EXPECT_EQ(view->GetStripMedia(2), media);
    EXPECT_EQ(view->GetStripMedia(0), nullptr);
    EXPECT_TRUE(doc->IsModified());

    // Ctrl: a clone on strip 1, the original stays.
    const int before = doc->GetMediaCount();
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre(2));
    QTest::mouseMove(canvas, centre(1));
    // Ctrl is given only with the release, so the choice between move and clone is made at the
    // drop and not at the press.
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::ControlModifier, centre(1));
    ASSERT_EQ(doc->GetMediaCount(), before + 1);
    CMedia* clone = doc->GetChannelMedia(1);
    ASSERT_TRUE(clone && clone != media);
    EXPECT_EQ(clone->GetTitle(), "clone of Song");
    EXPECT_EQ(doc->GetChannelMedia(2), media);

    // Released outside the view and the sequencer: nothing.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre(2));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(-400, -400));
    EXPECT_EQ(doc->GetChannelMedia(2), media);
    EXPECT_FALSE(view->IsDragging());

    // A press on an empty strip starts no drag.
    QTest::mousePress(canvas, Qt::LeftButton, {}, centre(3));
    EXPECT_FALSE(view->IsDragging());
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, centre(3));
}

// The document's decks on the rig's cards: files dropped on a strip.
class TableOnCards : public musicrig::DocOnCards {
protected:
    void SetUp() override
    {
        // The base goes first, since the settings and the view below need the application it sets
        // up.
        musicrig::DocOnCards::SetUp();
        app->m_settings.autoCue = 0;
        view = std::make_unique<CDTableView>();
        view->resize(800, 500);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the view goes while the document and the cards it works with
        // still exist.
        view.reset();
        musicrig::DocOnCards::TearDown();
    }
    std::unique_ptr<CDTableView> view;
};

TEST_F(TableOnCards, ThreeFilesDroppedOnStripTwoLoadOnlyTheLast)
{
    const std::string wav1 = rig.File("one.wav", 44100);
    const std::string mp3 = mediamaker::Library::Get().Path("tone.mp3");
    const std::string wav2 = rig.File("three.wav", 44100);
    ASSERT_FALSE(mp3.empty());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(wav1)), QUrl::fromLocalFile(QString::fromStdString(mp3)),
                  QUrl::fromLocalFile(QString::fromStdString(wav2))});
    const QPoint onStrip = view->GetLayout().StripRect(1).center();
    QDragEnterEvent enter(onStrip, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->GetCanvas(), &enter);
    // Qt sends a drop only to a widget that accepted the drag on entering, so a refused enter
    // would make the drop below meaningless.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(onStrip), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->GetCanvas(), &drop);

    ASSERT_EQ(doc->GetMediaCount(), 3);
    for (int i = 0; i < 3; ++i) {
        CMedia* media = doc->m_mediaList[size_t(i)];
        EXPECT_EQ(media->GetChannel(), 1);
        // All three files join the document on channel 1, but bit 0 of the open flag, the mark of
        // a loaded media, is set for the last one alone.
        EXPECT_EQ((media->GetOpenFlag() & 1) != 0, i == 2) << i;
    }
    EXPECT_EQ(doc->GetChannelMedia(1), doc->m_mediaList[2]);
    EXPECT_EQ(view->GetStripMedia(1), doc->m_mediaList[2]);

    // Dropped outside every strip: nothing.
    view->DropFiles({wav1}, QPoint(1, 1));
    EXPECT_EQ(doc->GetMediaCount(), 3);
}

TEST_F(TableOnCards, ACloneTakesOverThePlayingPosition)
{
    CMedia* made = nullptr;
    ASSERT_EQ(doc->AddMediaFile(rig.File("long.wav", 44100 * 20), 0, &made, nullptr), 1);
    ASSERT_TRUE(made);
    doc->SetChannelMedia(made, 0);
    view->AssignStripMedia(made, 0);
    ASSERT_EQ(doc->PlayMedia(made, doc->GetMixTime()), 1);
    made->Seek(5000);
    CMedia* copy = CDeckoraDoc::CloneMedia(made);
    // The clone belongs to no document yet. It gets its channel, then its place in the media list,
    // then the slot, and only then takes over the playback.
    copy->SetChannel(1);
    doc->InsertMedia(doc->GetMediaCount(), copy);
    doc->SetChannelMedia(copy, 1);
    ASSERT_EQ(doc->TakeOverPlayback(copy, made), 1);
    EXPECT_TRUE(copy->IsPlaying());
    // The margin allows for playback moving on between the two readings, yet a copy that started
    // from 0 would be about 5000 off and fail.
    EXPECT_NEAR(copy->GetPosition(), made->GetPosition(), 1000);
}

TEST_F(TableOnCards, SaveFrameProposesWhereThePausedFrameStartsAndWritesIt)
{
    CMedia* made = nullptr;
    const std::string path = rig.File("frame.wav", 44100 * 5);
    ASSERT_EQ(doc->AddMediaFile(path, 0, &made, nullptr), 1);
    doc->SetChannelMedia(made, 0);
    view->AssignStripMedia(made, 0);
    ASSERT_EQ(doc->LoadMediaIntoChannel(made, 1), 1);
    ASSERT_EQ(doc->PlayMedia(made, doc->GetMixTime()), 1);
    auto* music = dynamic_cast<CMusic*>(made);
    ASSERT_TRUE(music && music->GetEngine());
    // Five portions of 44100 / 20 = 2205 frames are 50 ms each, so the deck is about 250 ms into
    // the file when it is paused.
    for (int i = 0; i < 5; ++i)
        rig.PlayFed(*music->GetEngine(), 44100 / 20, 1);
    made->Pause(); // the deck holds its frame
    ASSERT_TRUE(made->IsPaused());
    view->SetContextStrip(0);
    ASSERT_TRUE(view->IsCommandEnabled(32064));

    std::string proposed;
    const std::string out = rig.dir.file("saved.wav");
    // The hook replaces the file dialog: it gets the proposed name and returns the path to write,
    // where an empty string means cancel. It captures local variables by reference and must be
    // cleared before they go out of scope.
    CDTableView::SetSaveFrameHookForTesting([&](const std::string& name) {
        proposed = name;
        return out;
    });
    view->OnCommand(32064);
    CDTableView::SetSaveFrameHookForTesting(nullptr);
    // The file's path without ".wav", then the pause place as hhmmssxx.
    const std::string stem = path.substr(0, path.size() - 4);
    ASSERT_EQ(proposed.size(), stem.size() + 8);
    EXPECT_EQ(proposed.substr(0, stem.size()), stem);
    // Finding no character other than a digit after the stem, together with the length check
    // above, proves that exactly eight digits follow.
    EXPECT_EQ(proposed.find_first_not_of("0123456789", stem.size()), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(out));

    // Cancelled: nothing written.
    std::filesystem::remove(out);
    view->SetContextStrip(0);
    CDTableView::SetSaveFrameHookForTesting([](const std::string&) { return std::string(); });
    view->OnCommand(32064);
    CDTableView::SetSaveFrameHookForTesting(nullptr);
    EXPECT_FALSE(std::filesystem::exists(out));

    // A file that cannot be written is said, not passed over.
    std::string said;
    // The earlier hook is kept and put back below, because this one writes to a local string.
    const MessageBoxHook before = SetMessageBoxHook([&](const std::string& text, unsigned) {
        said = text;
        return int(IDOK);
    });
    const std::string unwritable = rig.dir.file("no-such-folder/frame.wav");
    view->SetContextStrip(0);
    CDTableView::SetSaveFrameHookForTesting([&](const std::string&) { return unwritable; });
    view->OnCommand(32064);
    CDTableView::SetSaveFrameHookForTesting(nullptr);
    SetMessageBoxHook(before);
    EXPECT_NE(said.find(unwritable), std::string::npos) << said;
}

TEST_F(TableOnCards, AFileDroppedWithTempoCountingOnShowsItsTempoInTheBpmBox)
{
    app->m_settings.abm = 1;
    app->m_settings.tMin = 95;
    // The range of 95 to 140 admits 124 but neither its half, 62, nor its double, 248, so the
    // count has a single right answer.
    app->m_settings.tMax = 140;
    SetBeatFilterCutoff(90); // what the start-up sets from the settings
    const std::string drums = std::string(TAVELLO_TEST_DATA) + "/tempo/drums124.mp3";
    ASSERT_TRUE(std::filesystem::exists(drums));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(drums))});
    const QPoint onStrip = view->GetLayout().StripRect(0).center();
    QDragEnterEvent enter(onStrip, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->GetCanvas(), &enter);
    QDropEvent drop(QPointF(onStrip), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->GetCanvas(), &drop);

    CMedia* media = view->GetStripMedia(0);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(media->GetTagTempo(), 0.0f);
    auto* bpm = dynamic_cast<CTextDisplay*>(view->GetStrip(0)->GetControl(CH_BPM));
    ASSERT_NE(bpm, nullptr);
    // The box must show the media's own tempo with one decimal; the next check then holds that
    // tempo to within 2 of 124.
    EXPECT_EQ(bpm->GetText(), QString::asprintf("%3.1f", media->GetTempo()));
    EXPECT_NEAR(media->GetTempo(), 124.0, 2.0);
}
