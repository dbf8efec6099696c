/*
 * Drives a wave editor over a document with a fake main window, calling its bar, notify and menu
 * handlers directly and checking the music, the bars and the caption afterwards. Open adds a
 * music, optionally sets its frame length and has the document attach an editor to it; the tests
 * reach the display and the overview strip through that editor. The scratch settings are static
 * and so shared between tests, which is why the fixture resets them. Closing only queues an
 * editor's deletion, so tests that check its end deliver the deferred deletes themselves.
 */
#include "views/wave/WaveEditor.h"

#include "MusicDocRig.h"

#include "app/FakeMainWindow.h"
#include "views/wave/PeakFileMaker.h"
#include "views/wave/WaveOverview.h"
#include "views/wave/WaveWnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

class WaveEditorTest : public ::testing::Test {
protected:
    WaveEditorTest()
    {
        frame.client = {0, 0, 1000, 1000};
        d.app->m_pMainFrame = &frame;
        // The settings outlive a test: one that picks the left channel from the menu would
        // otherwise change the curve count another test starts with.
        CWaveWnd::Settings() = CScratchSettings{};
    }
    ~WaveEditorTest() override
    {
        // A closed or unloaded music has no attached window; the cast of null gives null, so only
        // editors still open are deleted here.
        for (CMedia* m : d.doc->m_mediaList)
            if (auto* e = dynamic_cast<CWaveEditor*>(m->GetAttachedWindow()))
                delete e;
        // Editors that were closed but not yet destroyed go now, while the document and the fake
        // frame they may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The frame is declared after d and is therefore destroyed first; the application must not
        // keep a pointer to it while d is torn down.
        d.app->m_pMainFrame = nullptr;
    }

    // A music of `ms` with its editor open.
    CWaveEditor* Open(int ms = 25000, int frameMs = 0)
    {
        // With frameMs 0 the music is neither loaded nor given a length here: OpenWaveEditor has
        // to load it, and the frame keeps its default 500 ms. A second call adds another music and
        // points the member at that one.
        music = d.AddMusic("wave.wav", ms);
        music->SetEnd(ms);
        if (frameMs) {
            EXPECT_EQ(d.doc->LoadMediaIntoChannel(music, 0), 1);
            d.doc->SetMediaFrameLength(music, frameMs);
        }
        EXPECT_EQ(d.doc->OpenWaveEditor(music), 1);
        return dynamic_cast<CWaveEditor*>(music->GetAttachedWindow());
    }

    viewsrig::MusicDoc d;
    apptest::FakeMainWindow frame;
    CMusic* music = nullptr;
};

} // namespace

TEST_F(WaveEditorTest, OpensOnTheLoadedMusicWithItsCaptionAndBars)
{
    CWaveEditor* editor = Open();
    ASSERT_NE(editor, nullptr);
    // Open did not load the music, so this flag shows that opening the editor did.
    EXPECT_TRUE(music->GetOpenFlag() & 1);
    EXPECT_EQ(music->IsFullBufferMode(), 1);
    EXPECT_EQ(editor->windowTitle(), "wave.wav  Bpm=0.0  Frame=500ms");
    // The vertical bar runs against the frame length, value = 19250 - length, so that up means
    // longer: 500 ms stands at 18750, and the limits 50 and 19200 change places.
    EXPECT_EQ(editor->GetVerticalBar()->value(), 19250 - 500);
    // The horizontal bar counts milliseconds of the music, and one page is one frame length.
    EXPECT_EQ(editor->GetHorizontalBar()->maximum(), 25000);
    EXPECT_EQ(editor->GetHorizontalBar()->pageStep(), 500);
    EXPECT_TRUE(editor->GetDisplay()->IsTickOn());
    EXPECT_FALSE(editor->GetOverview()->isVisible());
    EXPECT_TRUE(editor->testAttribute(Qt::WA_DeleteOnClose));
    // Without tracking, Qt reports a dragged thumb's new value at the release instead of all along
    // the drag.
    EXPECT_FALSE(editor->GetHorizontalBar()->hasTracking());
    EXPECT_EQ(d.doc->m_waveEditorList.size(), 1u);
}

TEST_F(WaveEditorTest, AShortFrameOpensWithoutThePlayLine)
{
    CWaveEditor* editor = Open(8000, 150);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->GetDisplay()->IsTickOn());
}

