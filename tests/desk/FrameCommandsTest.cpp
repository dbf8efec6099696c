/*
 * Runs the whole program through the StartupTest fixture and checks how the main frame answers its
 * commands. Most tests call Start, trigger a command by its id, and look at the splitters, docked
 * bars or status panes that should have changed. Stored settings are seeded through a short-lived
 * application object before Start, because they are read during startup. The hold-to-forward test
 * calls the frame's timer itself with its own clock, so it needs no waiting.
 */
#include "desk/StartupFixture.h"

#include "app/DeckoraDoc.h"
#include "desk/DTableView.h"
#include "desk/bars/CrossFaderBar.h"
#include "desk/bars/KeyBar.h"
#include "desk/bars/SettingsBar.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"

#include <QAbstractButton>
#include <QAction>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

namespace {

constexpr const char* S = "Settings";

// ASSERT_NE leaves only this helper, not the test that called it. A missing command is thus
// reported and not triggered, and the test goes on.
void RunCommand(CMainFrame* frame, int id)
{
    QAction* action = frame->FindCommand(id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
}

} // namespace

TEST_F(StartupTest, MediaBaseAndMixerCommandsGiveBackTheSameLayout)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    QSplitter* rows = frame->GetViewSplitter();
    ASSERT_EQ(rows->count(), 2);
    RunCommand(frame, CMainFrame::ID_VIEW_MEDIABASE);
    EXPECT_EQ(rows->count(), 1);
    EXPECT_EQ(m_app->m_pMediaView, nullptr);
    EXPECT_FALSE(frame->FindCommand(CMainFrame::ID_VIEW_MEDIABASE)->isChecked());
    RunCommand(frame, CMainFrame::ID_VIEW_MEDIABASE);
    EXPECT_EQ(rows->count(), 2);
    EXPECT_NE(m_app->m_pMediaView, nullptr);
    EXPECT_TRUE(frame->FindCommand(CMainFrame::ID_VIEW_MEDIABASE)->isChecked());
    EXPECT_FALSE(frame->FindCommand(CMainFrame::ID_VIEW_MIXER)->isEnabled());

    // The mixer row dragged away leaves a lone media list: 8081 is disabled, 8080 brings the mixer back.
    delete m_app->m_pTableView;
    // The mixer was deleted directly and not through a command, so the command states have to be
    // refreshed by hand before they are checked.
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->FindCommand(CMainFrame::ID_VIEW_MEDIABASE)->isEnabled());
    EXPECT_TRUE(frame->FindCommand(CMainFrame::ID_VIEW_MIXER)->isEnabled());
    RunCommand(frame, CMainFrame::ID_VIEW_MIXER);
    EXPECT_EQ(rows->count(), 2);
    EXPECT_NE(m_app->m_pTableView, nullptr);
    // The media list keeps the first place in the splitter, so the mixer comes back after it.
    EXPECT_EQ(dynamic_cast<CMediaListWindow*>(rows->widget(0)), m_app->m_pMediaView);
}

TEST_F(StartupTest, SequencerCommandTogglesItsColumn)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    EXPECT_FALSE(frame->IsSequencerShown());
    RunCommand(frame, CMainFrame::ID_VIEW_SEQUENCER);
    EXPECT_TRUE(frame->IsSequencerShown());
    const QList<int> sizes = frame->GetOuterSplitter()->sizes();
    // The sequencer is the second column and gets a third of the width, for example 300 of 900
    // pixels. The tolerance of 2 pixels takes up rounding.
    EXPECT_NEAR(sizes[1], (sizes[0] + sizes[1]) / 3, 2);
    RunCommand(frame, CMainFrame::ID_VIEW_SEQUENCER);
    EXPECT_FALSE(frame->IsSequencerShown());
}

TEST_F(StartupTest, BarCommandsShowAndHideAndTheKeyBarDocksBesideTheSettingsBarFirst)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    RunCommand(frame, CMainFrame::ID_STATUSBAR);
    // isHidden reports whether the widget itself was hidden, whatever its parent window is doing.
    // One trigger showing the status bar means that it started hidden, whereas the cross fader bar
    // below started shown.
    EXPECT_FALSE(frame->statusBar()->isHidden());
    RunCommand(frame, CMainFrame::ID_BAR_CROSSFADER);
    EXPECT_TRUE(frame->GetCrossFaderBar()->isHidden());
    EXPECT_FALSE(frame->FindCommand(CMainFrame::ID_BAR_CROSSFADER)->isChecked());
    RunCommand(frame, CMainFrame::ID_BAR_SETTINGS);
    EXPECT_FALSE(frame->GetSettingsBar()->isHidden());
    RunCommand(frame, CMainFrame::ID_BAR_KEYS);
    EXPECT_FALSE(frame->GetKeyBar()->isHidden());
    // The settings bar was shown first, so the key bar has a neighbour to dock beside and shares
    // its dock area.
    EXPECT_EQ(frame->dockWidgetArea(frame->GetKeyBar()), frame->dockWidgetArea(frame->GetSettingsBar()));
    RunCommand(frame, CMainFrame::ID_BAR_KEYS);
    EXPECT_TRUE(frame->GetKeyBar()->isHidden());
    RunCommand(frame, CMainFrame::ID_TOOLBAR);
    EXPECT_TRUE(frame->GetToolBar()->isHidden());
}

