/*
 * Drives the handlers of the single action types through the engine and checks what they leave
 * behind: the state of the media, the two lists, the clock and the calls that reached the fake
 * strips, media list and sequencer. Live commands go through the document's methods such as
 * PlayMedia and StopMedia, while replayed or internal actions are put straight into the pending
 * list. A handler may turn its action into a fade step, which stays pending and is run again tick
 * after tick until the ramp ends. ForgetViews clears the recorded calls, so that later checks see
 * new ones alone.
 */
#include "ActionEngineFixture.h"

#include "app/Action.h"
#include "app/ActionVoice.h"
#include "audio/SpeechVoice.h"
#include "app/DeckoraDoc.h"

#include <gmock/gmock.h>

#include <map>
#include <vector>

using namespace engine_test;
using testing::Contains;
using testing::Not;

namespace {

// Builds the Play a replayed sequence would queue: the parameters are volume, balance, position
// and, as a float, pitch. Volume and balance are read from the media, so the Play leaves them as
// they are. The start is set here because InsertPending does not set one.
CAction* SequencePlay(CMedia* media, int start, int position, float pitch = 0.0f)
{
    auto* play = new CAction(CAction::kPlay | CAction::kFromSequence, media);
    play->SetParam(0, media->GetVolume());
    play->SetParam(1, media->GetBalance());
    play->SetParam(2, position);
    play->SetParamFloat(3, pitch);
    play->SetStart(start);
    return play;
}

} // namespace

TEST_F(EngineTest, ALateSequencePlayStartsLatenessPlusLatencyAfterItsPosition)
{
    struct Case {
        int startPoint, recorded, lateness, expected;
    };
    // Latency setting 10 ms; the shift is dropped when it would leave the range.
    const Case cases[] = {
        {0, 10000, 300, 10310},
        {2000, 12000, 300, 12310}, // the recorded position is absolute
        {0, 59900, 300, 59900},
    };
    for (const Case& c : cases) {
        TestMedia* media = AddMedia(0, 60000);
        media->SetStart(c.startPoint);
        doc->m_frozenClock = 5000;
        // The clock runs from 5000 plus the lateness while the action's start stays 5000. For the
        // first case the Play is 300 ms late, so it begins at 10000 + 300 + 10 = 10310; in the
        // last, 59900 + 310 would pass the end at 60000 and 59900 is kept.
        doc->AnchorClock(5000 + c.lateness);
        doc->m_clockRunning = 1;
        doc->InsertPending(SequencePlay(media, 5000, c.recorded));
        doc->ActionTick(1);
        EXPECT_EQ(media->GetAbsolutePosition(), c.expected) << c.recorded;
        EXPECT_EQ(media->plays, 1);
        EXPECT_GT(table.At(0).mediaShown, 0); // shown in its strip before loading
        // Stops the clock and empties both lists, so that the next case starts with its own media
        // and anchor.
        doc->HaltMix();
        ForgetViews();
    }
}

TEST_F(EngineTest, SequencePlayTakesItsRecordedPitchAndShowsIt)
{
    TestMedia* media = AddMedia(0);
    doc->m_channelSlots[0] = media; // slots keep an unloaded media
    doc->InsertPending(SequencePlay(media, 0, 0, 12.5f));
    doc->ActionTick(1);
    EXPECT_DOUBLE_EQ(media->GetPitch(), 12.5);
    EXPECT_EQ(table.At(0).pitch, 12.5);
}

TEST_F(EngineTest, PlayShowsItsStatesSetsVolumeAndPanAndCountsThePlay)
{
    TestMedia* media = AddMedia(1);
    auto* play = new CAction(CAction::kPlay, media);
    play->SetParam(0, -250);
    play->SetParam(1, 300);
    play->SetParam(2, 0);
    media->SetOutput(0);
    // The 3 queues the action and ticks at once, so its effects can be checked straight after the
    // call. The media sits in strip 1 but is row 0 of the media list.
    doc->PostAction(play, 0, 3, 60000);
    EXPECT_EQ(media->GetVolume(), -250);
    EXPECT_EQ(media->GetBalance(), 300);
    EXPECT_THAT(mediaList.StatesOf(0), Contains(CDeckoraDoc::kStatePlaying));
    EXPECT_THAT(table.At(1).states, Contains(CDeckoraDoc::kStatePlaying));
    EXPECT_THAT(table.At(1).volumes, Contains(-250));
    EXPECT_EQ(table.At(1).pan, 300);
    EXPECT_EQ(mediaList.lastPlayCells, 1);
    EXPECT_EQ(media->GetPlayCount(), 1);
    EXPECT_NE(media->GetLastPlayTime(), 0u);
    // The row is selected in the sequencer (not while recording).
    EXPECT_THAT(sequencer.selected, Contains(-1));
}

