/*
 * Starts the whole program on virtual sound cards, drives its main window up to the close and
 * checks what the window, the document and the stored settings hold afterwards. The tests go
 * through Start, then reach the window through Frame and the document, cards and views through
 * m_app; closing the window takes the document and the cards away. Message boxes leave their text
 * in m_messages and take their answer from m_answers, which has to be filled before the action
 * that asks. Timers and posted messages act only while Pump or PumpUntil runs the event loop. Stop
 * ends a run, and a second Start in the same test reads the settings that the first run stored.
 */
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "audio/SoundCard.h"
#include "desk/DTableView.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "desk/bars/StatusPanes.h"
#include "desk/bars/VolumeBar.h"
#include "platform/win/SystemClock.h"
#include "platform/win/WindowMessage.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListModel.h"
#include "views/sequencer/ActionListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QWindow>

namespace {

// The section of the stored settings in which the tests seed and look up their keys.
constexpr const char* S = "Settings";

// Goes to the native window instead of a widget, so the key takes the way of a real key press and
// the frame can see it before the focused control. sendEvent returns only after the event is
// handled, so results can be checked right away.
void SendKey(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
             bool autoRepeat = false)
{
    QKeyEvent event(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

TEST_F(StartupTest, FirstStartBuildsFrameViewsBarsAndPanesOnTheVirtualCards)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(m_app->m_pDoc, nullptr);
    EXPECT_NE(m_app->m_pTableView, nullptr);
    EXPECT_NE(m_app->m_pActionView, nullptr);
    EXPECT_NE(m_app->m_pMediaView, nullptr); // Mediaview 1: the list below the mixer
    // The sequencer's view exists from the start, although the sequencer is not shown.
    EXPECT_EQ(frame->GetViewSplitter()->count(), 2);
    EXPECT_FALSE(frame->IsSequencerShown());

    EXPECT_EQ(m_app->m_nCards, 2);
    ASSERT_NE(m_app->m_pDefaultCard, nullptr);
    EXPECT_EQ(m_app->m_pDefaultCard->GetDeviceName(), "Virtual Output 1");
    EXPECT_EQ(m_app->m_pMonitorCard, nullptr);
    // The second card's name is stored at the first start already, even though no monitor card is
    // in use.
    EXPECT_EQ(m_app->GetProfileString(S, "GUID2"), "Virtual Output 2");

    // isHidden looks at the bar's own state; isVisible would also depend on the windows around it.
    EXPECT_FALSE(frame->GetToolBar()->isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
    ASSERT_NE(frame->GetCrossFaderBar(), nullptr);
    EXPECT_FALSE(frame->GetCrossFaderBar()->isHidden());
    EXPECT_TRUE(frame->GetCrossFaderBar()->isFloating());
    EXPECT_EQ(frame->GetCrossFaderBar()->GetChannelCount(), 4);
    EXPECT_TRUE(frame->GetVolumeBar()->isHidden());
    EXPECT_TRUE(frame->GetEqualizerBar()->isHidden());
    EXPECT_TRUE(frame->GetSettingsBar()->isHidden());
    EXPECT_TRUE(frame->GetKeyBar()->isHidden());
    EXPECT_EQ(frame->GetToolBar()->windowTitle(), "Mix Commands");
    EXPECT_EQ(frame->statusBar()->findChildren<QLabel*>().size(), CStatusPanes::kPanes);
    EXPECT_EQ(frame->GetPaneText(1), "00:00.0");
    EXPECT_EQ(frame->GetPaneText(3), "Media:0"); // the table refreshes the total on the new base
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(StartupTest, TimerRunsTheActionTickWhileTheMixClockRunsAndShowsTheMixTime)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    Pump(220);
    EXPECT_EQ(doc->m_ticksRun, 0); // the clock is not running yet
    // The mix time is the present minus this base, so a base 61 seconds back must show as 01:01.
    // Base and flag are set by hand, without a deck playing.
    doc->m_clockBase = SystemClock::Milliseconds() - 61000;
    doc->m_clockRunning = 1;
    Pump(50);
    EXPECT_TRUE(PumpUntil([&] { return doc->m_ticksRun >= 3; })) << doc->m_ticksRun;
    // The tenths are left out of the comparison because the time spent pumping counts into them.
    EXPECT_TRUE(Frame()->GetPaneText(1).startsWith("01:01.")) << Frame()->GetPaneText(1).toStdString();
    doc->m_clockRunning = 0;
}

TEST_F(StartupTest, CloseWritesTheSettingsAndTheNextStartReadsThemBack)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    m_app->m_settings.channelCount = 8;
    m_app->m_settings.djName = "DJ Night";
    m_app->m_settings.warning = 7000;
    m_app->m_settings.voices[1].message = "Next: &t";
    m_app->m_settings.equalizer[12] = -6;
    frame->GetVolumeBar()->show();
    frame->GetToolBar()->hide();
    frame->statusBar()->show();
    frame->OnViewSequencer();
    frame->setGeometry(40, 50, 640, 480);
    // Lets the new geometry and the shown and hidden bars settle before the close stores them.
    Pump(50);
    frame->close();
    // The frame object can still be asked after the close: closing hides it and removes the
    // document and cards, but does not delete the window at once.
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    EXPECT_EQ(m_app->m_nCards, 0);
    Stop();
    EXPECT_EQ(m_exitCode, 0);

    ASSERT_EQ(Start(), 1);
    const CAppSettings& s = m_app->m_settings;
    EXPECT_EQ(s.channelCount, 8);
    EXPECT_EQ(s.djName, "DJ Night");
    EXPECT_EQ(s.warning, 7000);
    // Held in memory as 7000 but stored divided by 1000, so the profile has 7 and the next start
    // multiplies it back.
    EXPECT_EQ(m_app->GetProfileInt(S, "WARNING", 0), 7);
    EXPECT_EQ(s.voices[1].message, "Next: &t"); // kept although VOICE is 0
    EXPECT_EQ(s.equalizer[12], -6);
    // The old pointer belongs to the first run and must be fetched anew after the second Start.
    frame = Frame();
    EXPECT_FALSE(frame->GetVolumeBar()->isHidden());
    EXPECT_TRUE(frame->GetToolBar()->isHidden());
    EXPECT_FALSE(frame->statusBar()->isHidden());
    EXPECT_TRUE(frame->IsSequencerShown());
    EXPECT_EQ(frame->geometry(), QRect(40, 50, 640, 480));
    EXPECT_EQ(m_app->GetProfileInt(S, "Tableview", 0), 1);
    EXPECT_EQ(m_app->GetProfileString(S, "SKINSFILE"), "tlconfig.ini");
}

TEST_F(StartupTest, NoSoundCardRefusesTheStartCleanly)
{
    // Must be set before Start, which does the listing. The result 1 is the same as for the lister
    // with five devices below, so it is the empty list that refuses the start.
    CMainFrame::SetOutputListerForTesting([](CSoundDeviceList&, int, int) { return 1; });
    EXPECT_EQ(Start(), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "No Sound Card found");
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    EXPECT_EQ(m_app->m_nCards, 0);
    Stop();
    // A start refused for want of a card still ends with exit code 0, unlike the refused document
    // path further down, which gives 1.
    EXPECT_EQ(m_exitCode, 0);
}

TEST_F(StartupTest, FiveDevicesMakeFourCardsAndAMissingSavedDeviceFallsBackToTheDefault)
{
    CMainFrame::SetOutputListerForTesting([](CSoundDeviceList& list, int, int) {
        for (const char* name : {"Virtual Output 1", "Virtual Output 2", "C", "D", "E"})
            list.push_back(new CSoundDevice(DeviceId::fromName(name), name));
        return 1;
    });
    {
        // A short-lived application object writes to the same stored profile; its block ends
        // before Start, so the real one finds these values as if saved by an earlier run.
        CDeckoraApp seed;
        seed.WriteProfileString(S, "GUID1", "Gone Card");
        seed.WriteProfileInt(S, "MONITOR", 1);
    }
    ASSERT_EQ(Start(), 1);
    // Five devices are listed, but no more than four become cards.
    EXPECT_EQ(m_app->m_nCards, 4);
    // The stored name matches no listed device, so the first card gets an empty name and a null
    // id, which stand for the default device.
    EXPECT_EQ(m_app->m_pCards[0]->GetDeviceName(), "");
    EXPECT_TRUE(m_app->m_pCards[0]->GetDeviceGuid().isNull());
    // Nothing was stored for the second card, so it takes the second device of the list, and that
    // name is stored.
    EXPECT_EQ(m_app->m_pCards[1]->GetDeviceName(), "Virtual Output 2");
    EXPECT_EQ(m_app->GetProfileString(S, "GUID2"), "Virtual Output 2");
    // The fallback does not overwrite the stored name, so the choice is not lost while the device
    // is away.
    EXPECT_EQ(m_app->GetProfileString(S, "GUID1"), "Gone Card");
    // MONITOR is 1 here, which makes the second card the monitor.
    EXPECT_EQ(m_app->m_pMonitorCard, m_app->m_pCards[1]);
}

TEST_F(StartupTest, ClosingAsksWhileAMediaPlaysAlthoughTheClockRuns)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    CDeckoraDoc* doc = m_app->m_pDoc;
    // A live play runs the mix clock; the close handler does not look at it.
    doc->m_clockRunning = 1;
    // The entry is null, so the question can depend only on the list not being empty, never on
    // what an entry holds.
    doc->m_runningList.push_back(nullptr); // one running entry
    m_answers = {IDNO};
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "a media is playing, are you sure you want to exit ?");
    // The key is missing until the settings are written, so reading 1 instead of the default 0
    // proves the write. A refused close therefore still leaves the settings stored.
    EXPECT_EQ(m_app->GetProfileInt(S, "Tableview", 0), 1); // the settings were written before asking
    m_answers = {IDYES};
    // The earlier No is not remembered: the second close asks again and needs its own answer.
    frame->close();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(m_app->m_pDoc, nullptr);
}

