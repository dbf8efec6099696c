// The key bar's buttons and the function keys they share with F1..F12.
#include "desk/FunctionKeys.h"
#include "desk/bars/KeyBar.h"
#include "desk/controls/BarButton.h"

#include "FakeDecks.h"
#include "app/ActionEngineFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace engine_test;

TEST(KeyBar, ButtonsSitInFourGroupsAndGiveTheirKeyCommands)
{
    TestQtApp();
    CKeyBar bar;
    ASSERT_EQ(bar.Create(nullptr), 1);
    std::vector<int> xs;
    for (int i = 0; i < CKeyBar::kButtons; ++i)
        xs.push_back(bar.GetButton(i)->x());
    // Buttons lie 30 pixels apart, with 34 after every fourth one: 91 + 34 = 125 and 215 + 34 =
    // 249.
    EXPECT_EQ(xs, (std::vector<int>{1, 31, 61, 91, 125, 155, 185, 215, 249, 279, 309, 339}));
    EXPECT_EQ(bar.GetButton(11)->geometry(), QRect(339, 2, 30, 36));

    QSignalSpy spy(&bar, &CKeyBar::keyCommand);
    bar.show();
    QTest::mousePress(bar.GetButton(9), Qt::LeftButton);
    QTest::mouseRelease(bar.GetButton(9), Qt::LeftButton);
    ASSERT_EQ(spy.size(), 2);
    // The command is 7200 plus the button's index; code 0 is the press and 2 the release.
    EXPECT_EQ(spy[0], (QList<QVariant>{7209, 0}));
    EXPECT_EQ(spy[1], (QList<QVariant>{7209, 2}));
    EXPECT_EQ(bar.GetToolTipText(9), QStringLiteral("Play channel A"));
    EXPECT_EQ(bar.GetToolTipText(12), QString());
}

TEST(KeyBar, PitchLabelsFollowThePitchKeySettings)
{
    TestQtApp();
    CDeckoraApp app;
    CKeyBar bar;
    ASSERT_EQ(bar.Create(nullptr), 1);
    EXPECT_EQ(bar.GetButton(0)->GetCaption(), QStringLiteral("-3%\nF1"));
    EXPECT_EQ(bar.GetButton(10)->GetCaption(), QStringLiteral("Cue\nF11"));
    app.m_settings.pbKey[1] = -2;
    bar.RefreshLabels();
    EXPECT_EQ(bar.GetButton(1)->GetCaption(), QStringLiteral("-2%\nF2"));
    // F2 and F6 share one pitch setting, so a single change relabels both buttons.
    EXPECT_EQ(bar.GetButton(5)->GetCaption(), QStringLiteral("-2%\nF6"));
}

TEST_F(EngineTest, FunctionKeysPlayTheCrossFaderSides)
{
    FakeDecks decks;
    CFunctionKeys keys;
    // Side B defaults to channel 2, so a logged 2 is the channel passed in and not the number of
    // the side.
    auto run = [&](int command, int code, int channelB = 2) {
        keys.Run(command, code, 0, channelB, decks, doc, Settings());
    };
    run(7200, 0);
    run(7200, 2);
    run(7207, 0);
    // F9 held with the keyboard's repeat presses CUE once and releases it once.
    run(7208, 0);
    run(7208, 0);
    run(7208, 2);
    run(7211, 0);
    run(7211, 2);
    run(7210, 0, -1); // side B without a channel
    run(7212, 0);
    // Command 7207 becomes key 3 on channel 2. The repeated cue press, the release of F12, the
    // side without a channel and command 7212 leave no entry.
    EXPECT_EQ(decks.calls, (std::vector<std::string>{"pitchkey 0 0 0", "pitchkey 0 0 2", "pitchkey 2 3 0", "cue 0 0",
                                                     "cue 0 2", "playpause 2 0"}));
}

TEST_F(EngineTest, AlternateVolumeModeStepsTheSidesAndHeldKeysCombine)
{
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7209, -300), -280);
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7209, -5), 0);
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7209, 0), 0);
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7208, -100), -110);
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7208, -440), -450);
    // A volume already below the floor comes back unchanged; it is not lifted to -450.
    EXPECT_EQ(CFunctionKeys::SteppedVolume(7208, -451), -451);

    Settings().pbKey[4] = 1;
    TestMedia* a = AddMedia(0);
    TestMedia* b = AddMedia(1);
    a->SetVolume(-100);
    b->SetVolume(-100);
    FakeDecks decks;
    decks.media[0] = a;
    decks.media[1] = b;
    CFunctionKeys keys;
    keys.Run(7209, 0, 0, 1, decks, doc, Settings()); // F10 down: A up
    keys.Run(7209, 2, 0, 1, decks, doc, Settings()); // F10 up: A up again
    // Both the press and the release step by 10: -100, -90, -80.
    EXPECT_EQ(a->GetVolume(), -80);
    keys.Run(7209, 0, 0, 1, decks, doc, Settings()); // F10 held...
    keys.Run(7211, 0, 0, 1, decks, doc, Settings()); // ...with F12: both
    // A rises to -70 with F10 and to -60 with F12; B rises once, from -100 to -90.
    EXPECT_EQ(a->GetVolume(), -60);
    EXPECT_EQ(b->GetVolume(), -90);
    // The fader is told the new volume as well as the media, and A's call comes last although F12
    // belongs to B.
    EXPECT_EQ(decks.calls.back(), "volume 0 -60");
}