TEST_F(EngineTest, PlayingAPausedMediaResumesItWithoutASecondEntry)
{
    TestMedia* media = AddMedia();
    doc->PlayMedia(media, 0);
    ASSERT_EQ(doc->m_runningList.size(), 1u);
    media->Pause();
    ASSERT_TRUE(media->IsPaused());
    doc->PlayMedia(media, doc->GetMixTime());
    EXPECT_FALSE(media->IsPaused());
    // The fake counts both calls to play, the start and the resume, while the media's own play
    // count below must stay at 1.
    EXPECT_EQ(media->plays, 2);
    EXPECT_EQ(doc->m_runningList.size(), 1u);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(media->GetPlayCount(), 1); // a resume is no new play
}

TEST_F(EngineTest, AMediaThatCannotLoadEndsItsPlayQuietly)
{
    TestMedia* media = AddMedia();
    media->refuseOpen = true;
    EXPECT_EQ(doc->PlayMedia(media, 0), 0);
    EXPECT_TRUE(doc->m_pendingList.empty());
    // PlayMedia has refused above and posted nothing. Put straight into the list, a Play reaches
    // the handler, which has to cope with the failed load itself.
    doc->InsertPending(SequencePlay(media, 0, 0));
    ForgetViews();
    doc->ActionTick(1);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(media->plays, 0);
    EXPECT_THAT(mediaList.StatesOf(0), Not(Contains(CDeckoraDoc::kStatePlaying)));
}

TEST_F(EngineTest, AFadeOutRunsAsFadeStepsThenStopsAndRestoresTheVolume)
{
    TestMedia* media = AddMedia();
    media->SetVolume(-100);
    media->GetFadeOut().SetEnabled(1);
    media->GetFadeOut().SetLength(2000);
    doc->PlayMedia(media, 0);
    ASSERT_EQ(doc->StopMedia(media, doc->GetMixTime()), 1);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    // The Stop has already become the first fade step without a further tick. It carries the level
    // from before the fade, -100, which the end of the fade gives back to the media.
    EXPECT_EQ(doc->m_pendingList.front()->GetType(), CAction::kFadeOutStep);
    EXPECT_EQ(doc->m_pendingList.front()->GetFadeStartLevel(), -100);

    int lowest = 0, ticks = 0;
    // The bound of 100 ends the loop if the fade does not. The media has to keep playing as long
    // as a step is pending; the tick that removes the step also stops it.
    while (!doc->m_pendingList.empty() && ticks < 100) {
        Tick();
        ++ticks;
        lowest = std::min(lowest, media->GetVolume());
        if (!doc->m_pendingList.empty()) {
            EXPECT_TRUE(media->IsPlaying());
        }
    }
    EXPECT_GE(ticks, 40); // about 2000 ms of 50 ms ticks
    EXPECT_LE(ticks, 42);
    EXPECT_LT(lowest, -300);
    EXPECT_TRUE(media->IsStopped());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(media->GetVolume(), -100);
    EXPECT_THAT(mediaList.StatesOf(0), Contains(CDeckoraDoc::kStateFadingOut));
}

TEST_F(EngineTest, ASecondStopDuringTheFadeStopsAtOnce)
{
    TestMedia* media = AddMedia();
    media->SetVolume(-120);
    media->GetFadeOut().SetEnabled(1);
    media->GetFadeOut().SetLength(2000);
    doc->PlayMedia(media, 0);
    doc->StopMedia(media, doc->GetMixTime());
    for (int i = 0; i < 10; ++i)
        Tick();
    ASSERT_TRUE(media->IsPlaying());
    // Ten ticks are 500 ms of the 2000, so the fade is still under way. This Stop must cut it
    // short instead of starting a second one.
    doc->StopMedia(media, doc->GetMixTime());
    Tick();
    EXPECT_TRUE(media->IsStopped());
    Tick();
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    // The level from before the fade, not the one it was cut at.
    EXPECT_EQ(media->GetVolume(), -120);
}

