// The strip's transport on a real document: cue styles and the cue-set mode,
// winding, the fader start, the jog wheel, locations and the number pad.
#include "StripFixture.h"

#include "app/LocationList.h"
#include "desk/controls/RepeatButton.h"
#include "desk/controls/SkinOwner.h"

namespace {

// The second argument of OnButton is the gesture: 0 the press, 1 a double click, 2 the release, 3
// a right click. With typMixer 2 both the press and the release act, and what they post depends on
// whether the music stands on its cue point.
TEST_F(StripTest, CuePlayerStyleStartsOnTheCuePointAndSendsBackToItFromElsewhere)
{
    app->m_settings.typMixer = 2;
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "c.wav", 10000);
    Record();
    strip->OnButton(CH_CUE, 0); // on the cue point: plays
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kPlay}));
    // Playing on moves the position off the cue point; without these steps the release below would
    // not be the case of a release elsewhere.
    for (int i = 0; i < 10; ++i)
        Step(m);
    ClearRecorded();
    strip->OnButton(CH_CUE, 2); // the release away from it: back to the cue point
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kCue}));

    // The setting is changed on the same strip, so it has to be read at each gesture and not kept
    // from when the strip was made.
    app->m_settings.typMixer = 1; // only the press acts
    ClearRecorded();
    strip->OnButton(CH_CUE, 2);
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(StripTest, InCueSetModeACuePressStoresThePositionAndPostsNothing)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "cs.wav", 10000);
    NoteWindow window;
    // The window is a local object, so it has to be detached again before the test returns, or the
    // music would keep a pointer to a destroyed window.
    m->SetAttachedWindow(&window);
    strip->Play();
    for (int i = 0; i < 10; ++i)
        Step(m);
    // Pausing holds the position still and above 0, so the cue point can be compared with it
    // exactly. It comes before Record(), which keeps the pause out of the list that must stay
    // empty.
    doc->PauseMedia(m, doc->GetMixTime());
    strip->EnterCueSet();
    EXPECT_EQ(strip->GetCueSetMode(), 1);
    Record();
    strip->OnButton(CH_CUE, 0);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_GT(m->GetCuePosition(), 0);
    EXPECT_EQ(m->GetCuePosition(), m->GetPosition());
    // Code 12 must come once over the whole test and be the last one, so a doubled notice fails as
    // well as a missing one.
    EXPECT_EQ(std::count(window.codes.begin(), window.codes.end(), 12), 1);
    EXPECT_EQ(window.codes.back(), 12);
    strip->ShowStopped();
    EXPECT_EQ(strip->GetCueSetMode(), 0);
    m->SetAttachedWindow(nullptr);
}

TEST_F(StripTest, AForwardDoubleClickGoesToTheWarningZoneAndBackToTheStart)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = AddMusic("w.wav", 5000, 0);
    strip->AssignMedia(m);
    NoteWindow window;
    m->SetAttachedWindow(&window);
    Record();
    struct Case {
        int end, start, seek;
    };
    // The seek value counts from the media's start: 300000 - 1000 - 10000 = 289000. A length of
    // 5000 has no room for the 10000 zone, and the value is then the whole length, 5000.
    for (const Case& c : {Case{300000, 0, 290000}, Case{5000, 0, 5000}, Case{300000, 1000, 289000}}) {
        m->SetEnd(c.end);
        m->SetStart(c.start);
        ClearRecorded();
        strip->OnButton(CH_FWD, CRepeatButton::kDoubleClick);
        ASSERT_EQ(Recorded().size(), 1u) << c.end;
        EXPECT_EQ(Recorded()[0].type, CAction::kSeek);
        EXPECT_EQ(Recorded()[0].value, c.seek) << c.end << " " << c.start;
    }
    // A cue point away from 0 makes its reset visible. The start is still 1000 from the last case,
    // so the 0 expected below is again relative to the start.
    m->SetCuePosition(1200);
    ClearRecorded();
    strip->OnButton(CH_BACK, CRepeatButton::kDoubleClick);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].value, 0);
    EXPECT_EQ(m->GetCuePosition(), 0);
    EXPECT_EQ(std::count(window.codes.begin(), window.codes.end(), 12), 1);
    m->SetAttachedWindow(nullptr);
}

TEST_F(StripTest, HeldWindingSuspendsTheProcessingAndMovesByTheRepeatValue)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "h.wav", 20000);
    Record();
    strip->OnButton(CH_FWD, CRepeatButton::kPressed);
    // Between the pressed and released codes the argument is the distance to wind: 1600 forward
    // and 400 back leave the music at 1200. Four calls give only two actions, so the press and the
    // release post none.
    strip->OnButton(CH_FWD, 1600);
    strip->OnButton(CH_BACK, 400);
    strip->OnButton(CH_FWD, CRepeatButton::kReleased);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, CAction::kMove);
    EXPECT_EQ(m->GetPosition(), 1200);
}