TEST_F(StartupTest, ClosingAModifiedBaseAsksToSaveAndCancelKeepsTheProgram)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    m_app->m_pDoc->SetModifiedFlag();
    m_answers = {IDCANCEL};
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Save changes to Untitled?");
    // The settings are not written by a cancelled close.
    EXPECT_EQ(m_app->GetProfileInt(S, "Tableview", 0), 0);
    m_answers = {IDNO};
    frame->close();
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(StartupTest, ClosingLeavesNoListHoldingTheGoneBase)
{
    // The window hides its lists after the base is deleted; a list still holding
    // rows would lay them out from freed memory.
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    AddSongsToBaseAndSequence(2);
    // Both lists fill from the document here; without rows the checks after the close would prove
    // nothing.
    doc->UpdateAllViews(nullptr, 0, nullptr);
    // Taken before the close, because the views are examined again after the document is gone.
    auto* sequencer = dynamic_cast<CActionView*>(m_app->m_pActionView);
    auto* mediaList = dynamic_cast<CDeckoraView*>(m_app->m_pMediaView);
    ASSERT_NE(sequencer, nullptr);
    ASSERT_NE(mediaList, nullptr);
    ASSERT_GT(sequencer->GetModel().GetRowCount(), 0);
    ASSERT_GT(mediaList->GetModel().GetRowCount(), 0);
    // Adding songs changes the base; with the flag cleared the close does not stop to ask about
    // saving.
    doc->SetModifiedFlag(0);
    Frame()->close();
    ASSERT_FALSE(Frame()->isVisible());
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    EXPECT_EQ(sequencer->GetModel().GetRowCount(), 0);
    EXPECT_EQ(mediaList->GetModel().GetRowCount(), 0);
}