TEST_F(EngineTest, AFadeInRampsFromQuietToFullAndEndsPlaying)
{
    TestMedia* media = AddMedia();
    // This setting gives the length of the fade-in asked for by command: 1200 ms are 24 ticks of
    // 50 ms, within the limit of 30 below. The ramp starts at -450.
    Settings().mixDuree = 1200;
    ASSERT_EQ(doc->PlayMediaWithFadeIn(media, 0), 1);
    EXPECT_EQ(media->GetFadeIn().IsEnabled(), 0); // enabled for the posting only
    doc->ActionTick(1);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    EXPECT_EQ(doc->m_pendingList.front()->GetType(), CAction::kFadeInStep);
    EXPECT_EQ(media->GetVolume(), -450);
    int ticks = 0;
    while (!doc->m_pendingList.empty() && ticks < 100) {
        Tick();
        ++ticks;
    }
    EXPECT_LE(ticks, 30);
    EXPECT_EQ(media->GetVolume(), 0);
    EXPECT_EQ(media->GetState() & 0xFF, CMedia::kPlaying);
}

TEST_F(EngineTest, AFadeOutEndsAFadeInStillRunning)
{
    TestMedia* media = AddMedia();
    media->GetFadeIn().SetEnabled(1);
    media->GetFadeIn().SetLength(10000);
    doc->PlayMedia(media, 0);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    for (int i = 0; i < 20; ++i)
        Tick();
    // After 20 ticks, 1000 ms of the 10000, the fade-in must still be well down its ramp, or there
    // would be nothing left for the fade-out to end.
    ASSERT_LT(media->GetVolume(), -200);
    Settings().mixDuree = 2000;
    doc->StopMediaWithFadeOut(media, doc->GetMixTime());
    Tick(); // the Stop turns into a fade-out and ends the fade-in...
    Tick(); // ...which reaches its full level on its next step; the fade-out starts from there
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    EXPECT_EQ(doc->m_pendingList.front()->GetType(), CAction::kFadeOutStep);
    EXPECT_EQ(media->GetVolume(), 0);
    EXPECT_EQ(media->GetFadeOut().IsEnabled(), 0);
    // The fade-out of 2000 ms needs about 40 ticks; 60 leaves room without risking an endless
    // loop.
    for (int i = 0; i < 60 && !doc->m_pendingList.empty(); ++i)
        Tick();
    EXPECT_TRUE(media->IsStopped());
    EXPECT_TRUE(doc->m_pendingList.empty());
}

TEST_F(EngineTest, StoppingEndsAPendingFadeIn)
{
    TestMedia* media = AddMedia();
    media->GetFadeIn().SetEnabled(1);
    media->GetFadeIn().SetLength(10000);
    doc->PlayMedia(media, 0);
    for (int i = 0; i < 10; ++i)
        Tick();
    ASSERT_LT(media->GetVolume(), -100);
    doc->StopMedia(media, doc->GetMixTime());
    Tick();
    EXPECT_TRUE(media->IsStopped());
    // The first tick stops the media, and the fade-in step may still be pending then; after this
    // one it must be gone too.
    Tick();
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    // Not left somewhere on the ramp for its next play.
    EXPECT_EQ(media->GetVolume(), 0);
}

TEST_F(EngineTest, PauseHaltsAndCueStopsAndSeeks)
{
    TestMedia* media = AddMedia();
    doc->PlayMedia(media, 0);
    doc->PauseMedia(media, doc->GetMixTime());
    // A Pause through the document leaves the media stopped and out of the running list, whereas
    // media->Pause() in the resume test leaves it paused and listed.
    EXPECT_TRUE(media->IsStopped());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_THAT(mediaList.StatesOf(0), Contains(CDeckoraDoc::kStatePaused));
    EXPECT_THAT(table.At(0).states, Contains(CDeckoraDoc::kStatePaused));
    // The clock stood still with the last media outside a mix.
    EXPECT_EQ(doc->m_clockRunning, 0);

    doc->PlayMedia(media, doc->GetMixTime());
    media->SetCuePosition(4000);
    ForgetViews();
    doc->CueMedia(media, doc->GetMixTime());
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(media->GetAbsolutePosition(), 4000);
    EXPECT_EQ(table.At(0).position, 4000);
    EXPECT_TRUE(doc->m_runningList.empty());
}