TEST_F(WaveEditorTest, VerticalBarSetsTheFrameLengthWithinItsLimits)
{
    CWaveEditor* editor = Open(25000, 55);
    ASSERT_NE(editor, nullptr);
    struct Step {
        int from, action, to;
    };
    // Add moves the thumb down and so shortens the frame. A single step is 1 ms and a page 50 ms,
    // but near the bottom 55 drops straight to the floor of 50, not to 54. At the top 19199 still
    // gains 1, while a page from 19200 changes nothing.
    for (const Step& s : {Step{55, QAbstractSlider::SliderSingleStepAdd, 50},
                          Step{50, QAbstractSlider::SliderSingleStepAdd, 50},
                          Step{500, QAbstractSlider::SliderSingleStepSub, 501},
                          Step{500, QAbstractSlider::SliderPageStepSub, 550},
                          Step{500, QAbstractSlider::SliderPageStepAdd, 450},
                          Step{19199, QAbstractSlider::SliderSingleStepSub, 19200},
                          Step{19200, QAbstractSlider::SliderPageStepSub, 19200}}) {
        // Each row sets its own starting length, so no row depends on the result of the one
        // before.
        d.doc->SetMediaFrameLength(music, s.from);
        ASSERT_EQ(music->GetFrameLength(), s.from);
        editor->OnVerticalAction(s.action);
        EXPECT_EQ(music->GetFrameLength(), s.to) << s.from << " action " << s.action;
        EXPECT_EQ(editor->GetVerticalBar()->value(), 19250 - s.to);
    }
    // The thumb: up means longer.
    editor->OnVerticalAction(QAbstractSlider::SliderMove, 19250 - 2000);
    EXPECT_EQ(music->GetFrameLength(), 2000);
    EXPECT_EQ(editor->windowTitle(), "wave.wav  Bpm=0.0  Frame=2000ms");
}

TEST_F(WaveEditorTest, HorizontalBarSeeksByBeatAndFrame)
{
    CWaveEditor* editor = Open(25000);
    ASSERT_NE(editor, nullptr);
    d.doc->SeekMedia(music, 0, 5);
    editor->OnHorizontalAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(music->GetPosition(), 5) << "nothing before position 6";

    struct Step {
        float tempo;
        int from, action, to;
    };
    // A single step is one beat, 60000 / tempo: 500 ms at 120, and 600 ms for tempo 0. A page is
    // the 500 ms frame. Going back past the start clamps, 300 - 500 giving 0, but a beat past the
    // end is refused: 24995 + 500 exceeds 25000, so the position stays.
    for (const Step& s : {Step{120, 1000, QAbstractSlider::SliderSingleStepSub, 500},
                          Step{120, 1000, QAbstractSlider::SliderSingleStepAdd, 1500},
                          Step{0, 1000, QAbstractSlider::SliderSingleStepAdd, 1600}, // tempo 0 counts as 100
                          Step{120, 1000, QAbstractSlider::SliderPageStepAdd, 1500},
                          Step{120, 300, QAbstractSlider::SliderPageStepSub, 0},
                          Step{120, 24000, QAbstractSlider::SliderPageStepAdd, 24500},
                          Step{120, 24995, QAbstractSlider::SliderSingleStepAdd, 24995}}) {
        music->SetTagTempo(s.tempo);
        d.doc->SeekMedia(music, 0, s.from);
        ASSERT_EQ(music->GetPosition(), s.from);
        editor->OnHorizontalAction(s.action);
        EXPECT_EQ(music->GetPosition(), s.to) << s.from << " action " << s.action;
        EXPECT_EQ(editor->GetHorizontalBar()->value(), s.to);
    }
    // The thumb lands on whole frame lengths.
    editor->OnHorizontalAction(QAbstractSlider::SliderMove, 7321);
    // The division drops the rest: 7321 / 500 is 14, and 14 * 500 = 7000. Rounding to the nearest
    // would have given 7500.
    EXPECT_EQ(music->GetPosition(), 7000);
}