TEST_F(StartupTest, ChannelCountAndSavedPlacementRules)
{
    // A stored count outside the accepted range is replaced by 4 and not moved to the nearest
    // limit: 17 gives 4, not 16. The smallest accepted count tried here is 2.
    struct Case {
        int stored;
        int held;
    } const cases[] = {{8, 8}, {1, 4}, {17, 4}, {2, 2}};
    for (const Case& c : cases) {
        {
            // The block ends this application object before Start creates the real one, and the
            // value it wrote stays in the stored profile.
            CDeckoraApp seed;
            seed.WriteProfileInt(S, "NBCANAL", c.stored);
        }
        ASSERT_EQ(Start(), 1);
        EXPECT_EQ(m_app->m_settings.channelCount, c.held) << c.stored;
        EXPECT_EQ(Table()->GetChannelCount(), c.held) << c.stored;
        Stop();
    }

    const QSize screen = QGuiApplication::primaryScreen()->size();
    {
        CDeckoraApp seed;
        seed.WriteProfileInt(S, "X", 30);
        seed.WriteProfileInt(S, "Y", 40);
        seed.WriteProfileInt(S, "CX", 500);
        seed.WriteProfileInt(S, "CY", 400);
        // A saved width one pixel off the screen's is enough to have the whole placement ignored,
        // even though the height matches.
        seed.WriteProfileInt(S, "RESX", screen.width() + 1);
        seed.WriteProfileInt(S, "RESY", screen.height());
    }
    ASSERT_EQ(Start(), 1);
    EXPECT_NE(Frame()->geometry(), QRect(30, 40, 500, 400)); // another resolution: ignored
    Stop();
    {
        CDeckoraApp seed;
        // The saved resolution now matches in width, so the width of 100 has to be turned down by
        // its own rule.
        seed.WriteProfileInt(S, "RESX", screen.width());
        seed.WriteProfileInt(S, "CX", 100); // 100 pixels or less: ignored
    }
    ASSERT_EQ(Start(), 1);
    EXPECT_NE(Frame()->geometry().width(), 100);
}

TEST_F(StartupTest, HeldForwardButtonWaitsOneStepThenAcceleratesUntilPast30Seconds)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    // The handler is empty because the test looks at the hold logic, which watches whether the
    // button is down, and not at what a click does.
    QAction* forward = frame->AddCommand(CMainFrame::ID_MIX_FORWARD, QStringLiteral("Forward"), [] {});
    frame->GetToolBar()->addAction(forward);
    auto* button = qobject_cast<QAbstractButton*>(frame->GetToolBar()->widgetForAction(forward));
    ASSERT_NE(button, nullptr);
    // Drive the tick by hand: every fourth tick looks at the buttons.
    std::uint32_t now = 1000000;
    // One period is four ticks of 50 ms, so 200 ms. The tick counter is static and may start
    // anywhere, so extra ticks at the same time bring it to a multiple of four. From then on each
    // period holds exactly one look at the buttons.
    auto period = [&] {
        for (int i = 0; i < 4; ++i)
            frame->OnTimer50(now += 50);
        while (CMainFrame::GetTickCounter() % 4 != 0)
            frame->OnTimer50(now);
    };
    period();
    EXPECT_EQ(frame->GetHoldStep(), 0);
    button->setDown(true);
    period();
    EXPECT_EQ(frame->GetHoldStep(), 400); // first detection: nothing moves yet
    // Sixty periods make 12 seconds, enough for the four growths at 2.5 second intervals: 400,
    // 1600, 6400, 25600, 102400. 25600 is still below 30000 and so grows once more; 102400 is past
    // it and stays.
    std::vector<int> steps;
    for (int i = 0; i < 60; ++i) {
        period();
        steps.push_back(frame->GetHoldStep());
    }
    EXPECT_EQ(steps.front(), 400);
    EXPECT_EQ(steps.back(), 400 * 4 * 4 * 4 * 4); // grows every 2.5 s until past 30000, then stays
    button->setDown(false);
    period();
    EXPECT_EQ(frame->GetHoldStep(), 0);
}

// The random number is passed in, so both ends of its range can be tried. The largest draw must
// give the last index, 9 of 10, and not the count. An empty sequence also gives 0, so a caller
// can't take the result as proof that an action exists.
TEST(MainFrame, RandomActionIndexStaysInTheSequence)
{
    EXPECT_EQ(CMainFrame::RandomActionIndex(0, 10), 0);
    EXPECT_EQ(CMainFrame::RandomActionIndex(RAND_MAX, 10), 9);
    EXPECT_EQ(CMainFrame::RandomActionIndex(RAND_MAX / 2, 11), 5);
    EXPECT_EQ(CMainFrame::RandomActionIndex(RAND_MAX, 1), 0);
    EXPECT_EQ(CMainFrame::RandomActionIndex(RAND_MAX, 0), 0);
}

TEST_F(StartupTest, MixTransportRecordsResetsAndStops)
{
    ASSERT_EQ(Start(), 1);
    CMainFrame* frame = Frame();
    CDeckoraDoc* doc = m_app->m_pDoc;

    frame->OnMixCommand(8057);
    EXPECT_EQ(doc->m_recording, 1);
    EXPECT_EQ(frame->GetPaneText(5), QStringLiteral("R E C O R D"));
    frame->OnMixCommand(8057);
    EXPECT_EQ(doc->m_recording, 0);

    // A time other than zero is put in the pane first, so that the zero text afterwards proves
    // that the reset wrote it. The same is done before the stop command.
    frame->ShowMixTime(65400);
    frame->OnMixCommand(8060);
    EXPECT_EQ(frame->GetPaneText(1), QStringLiteral("00:00.0"));
    EXPECT_FALSE(doc->IsMixPlaying());

    frame->ShowMixTime(1200);
    frame->OnMixCommand(8051);
    EXPECT_EQ(frame->GetPaneText(1), QStringLiteral("00:00.0"));
    EXPECT_FALSE(doc->IsMixPlaying());
}