TEST_F(EngineTest, ValueSettersTellTheStripUnlessTheMixerSentThem)
{
    TestMedia* media = AddMedia(2);
    doc->m_channelSlots[2] = media;
    // The argument after the value, or after the tone type, is 1 when the mixer sent the change;
    // the last one set to 1 skips a value the media already has. Three of these four calls reach
    // the strip, as the pan came from the mixer.
    doc->SetMediaVolume(media, 0, -300, 0, 0);
    doc->SetMediaPan(media, 0, 400, 1, 0);
    doc->SetMediaTone(media, 0, 50, CAction::kBass, 0, 0);
    doc->SetMediaControl(media, 0, 6, 1, 0);
    EXPECT_EQ(media->GetVolume(), -300);
    EXPECT_EQ(media->GetBalance(), 400);
    EXPECT_EQ(media->GetBass(), 50);
    // The pan came from the mixer: the strip is not told back.
    const fakes::Strip& strip = table.At(2);
    EXPECT_EQ(strip.volumes, std::vector<int>{-300});
    EXPECT_EQ(strip.bass, 50);
    EXPECT_EQ(strip.controls, (std::map<int, int>{{6, 1}}));
    EXPECT_FALSE(strip.pan.has_value());
    EXPECT_EQ(table.Calls(), 3);
    EXPECT_EQ(mediaList.Calls() + sequencer.Calls(), 0);
    ForgetViews();
    doc->SetMediaVolume(media, 0, -300, 0, 1); // same value skipped
    doc->SetMediaTone(media, 0, 50, CAction::kBass, 0, 1);
    EXPECT_TRUE(ViewsQuiet());
    // Pitch is shown whatever sent it.
    doc->SetMediaPitch(media, 0, 5.0, 1);
    EXPECT_EQ(table.At(2).pitch, 5.0);
}

TEST_F(EngineTest, OutSwitchesToAnExistingOutputOrRefuses)
{
    TestMedia* sound = AddMedia(0);
    doc->m_channelSlots[0] = sound;
    // Four cards give the outputs 0 to 3. A refused change, whether to 4 or -1, must leave the
    // media on 3; a video is refused even for an output that exists.
    m_app->m_nCards = 4;
    EXPECT_EQ(doc->SetMediaOutput(sound, 0, 3, 0), 7);
    EXPECT_EQ(sound->GetOutput(), 3);
    EXPECT_EQ(table.At(0).output, 3);
    EXPECT_EQ(doc->SetMediaOutput(sound, 0, 4, 0), -1);
    EXPECT_EQ(doc->SetMediaOutput(sound, 0, -1, 0), -1);
    EXPECT_EQ(sound->GetOutput(), 3);

    TestMedia* video = AddMedia(1);
    video->SetKind(CMedia::kVideo);
    EXPECT_EQ(doc->SetMediaOutput(video, 0, 3, 0), -1);
}

TEST_F(EngineTest, RenderModeTouchesNoView)
{
    TestMedia* media = AddMedia();
    doc->m_renderMode = 1;
    doc->m_frozenClock = 0;
    doc->PlayMedia(media, 0);
    doc->SetMediaVolume(media, 0, -20, 0, 0);
    doc->SeekMedia(media, 0, 1000);
    // In render mode the time is read from this field, so writing it moves the mix on without the
    // system clock.
    doc->m_frozenClock = 100;
    doc->ActionTick(0);
    EXPECT_EQ(media->plays, 1);
    EXPECT_EQ(media->GetVolume(), -20);
    EXPECT_TRUE(ViewsQuiet());
}