TEST_F(StartupTest, FunctionKeysReachTheFrameFirstAndRepeatsAreDroppedButVolumeKeysRamp)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    std::vector<std::pair<int, int>> keys;
    // The lambda holds the local vector by reference, so it is good only while this test's body
    // runs.
    QObject::connect(frame, &CMainFrame::functionKey, [&keys](int command, int code) { keys.emplace_back(command, code); });
    QWindow* window = frame->windowHandle();
    ASSERT_NE(window, nullptr);
    // A key held through two X11 repeat pairs (release and press, both marked as repeats).
    struct Case {
        // Goes into pbKey[4]: the setting's name counts from one, the array from zero.
        int pbKey5;
        int key;
        std::vector<std::pair<int, int>> expected;
    };
    // Commands run from 7200 for F1, so F9 is 7208; code 0 is a press and 2 a release. With the
    // setting at 0 both repeat pairs vanish and two signals remain. At 1 the repeated presses of
    // F9 and F10 come through, giving 1 + 2 presses and one release, while F1 stays as before.
    // Repeated releases are dropped in either mode.
    const Case cases[] = {
        {0, Qt::Key_F1, {{7200, 0}, {7200, 2}}},
        {0, Qt::Key_F9, {{7208, 0}, {7208, 2}}},
        {0, Qt::Key_F10, {{7209, 0}, {7209, 2}}},
        {1, Qt::Key_F1, {{7200, 0}, {7200, 2}}},
        {1, Qt::Key_F9, {{7208, 0}, {7208, 0}, {7208, 0}, {7208, 2}}},
        {1, Qt::Key_F10, {{7209, 0}, {7209, 0}, {7209, 0}, {7209, 2}}},
    };
    for (const Case& c : cases) {
        m_app->m_settings.pbKey[4] = c.pbKey5;
        keys.clear();
        SendKey(window, QEvent::KeyPress, c.key);
        for (int repeat = 0; repeat < 2; ++repeat) {
            SendKey(window, QEvent::KeyRelease, c.key, Qt::NoModifier, true);
            SendKey(window, QEvent::KeyPress, c.key, Qt::NoModifier, true);
        }
        SendKey(window, QEvent::KeyRelease, c.key);
        EXPECT_EQ(keys, c.expected) << "PBKEY5 " << c.pbKey5 << " key " << c.key;
    }
    // Ctrl+F12 and plain letters are not the frame's.
    keys.clear();
    SendKey(window, QEvent::KeyPress, Qt::Key_F12, Qt::ControlModifier);
    SendKey(window, QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(keys.empty());
}