TEST_F(WaveEditorTest, MediaCodesReachTheWindows)
{
    CWaveEditor* editor = Open(25000);
    ASSERT_NE(editor, nullptr);
    music->SetTagTempo(128);
    // Setting the tempo alone is not relied on to change the caption; code 9 makes the editor
    // build it again.
    editor->OnMediaNotify(1, 9);
    EXPECT_EQ(editor->windowTitle(), "wave.wav  Bpm=128.0  Frame=500ms");
    // No notify is sent by hand here: the document's seek has to reach the editor by itself and
    // move the bar.
    d.doc->SeekMedia(music, 0, 3000);
    EXPECT_EQ(editor->GetHorizontalBar()->value(), 3000) << "code 7 from the seek";
    for (int code : {2, 3, 11, 512}) {
        editor->OnMediaNotify(1, code);
        EXPECT_EQ(editor->GetLastState(), code);
    }
    editor->OnMediaNotify(1, 10); // processed: nothing to do
    editor->OnMediaNotify(1, 0);  // opened: nothing either
    EXPECT_EQ(editor->GetDisplay()->GetMedia(), music);
    // A first argument of 0 means the media is gone, whatever the code: the same code 0 with a 1
    // left the display attached just above.
    editor->OnMediaNotify(0, 0);
    EXPECT_EQ(editor->GetDisplay()->GetMedia(), nullptr) << "detached";
}