TEST_F(EngineTest, FrameLoopsALoadedMediaAndRunsWhenItWasStopped)
{
    TestMedia* media = AddMedia();
    doc->LoadMediaIntoChannel(media, 1);
    media->Stop();
    ASSERT_EQ(doc->PlayFrame(media, 0), 1);
    EXPECT_TRUE(media->IsPaused());
    EXPECT_THAT(mediaList.StatesOf(0), Contains(CDeckoraDoc::kStateFrameLoop));
    // A frame loop holds the media paused but counts as playing: it has an entry in the running
    // list and starts the clock.
    EXPECT_EQ(doc->m_runningList.size(), 1u);
    EXPECT_EQ(doc->m_clockRunning, 1);
}

TEST_F(EngineTest, EndOfPlayStopsAtOnceOrKeepsItsFadeRunning)
{
    TestMedia* media = AddMedia();
    doc->PlayMedia(media, 0);
    doc->InsertPending(new CAction(CAction::kEndOfPlay, media));
    Tick();
    EXPECT_TRUE(media->IsStopped());
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());

    // An end of play that carries a fade turns into a fade step and is not freed.
    doc->PlayMedia(media, doc->GetMixTime());
    auto* end = new CAction(CAction::kEndOfPlay, media);
    end->GetFade().SetEnabled(1);
    end->GetFade().SetLength(1000);
    end->GetFade().SetDirection(1);
    // The start is the current mix time, so the action is due now and its fade does not begin
    // late.
    end->SetStart(static_cast<int>(doc->GetMixTime()));
    doc->InsertPending(end);
    Tick();
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    EXPECT_EQ(doc->m_pendingList.front()->GetType(), CAction::kFadeOutStep);
    for (int i = 0; i < 40 && !doc->m_pendingList.empty(); ++i)
        Tick();
    EXPECT_TRUE(media->IsStopped());
}

TEST_F(EngineTest, RowsAreSelectedOnlyWhileNotRecording)
{
    TestMedia* media = AddMedia();
    auto* vol = new CAction(CAction::kVol, media);
    vol->SetRow(3);
    doc->InsertPending(vol);
    // Recording is switched on before the tick, since the row is selected when the action runs and
    // not when it is queued.
    doc->m_recording = 1;
    doc->ActionTick(1);
    EXPECT_THAT(sequencer.selected, Not(Contains(3)));
    auto* again = new CAction(CAction::kVol, media);
    again->SetRow(3);
    doc->InsertPending(again);
    doc->m_recording = 0;
    doc->ActionTick(1);
    EXPECT_THAT(sequencer.selected, Contains(3));
}

TEST_F(EngineTest, PlayingSchedulesTheMediaVoiceAndStoppingSilencesIt)
{
    // The engine only lends the voice on; one that never opened is enough here.
    auto* voice = new CSpeechVoice; // the application deletes it
    m_app->m_pVoices[1] = voice;
    Settings().voice = 1;
    Settings().voices[1].start = 2000;
    Settings().voices[1].pitch = 7;
    TestMedia* media = AddMedia();
    media->SetVoiceFlag(1);
    media->SetVoiceNumber(1);
    media->SetVoiceText("now playing &T");
    doc->m_frozenClock = 1000;
    doc->PlayMedia(media, doc->GetMixTime());
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    auto* spoken = dynamic_cast<CActionVoice*>(doc->m_pendingList.front());
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->GetType(), CAction::kVoice);
    // The voice is due 2000 ms, its start setting, after the Play at 1000. Its text still holds
    // the &T placeholder at this point.
    EXPECT_EQ(spoken->GetStart(), 3000);
    EXPECT_EQ(spoken->GetMessage(), "now playing &T");
    EXPECT_EQ(spoken->GetVoice(), 1);
    EXPECT_EQ(spoken->GetPitch(), 7);
    EXPECT_EQ(spoken->GetSpeechVoice(), voice);

    doc->StopMedia(media, doc->GetMixTime());
    // Stopping does not remove the pending action; it takes the voice away from it, so that it
    // runs later without speaking.
    EXPECT_EQ(spoken->GetSpeechVoice(), nullptr);
    doc->m_clockRunning = 1;
    // Stopping the last media also stopped the clock, so it is switched on by hand. 45 ticks are
    // 2250 ms, enough to go from 1000 past the start at 3000 and let the silent action run off the
    // list.
    for (int i = 0; i < 45; ++i)
        Tick();
    EXPECT_TRUE(doc->m_pendingList.empty());
}