TEST_F(StartupTest, AHeldVolumeKeyRampsTheDeckVolumeInTheAlternateMode)
{
    ASSERT_EQ(Start(), 1);
    m_app->m_settings.pbKey[4] = 1;
    CDeckoraDoc* doc = m_app->m_pDoc;
    TempDir files;
    const std::string path = files.file("ramp.wav");
    deckrig::WriteIndexWav(path, 44100 * 2);
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr), 1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    ASSERT_EQ(Table()->GetStripMedia(0), media); // side A is channel 1
    media->SetVolume(-300);
    QWindow* window = Frame()->windowHandle();
    // The volume goes from -300 to -280, -260, -240 and -220, then to -210 and, with the final
    // release, to -200. The repeated releases must not count, or ten steps would be made instead
    // of six.
    SendKey(window, QEvent::KeyPress, Qt::Key_F10);
    for (int repeat = 0; repeat < 4; ++repeat) {
        SendKey(window, QEvent::KeyRelease, Qt::Key_F10, Qt::NoModifier, true);
        SendKey(window, QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, true);
    }
    SendKey(window, QEvent::KeyRelease, Qt::Key_F10);
    // Six steps (press, four repeats, release): 20 each below -225, then 10: -300 to -200.
    EXPECT_EQ(media->GetVolume(), -200);
    // The media was added to the base, and a modified base would bring up the question about
    // saving when the window closes.
    doc->SetModifiedFlag(0);
}

TEST_F(StartupTest, CloseTimeFromTheCommandLineShowsTheNoteAndClosesWhenPassed)
{
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    // Two hours are added below, and a time past the end of the day would be invalid. The limit of
    // three hours skips the test after 21:00.
    if (now > 86400000 - 3 * 3600000)
        GTEST_SKIP() << "too close to midnight for a time later today";
    const QTime later = QTime::fromMSecsSinceStartOfDay(now + 2 * 3600000);
    const std::string text = later.toString("hh:mm").toStdString();
    // /L turns on the loop, and /C takes the next argument as the time of the close.
    ASSERT_EQ(Start({"/L", "/C", text}), 1);
    CMainFrame* frame = Frame();
    EXPECT_EQ(frame->GetPaneText(5).toStdString(), "Close at " + text + ":00");
    EXPECT_NE(frame->GetCloseTime(), CMainFrame::kNoCloseTime);
    EXPECT_EQ(m_app->m_pDoc->m_loop, 1);

    // Replaces the close time with one 50 ms ahead, so the test need not wait two hours. The time
    // comes from the number, as the text holds none. The window closes although the loop is on.
    frame->SetStatusNote(SystemClock::Milliseconds() + 50, "Close at now");
    EXPECT_TRUE(PumpUntil([&] { return !frame->isVisible(); }));
}