TEST_F(StripTest, TheFaderStartsAStoppedMediaOnlyWhenRisingIntoTheFirstTenth)
{
    app->m_settings.autoStart = 1;
    app->m_settings.autoRatio = 10;
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "f.wav", 10000);
    struct Case {
        int from, to;
        bool plays;
    };
    // The bottom is -450 and a tenth of 450 is 45, so the zone ends at -405: that value still
    // plays and -404 does not. From -400 to -420 ends inside the zone but falls, so it does not
    // play.
    const Case cases[] = {{-450, -420, true}, {-400, -420, false}, {-450, -404, false}, {-450, -405, true}};
    for (const Case& c : cases) {
        // This move sets the value the next one is judged against as rising or falling; clearing
        // afterwards leaves only the second move's actions to count.
        strip->OnControlNotify(SKN_VALUE, CH_VOL, c.from);
        Record();
        ClearRecorded();
        strip->OnControlNotify(SKN_VALUE, CH_VOL, c.to);
        const auto types = RecordedTypes();
        EXPECT_EQ(std::count(types.begin(), types.end(), int(CAction::kPlay)), c.plays ? 1 : 0) << c.from << " " << c.to;
        // Only a stopped media is started by the fader, so a row that played must be stopped
        // before the next one.
        doc->StopMedia(m, doc->GetMixTime());
        doc->m_recording = 0;
    }
}

TEST_F(StripTest, TheJogBendsARunningMediaAndScratchesOtherwise)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "j.wav", 10000);
    strip->GetControl(CH_JOG)->SetOptions(1);
    strip->Play();
    Step(m);
    Record();
    strip->OnControlNotify(SKN_VALUE, CH_JOG, -1000);
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 1000);
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 65535); // the touch: nothing while bending
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 0);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 3u);
    // The two directions scale differently: -1000 gives -10, a hundredth, while 1000 gives 12.5,
    // an eightieth. Letting go sends 0, which takes the bend away.
    EXPECT_FLOAT_EQ(posted[0].real, -10.0f);
    EXPECT_FLOAT_EQ(posted[1].real, 12.5f);
    EXPECT_FLOAT_EQ(posted[2].real, 0.0f);
    for (const Posted& p : posted)
        EXPECT_EQ(p.type, CAction::kPitchBend);
}

TEST_F(StripTest, AJogTouchOnAStoppedMusicPlaysItsFrameAndTheReleasePausesIt)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "t.wav", 10000);
    Record();
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 65535);
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kFrame}));
    Step(m);
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 120);
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 0);
    // A turn moves the position at once without an action.
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kFrame, CAction::kPause}));
    EXPECT_EQ(strip->GetFrameMode(), 0);

    // On a playing music the release leaves it playing.
    strip->Play();
    Step(m);
    ClearRecorded();
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 65535);
    strip->OnControlNotify(SKN_VALUE, CH_JOG, 0);
    // Neither the touch nor the release posts anything here, unlike the kFrame and kPause of the
    // stopped music above.
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(m->IsRunning(), 1);
}

TEST_F(StripTest, LocationsAreSoughtStoredAndDoubleClickPlays)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "l.wav", 10000);
    CLocationList& locations = m->GetLocations();
    locations.SetLocation(0, 1000, "");
    locations.SetLocation(1, 2000, "");
    locations.SetLocation(2, 3000, "");
    locations.EnsureCount(3);
    Record();
    // The offset from CH_LOCATION1 is the zero-based index, so offset 4 lies beyond the three
    // locations while offset 2 is the last of them.
    strip->OnButton(CH_LOCATION1 + 4, 0); // location 4 of 3: nothing
    EXPECT_TRUE(Recorded().empty());
    strip->OnButton(CH_LOCATION1 + 2, 0);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].value, 3000);
    EXPECT_EQ(m->GetPosition(), 3000);

    strip->OnButton(CH_LOCATION1 + 6, 3); // right click stores location 6
    // Storing at index 6 grows the list from 3 to 7 entries; the skipped ones stay unset and read
    // as -1.
    EXPECT_EQ(locations.GetCount(), 7);
    EXPECT_EQ(locations.GetPosition(6), 3000);
    EXPECT_EQ(locations.GetPosition(3), -1);

    ClearRecorded();
    strip->OnButton(CH_LOCATION1, 1);
    // The double click records a single kPlay, with no kSeek before it.
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kPlay}));
}

TEST_F(StripTest, TheNumberPadSeeksTheCuePointAtTheCurrentMixTime)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "n.wav", 10000);
    m->SetCuePosition(2500);
    Record();
    strip->OnControlNotify(SKN_VALUE, CH_VOL, -10); // starts the recording clock
    clock.now += 7000;
    // Clearing drops the recorded fader move but not the clock it started, so the seek's start
    // still counts from that move.
    ClearRecorded();
    strip->NumberPadCommand(2);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].type, CAction::kSeek);
    EXPECT_EQ(Recorded()[0].value, 2500);
    EXPECT_GE(Recorded()[0].start, 7000); // where it happened, not at the mix start

    ClearRecorded();
    // The same command plays or stops by the state it finds, and the second call must already see
    // the first one's play, with no Step between them.
    strip->NumberPadCommand(0); // not playing: plays
    strip->NumberPadCommand(0); // playing: stops
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kPlay, CAction::kStop}));
}

} // namespace