TEST_F(WaveEditorTest, ClosingForgetsTheMediaAndEndsFullBufferMode)
{
    CWaveEditor* editor = Open(8000);
    ASSERT_NE(editor, nullptr);
    // QPointer turns null when the editor is destroyed, so it can be asked afterwards where the
    // raw pointer could not.
    QPointer<CWaveEditor> alive(editor);
    editor->close();
    // The media and the document let go of the editor during close itself, before the queued
    // deletion has run.
    EXPECT_EQ(music->GetAttachedWindow(), nullptr);
    EXPECT_EQ(music->IsFullBufferMode(), 0);
    EXPECT_TRUE(d.doc->m_waveEditorList.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());

    // Unloading the media closes its editor too.
    editor = Open(8000);
    ASSERT_NE(editor, nullptr);
    alive = editor;
    music->Unload();
    EXPECT_EQ(music->GetAttachedWindow(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(WaveEditorTest, AllWaveMakesTheMissingPeakFileWithProgressInTheCaption)
{
    CWaveEditor* editor = Open(25000);
    ASSERT_NE(editor, nullptr);
    const std::string peaks = music->GetPeakFileName();
    // If the peak file were already there, the toggle would show the strip at once and the
    // progress captions would never come.
    ASSERT_FALSE(std::filesystem::exists(peaks));
    QStringList captions;
    QObject::connect(editor, &QWidget::windowTitleChanged, [&](const QString& t) { captions << t; });

    editor->ToggleAllWave();
    EXPECT_TRUE(editor->IsMakingPeaks());
    QElapsedTimer waited;
    waited.start();
    // qWait runs the event loop, so the editor can take in progress and completion meanwhile; the
    // 60 s limit turns a hang into a failure.
    while (editor->IsMakingPeaks() && waited.elapsed() < 60000)
        QTest::qWait(10);
    ASSERT_FALSE(editor->IsMakingPeaks());
    // Three is the least that can come: the 0% caption, the 100% one and the usual caption put
    // back at the end.
    ASSERT_GE(captions.size(), 3);
    EXPECT_EQ(captions.front(), "Creating peak 0%");
    EXPECT_TRUE(captions.contains("Creating peak 100%"));
    EXPECT_EQ(captions.back(), "wave.wav  Bpm=0.0  Frame=500ms");
    EXPECT_TRUE(std::filesystem::exists(peaks));
    EXPECT_TRUE(editor->IsAllWave());
    EXPECT_TRUE(editor->GetOverview()->isVisible());
    // The strip takes the place of the horizontal bar, so just one of the two is visible at a
    // time.
    EXPECT_FALSE(editor->GetHorizontalBar()->isVisible());
    EXPECT_FALSE(editor->GetOverview()->GetPoints().empty());
    EXPECT_GT(editor->GetOverview()->geometry().top(), editor->GetDisplay()->geometry().top());

    // Off again: the strip goes and frees its data; the bar comes back.
    editor->ToggleAllWave();
    EXPECT_FALSE(editor->IsAllWave());
    EXPECT_FALSE(editor->GetOverview()->isVisible());
    EXPECT_TRUE(editor->GetOverview()->GetPoints().empty());
    EXPECT_FALSE(editor->GetHorizontalBar()->isHidden());

    // With the file there, the strip shows at once.
    captions.clear();
    editor->ToggleAllWave();
    EXPECT_FALSE(editor->IsMakingPeaks());
    EXPECT_TRUE(editor->IsAllWave());
    // No caption change means that no progress was shown, and so that the existing file was used
    // again.
    EXPECT_TRUE(captions.isEmpty());
}

TEST_F(WaveEditorTest, APeakFileCancelledLeavesNoFileAndNoSignal)
{
    music = d.AddMusic("gone.wav", 8000);
    music->SetEnd(8000);
    ASSERT_EQ(d.doc->LoadMediaIntoChannel(music, 0), 1);
    bool finished = false;
    {
        CPeakFileMaker maker(*music);
        QObject::connect(&maker, &CPeakFileMaker::finished, [&] { finished = true; });
        // The cancel comes before the start and has to hold through it. The maker is then
        // destroyed at the closing brace, before the file and the flag are checked.
        maker.Cancel();
        maker.Start();
    }
    // Whatever is still queued gets its chance to run, so a late signal would be caught by the
    // flag.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_FALSE(std::filesystem::exists(music->GetPeakFileName()));
}

TEST_F(WaveEditorTest, MenuShowsTheStateAndGreysFrameCommandsOffTheFrame)
{
    CWaveEditor* editor = Open(8000);
    ASSERT_NE(editor, nullptr);
    // Searches depth first and returns the first item with the id, or null. An action that opens a
    // submenu is searched but not returned itself. It is a std::function because the lambda calls
    // itself.
    std::function<QAction*(QMenu*, int)> find = [&](QMenu* menu, int id) -> QAction* {
        for (QAction* a : menu->actions()) {
            if (a->menu())
                if (QAction* inner = find(a->menu(), id))
                    return inner;
            if (!a->menu() && a->data().toInt() == id)
                return a;
        }
        return nullptr;
    };
    // The caller owns the menu. Its ticks and greyed items are those of the moment it was built,
    // hence the second BuildMenu after PlayFrame.
    std::unique_ptr<QMenu> menu(editor->BuildMenu());
    ASSERT_NE(find(menu.get(), CWaveWnd::ID_NORMALIZE), nullptr);
    EXPECT_FALSE(find(menu.get(), CWaveWnd::ID_NORMALIZE)->isEnabled());
    EXPECT_FALSE(find(menu.get(), CWaveWnd::ID_BPM_SAVE)->isEnabled());
    EXPECT_TRUE(find(menu.get(), 32073)->isChecked()) << "two channels by default";
    EXPECT_TRUE(find(menu.get(), CWaveWnd::kToolLocation)->isChecked());
    EXPECT_TRUE(find(menu.get(), CWaveEditor::ID_STOP)->isChecked());
    EXPECT_TRUE(find(menu.get(), CWaveEditor::ID_MOVE_FAST + 1)->isChecked()) << "medium move";
    EXPECT_FALSE(find(menu.get(), CWaveEditor::ID_ALL_WAVE)->isChecked());

    ASSERT_EQ(d.doc->PlayFrame(music, 0), 1);
    menu.reset(editor->BuildMenu());
    EXPECT_TRUE(find(menu.get(), CWaveWnd::ID_NORMALIZE)->isEnabled());
    EXPECT_TRUE(find(menu.get(), CWaveWnd::ID_BPM_SAVE)->isEnabled());
    EXPECT_TRUE(find(menu.get(), CWaveEditor::ID_FRAME)->isChecked());
    EXPECT_FALSE(find(menu.get(), CWaveEditor::ID_STOP)->isChecked());

    // Chosen items run their commands.
    find(menu.get(), 32070)->trigger();
    // The choice goes to the shared settings and to the open display alike: with the left channel
    // alone, one curve remains of the two.
    EXPECT_EQ(CWaveWnd::Settings().displayMode, kWaveLeft);
    EXPECT_EQ(editor->GetDisplay()->GetCurves().count, 1);
    find(menu.get(), CWaveEditor::ID_DOWN_FAST)->trigger();
    EXPECT_EQ(CWaveWnd::Settings().downMode, 0);
    find(menu.get(), CWaveEditor::ID_SCRATCH_STOP)->trigger();
    EXPECT_EQ(CWaveWnd::Settings().stopSwitch, 1);
}