TEST_F(StartupTest, CloseAtTheEndOfTheMixClosesOnlyWhenAskedAndNotLooping)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    doc->OnMixEnded();
    // A close comes through the event loop, so it has to run before a window that stays open means
    // anything.
    Pump(30);
    EXPECT_TRUE(Frame()->isVisible());
    // Setting this note also raises m_closeAtEnd; no separate call is needed.
    Frame()->SetStatusNoteAndFlag("Close at end playlist");
    EXPECT_EQ(doc->m_closeAtEnd, 1);
    // The loop wins over the wish to close, and the wish stays: once the loop is off, the next end
    // of the mix closes the window.
    doc->m_loop = 1;
    doc->OnMixEnded();
    Pump(30);
    EXPECT_TRUE(Frame()->isVisible());
    doc->m_loop = 0;
    doc->OnMixEnded();
    EXPECT_TRUE(PumpUntil([&] { return !Frame()->isVisible(); }));
}

TEST_F(StartupTest, ADocumentPathWithoutTvlEndsTheStart)
{
    // The path is refused without a message box, so only the result 0 and the exit code 1 tell of
    // it.
    EXPECT_EQ(Start({"/home/dj/Cds/track.mp3"}), 0);
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(m_app->m_pDoc, nullptr);
    EXPECT_TRUE(m_messages.empty());
    Stop();
    EXPECT_EQ(m_exitCode, 1);
}

TEST_F(StartupTest, StatusPaneTexts)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    // 3723045 ms is 3600000 + 120000 + 3000 + 45: one hour, two minutes, three seconds, and 45 ms
    // that do not fill a tenth.
    frame->ShowMixLength(3723045);
    EXPECT_EQ(frame->GetPaneText(2), "01:02:03.0");
    // 65432 ms is one minute and 5.432 seconds; the tenths are cut to .4, and this pane shows no
    // hours when there are none.
    frame->ShowMixTime(65432);
    EXPECT_EQ(frame->GetPaneText(1), "01:05.4");
    frame->ShowEventCount(3, 9);
    EXPECT_EQ(frame->GetPaneText(4), "Event:3/9");
    frame->ShowMediaTotal();
    EXPECT_EQ(frame->GetPaneText(3), "Media:0");
    frame->ShowRecordState(-1);
    EXPECT_EQ(frame->GetPaneText(5), "");
    m_app->m_pDoc->m_recording = 1;
    // The same -1 gave an empty pane before: it asks for the plain state, and the document's
    // recording flag decides the text.
    frame->ShowRecordState(-1);
    EXPECT_EQ(frame->GetPaneText(5), "R E C O R D");
    frame->ShowRecordState(3);
    EXPECT_EQ(frame->GetPaneText(5), "Talk over restore wait");
    // An empty text does not blank the pane while recording; the recording note comes back.
    frame->ShowRecordText("");
    EXPECT_EQ(frame->GetPaneText(5), "R E C O R D");
    m_app->m_pDoc->m_recording = 0;
    // The time message from other windows.
    PostWindowMessage(frame, CMainFrame::WM_SHOW_TIME, 0, 1500);
    // The message is posted, so the pane changes only once the event loop has run.
    EXPECT_TRUE(PumpUntil([&] { return frame->GetPaneText(1) == "00:01.5"; })) << frame->GetPaneText(1).toStdString();
    frame->ResetStatusPanes();
    // The reset text has two zeros, unlike the "Media:0" of ShowMediaTotal, which shows whether a
    // total was written after a reset.
    EXPECT_EQ(frame->GetPaneText(3), "Media:0/0");
    EXPECT_EQ(frame->GetPaneText(1), "00:00.0");
}
