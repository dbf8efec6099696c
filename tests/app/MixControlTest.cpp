#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MixClock.h"
#include "app/Music.h"
#include "audio/SoundCard.h"
#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundSystem.h"

#include <gtest/gtest.h>

#include <QObject>

#include <vector>

namespace {

class ManualClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return now; }
    std::uint32_t now = 1000000;
};

// A media without a player: it opens, plays and seeks on positions and states only.
class PlainMedia : public CMedia {
public:
    PlainMedia(std::uint32_t id, int end)
    {
        m_kind = kAudio;
        SetMediaId(id);
        SetEnd(end);
    }
};

class MixControl : public ::testing::Test {
protected:
    MixControl()
    {
        app.m_settings.channelCount = 4;
        doc.SetMixClock(&clock);
        doc.OnNewDocument();
    }
    ~MixControl() override
    {
        doc.StopMix();
        doc.DeleteContents();
    }

    CMedia* AddPlainMedia(std::uint32_t id)
    {
        auto* media = new PlainMedia(id, 100000);
        doc.m_mediaList.push_back(media);
        return media;
    }

    CMedia* AddMedia(std::uint32_t id, int channel, double pitch = 0.0)
    {
        auto* media = new CMusic;
        media->SetMediaId(id);
        media->SetChannel(channel);
        media->SetPitch(pitch, 0, 0);
        doc.m_mediaList.push_back(media);
        return media;
    }

    // An action of the sequence; positions of Plays as parameter 2.
    void Add(int type, CMedia* media, int start, int length = 0, int position = 0)
    {
        CAction action(static_cast<std::uint32_t>(type), media);
        action.SetStart(start);
        action.SetLength(length);
        if (type == CAction::kPlay)
            action.SetParam(2, position);
        doc.m_sequence.InsertCopyAt(doc.m_sequence.GetSize(), &action);
    }

    std::vector<CAction*> Pending() const { return {doc.m_pendingList.begin(), doc.m_pendingList.end()}; }

    CDeckoraApp app;
    ManualClock clock;
    CDeckoraDoc doc;
};

} // namespace

TEST_F(MixControl, StartAtSixtySecondsQueuesLaterActionsAndPlaysStillSounding)
{
    CMedia* a = AddMedia(1, 0, 25.0); // plays 1.25 times as fast
    CMedia* b = AddMedia(2, 1);
    CMedia* c = AddMedia(3, 0);
    Add(CAction::kPlay, a, 0, 120000, 2000);
    Add(CAction::kVol, a, 30000);
    Add(CAction::kPlay, b, 50000, 30000);
    Add(CAction::kStop, b, 55000); // b is over before 60 s
    Add(CAction::kPlay, c, 70000, 10000);
    Add(CAction::kStop, a, 100000);
    doc.UpdateMixLength();
    doc.m_frozenClock = 60000;

    doc.QueueSequenceFrom(60000);
    const std::vector<CAction*> pending = Pending();
    ASSERT_EQ(pending.size(), 3u);
    for (const CAction* p : pending)
        EXPECT_TRUE(p->GetTypeWord() & CAction::kFromSequence);
    // a joins at 60 s, cut at its Stop (100 s): 40 s of mix, 32 s at its pitch,
    // from its own position plus 60 s played at 1.25 times.
    EXPECT_EQ(pending[0]->GetMedia(), a);
    EXPECT_EQ(pending[0]->GetType(), CAction::kPlay);
    EXPECT_EQ(pending[0]->GetStart(), 60000);
    EXPECT_EQ(pending[0]->GetLength(), 32000);
    EXPECT_EQ(pending[0]->GetParam(2), 2000 + 75000);
    EXPECT_EQ(pending[1]->GetMedia(), c);
    EXPECT_EQ(pending[1]->GetStart(), 70000);
    EXPECT_EQ(pending[2]->GetMedia(), a);
    EXPECT_EQ(pending[2]->GetType(), CAction::kStop);
    // The sequence itself is untouched.
    EXPECT_EQ(doc.m_sequence.GetAt(0)->GetStart(), 0);

    // Starting queues the same and runs its first tick at once: a's Play, due
    // at the start, has run (its file cannot load here, so it is gone).
    doc.RemovePendingActions(0);
    doc.StartMix();
    EXPECT_EQ(doc.m_mixPlaying, 1);
    EXPECT_EQ(doc.m_clockRunning, 1);
    EXPECT_EQ(doc.m_recording, 0);
    EXPECT_EQ(doc.GetMixTime(), 60000u);
    const std::vector<CAction*> left = Pending();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0]->GetMedia(), c);
    EXPECT_EQ(left[1]->GetType(), CAction::kStop);
}

TEST_F(MixControl, APlayStoppedBeforeTheStartIsNotQueued)
{
    CMedia* a = AddMedia(1, 0);
    Add(CAction::kPlay, a, 0, 120000);
    Add(CAction::kStop, a, 90000);
    doc.QueueSequenceFrom(100000);
    EXPECT_TRUE(doc.m_pendingList.empty());
    // Before the Stop it sounds, until the Stop.
    doc.QueueSequenceFrom(80000);
    ASSERT_EQ(doc.m_pendingList.size(), 2u);
    EXPECT_EQ(Pending()[0]->GetLength(), 10000);
    EXPECT_EQ(Pending()[0]->GetParam(2), 80000);
}

TEST_F(MixControl, SkippingTracks)
{
    CMedia* a = AddMedia(1, 0);
    CMedia* b = AddMedia(2, 1);
    Add(CAction::kPlay, a, 2000, 60000);
    Add(CAction::kPlay, b, 60000, 60000);
    Add(CAction::kStop, a, 62000);
    Add(CAction::kPlay, a, 120000, 60000);
    doc.UpdateMixLength();

    // While idle every skip goes to the first action, back ones 5 s before it.
    doc.m_frozenClock = 70000;
    doc.SkipTracks(-1);
    EXPECT_EQ(doc.m_frozenClock, 0u);
    doc.m_frozenClock = 70000;
    doc.SkipTracks(2);
    EXPECT_EQ(doc.m_frozenClock, 2000u);

    // Playing at 70 s: forward to the next Play, 0 back to the one sounding,
    // -1 to the one before, 5 s early.
    doc.m_frozenClock = 70000;
    doc.StartMix();
    doc.SkipTracks(1);
    EXPECT_EQ(doc.GetMixTime(), 120000u);
    clock.now += 1000;
    doc.SkipTracks(0);
    EXPECT_EQ(doc.GetMixTime(), 120000u);
    doc.SkipTracks(-1);
    EXPECT_EQ(doc.GetMixTime(), 55000u);
    // No Play that far back: nothing moves.
    doc.SkipTracks(-2);
    EXPECT_EQ(doc.GetMixTime(), 55000u);
    doc.SkipTracks(0);
    EXPECT_EQ(doc.GetMixTime(), 2000u);
    // The pending list holds the sequence from the new time only, less a's
    // Play at 2 s, which the seek's own tick has run.
    EXPECT_EQ(doc.m_pendingList.size(), 3u);

    // Not while recording, nor with fewer than two actions.
    doc.StopMix();
    doc.m_frozenClock = 70000;
    doc.m_recording = 1;
    doc.SkipTracks(-1);
    EXPECT_EQ(doc.m_frozenClock, 70000u);
}

TEST_F(MixControl, MovingInWholeFiftyMillisecondSteps)
{
    CMedia* a = AddMedia(1, 0);
    Add(CAction::kPlay, a, 0, 100000);
    Add(CAction::kStop, a, 100000);
    doc.UpdateMixLength();
    ASSERT_EQ(doc.m_shownMixLength, 100000u);

    struct Case {
        int from, delta, to;
    } cases[] = {
        {10000, 120, 10100}, {10000, 40, 10000}, {10000, -50, 10000}, {10000, -120, 9900},
        {10000, -99, 9950},  {30, -100, 0},      {99950, 50, 99950},   {99900, 60, 99950},
    };
    for (const Case& c : cases) {
        doc.m_frozenClock = static_cast<std::uint32_t>(c.from);
        doc.MoveMixPosition(c.delta);
        EXPECT_EQ(doc.m_frozenClock, static_cast<std::uint32_t>(c.to)) << c.from << " " << c.delta;
    }
    doc.m_recording = 1;
    doc.m_frozenClock = 10000;
    doc.MoveMixPosition(500);
    EXPECT_EQ(doc.m_frozenClock, 10000u);
}

TEST_F(MixControl, MovingWhilePlayingTakesTheSequencesMediaAlong)
{
    CMedia* a = AddPlainMedia(1);
    CMedia* b = AddPlainMedia(2);
    CMedia* c = AddPlainMedia(3);
    Add(CAction::kPlay, a, 0, 60000);
    Add(CAction::kPlay, c, 10000, 20000);
    Add(CAction::kPlay, b, 30000, 60000);
    doc.UpdateMixLength();
    doc.StartMix();
    doc.RemovePendingActions(0);
    // a plays from the start's own tick; b as the sequence started it; c is over.
    ASSERT_EQ(doc.m_runningList.size(), 1u);
    EXPECT_EQ(doc.m_runningList.front()->GetMedia(), a);
    EXPECT_TRUE(a->IsPlaying());
    auto* entry = new CAction(CAction::kPlay | CAction::kFromSequence, b);
    entry->SetStart(30000);
    doc.m_runningList.push_back(entry);
    b->Play();
    clock.now += 40000;

    doc.MoveMixPosition(5020);
    EXPECT_EQ(doc.GetMixTime(), 45000u);
    EXPECT_EQ(a->GetPositionField(), 45000);
    EXPECT_EQ(b->GetPositionField(), 15000);
    EXPECT_TRUE(doc.m_pendingList.empty());

    // Back to 25 s: b has not started yet and waits for its start again; c,
    // over by 45 s, sounds again at 25 s and is queued at its own start.
    doc.MoveMixPosition(-20000);
    EXPECT_EQ(doc.GetMixTime(), 25000u);
    EXPECT_EQ(a->GetPositionField(), 25000);
    EXPECT_EQ(b->IsPlaying(), 0);
    ASSERT_EQ(doc.m_runningList.size(), 1u);
    EXPECT_EQ(doc.m_runningList.front()->GetMedia(), a);
    const std::vector<CAction*> pending = Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->GetMedia(), c);
    EXPECT_EQ(pending[0]->GetStart(), 10000);
    EXPECT_EQ(pending[1]->GetMedia(), b);
    EXPECT_EQ(pending[1]->GetStart(), 30000);
    for (const CAction* p : pending)
        EXPECT_TRUE(p->GetTypeWord() & CAction::kFromSequence);
}

TEST_F(MixControl, StopsEndTheSequenceTheLivePlayOrEverything)
{
    auto* seq = new CMedia;
    auto* live = new CMedia;
    doc.m_mediaList = {seq, live};
    auto run = [&](CMedia* m, std::uint32_t bits) {
        auto* entry = new CAction(CAction::kPlay | bits, m);
        doc.m_runningList.push_back(entry);
        m->Play();
    };
    auto pend = [&](CMedia* m, std::uint32_t bits) {
        auto* action = new CAction(CAction::kVol | bits, m);
        action->SetStart(90000);
        doc.InsertPending(action);
    };
    run(seq, CAction::kFromSequence);
    run(live, 0);
    pend(seq, CAction::kFromSequence);
    pend(live, 0);
    doc.m_mixPlaying = 1;
    doc.m_clockRunning = 1;

    doc.PauseMix();
    EXPECT_EQ(doc.m_paused, 1);
    EXPECT_TRUE(seq->IsPaused());
    EXPECT_TRUE(live->IsPaused());

    // The sequence's part stops; the live media still runs the clock.
    doc.StopSequence();
    EXPECT_EQ(doc.m_mixPlaying, 0);
    EXPECT_EQ(seq->IsPlaying(), 0);
    EXPECT_EQ(live->IsPlaying(), 1);
    ASSERT_EQ(doc.m_runningList.size(), 1u);
    ASSERT_EQ(doc.m_pendingList.size(), 1u);
    EXPECT_EQ(doc.m_pendingList.front()->GetMedia(), live);
    EXPECT_EQ(doc.m_clockRunning, 1);

    clock.now += 3000;
    doc.StopLivePlay();
    EXPECT_EQ(live->IsPlaying(), 0);
    EXPECT_TRUE(doc.m_runningList.empty());
    EXPECT_EQ(doc.m_clockRunning, 0);
    EXPECT_EQ(doc.m_frozenClock, 0u);

    // Everything: the pending live action goes too.
    doc.m_recording = 1;
    doc.StopMix();
    EXPECT_TRUE(doc.m_pendingList.empty());
    EXPECT_EQ(doc.m_recording, 0);
}

TEST_F(MixControl, TheEndOfTheMixStopsItOrLoopsFromTheMixStart)
{
    auto* a = new CMedia;
    doc.m_mediaList = {a};
    Add(CAction::kVol, a, 0);
    Add(CAction::kVol, a, 1000);
    Add(CAction::kVol, a, 5000); // beyond the mix end: never queued when looping
    for (int loop : {1, 0}) {
        SCOPED_TRACE(loop);
        doc.SetLoop(loop);
        doc.SetMixLength(1000);
        doc.m_frozenClock = 0;
        doc.StartMix();
        // The action at 0 has run at the start.
        ASSERT_EQ(doc.m_pendingList.size(), loop ? 1u : 2u);
        clock.now += 1500;
        doc.ActionTick(0);
        if (loop) {
            EXPECT_EQ(doc.m_mixPlaying, 1);
            EXPECT_EQ(doc.GetMixTime(), 0u);
            // Queued again, and the action at 0 run again at once.
            EXPECT_EQ(doc.m_pendingList.size(), 1u);
            EXPECT_EQ(doc.m_pendingList.front()->GetStart(), 1000);
        } else {
            EXPECT_EQ(doc.m_mixPlaying, 0);
            EXPECT_TRUE(doc.m_pendingList.empty());
            EXPECT_EQ(doc.m_clockRunning, 0);
        }
        doc.StopMix();
    }
}

TEST_F(MixControl, SeekingBeyondTheEndIsRefusedAndWhilePlayingRequeues)
{
    CMedia* a = AddPlainMedia(1);
    Add(CAction::kPlay, a, 0, 50000);
    Add(CAction::kVol, a, 40000);
    doc.UpdateMixLength();
    EXPECT_EQ(doc.SeekMix(60000), 0);
    EXPECT_EQ(doc.SeekMix(30000), 1);
    EXPECT_EQ(doc.m_frozenClock, 30000u);
    EXPECT_TRUE(doc.m_pendingList.empty());

    doc.StartMix();
    // The Play still sounding at 30 s runs at once; the volume waits.
    ASSERT_EQ(doc.m_pendingList.size(), 1u);
    ASSERT_EQ(doc.m_runningList.size(), 1u);
    EXPECT_EQ(doc.m_runningList.front()->GetParam(2), 30000);
    clock.now += 500;
    EXPECT_EQ(doc.SeekMix(45000), 1);
    EXPECT_EQ(doc.GetMixTime(), 45000u);
    // Queued again from 45 s: the Play, run at once from there; the volume is past.
    EXPECT_TRUE(doc.m_pendingList.empty());
    ASSERT_EQ(doc.m_runningList.size(), 1u);
    EXPECT_EQ(doc.m_runningList.front()->GetParam(2), 45000);
    EXPECT_EQ(a->GetPositionField(), 45000);

    doc.GoToSequenceAction(1);
    EXPECT_EQ(doc.GetMixTime(), 40000u);
}

TEST_F(MixControl, RecordingClearingAndTheMixLength)
{
    CMedia* a = AddMedia(1, 0);
    Add(CAction::kPlay, a, 0, 30000);
    doc.ToggleSequenceRecording();
    EXPECT_EQ(doc.m_recording, 1);
    EXPECT_EQ(doc.StartRecordingClock(), 1);
    EXPECT_EQ(doc.m_mixPlaying, 1);
    EXPECT_EQ(doc.StartRecordingClock(), 0);
    doc.ToggleSequenceRecording();
    EXPECT_EQ(doc.m_shownMixLength, 30000u);
    EXPECT_EQ(doc.m_mixEnd, 30000u);

    doc.m_frozenClock = 40000;
    doc.UpdateMixLength();
    EXPECT_EQ(doc.m_frozenClock, 0u);

    doc.SetModifiedFlag(0);
    doc.ClearSequence();
    EXPECT_EQ(doc.m_sequence.GetSize(), 0);
    EXPECT_EQ(doc.m_shownMixLength, 0u);
    EXPECT_EQ(doc.IsModified(), 1);
}

namespace {

// Two virtual output cards on the manual clock of the sound layer.
class TalkOver : public MixControl {
protected:
    TalkOver()
    {
        SoundSystem::setManualClock(true);
        const char* names[] = {SoundSystem::kVirtualOutput1, SoundSystem::kVirtualOutput2};
        for (int i = 0; i < 2; ++i) {
            auto* card = new CSoundCard(i);
            card->SetDeviceGuid(DeviceId::fromName(names[i]));
            card->SetDeviceName(names[i]);
            EXPECT_EQ(card->Open(&window, i, 44100, 2, 4), 1);
            card->SetOutputVolume(-200 * i);
            app.m_pCards[i] = card;
        }
        app.m_nCards = 2;
        app.m_settings.tkAttDb = -10;
        app.m_settings.tkFadeOut = 1;
        app.m_settings.tkFadeIn = 2;
    }
    ~TalkOver() override
    {
        doc.StopMix();
        for (int i = 0; i < 2; ++i) {
            delete app.m_pCards[i];
            app.m_pCards[i] = nullptr;
        }
        app.m_nCards = 0;
        SoundSystem::setManualClock(false);
    }

    int Volume(int i) const
    {
        int v = 0;
        app.m_pCards[i]->GetOutputVolume(&v);
        return v;
    }

    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock.now += 50;
            doc.ActionTick(0);
        }
    }

    // Ticks of 50 ms until the fade state is reached (at most 400); how many.
    int TickUntil(int state)
    {
        for (int n = 1; n <= 400; ++n) {
            clock.now += 50;
            doc.ActionTick(0);
            if (doc.m_masterFadeState == state)
                return n;
        }
        return -1;
    }

    QObject window;
};

} // namespace

TEST_F(TalkOver, FadesEveryOutputDownAndBackToItsSavedVolume)
{
    doc.ToggleMasterFade();
    EXPECT_EQ(doc.m_masterFadeState, 1);
    EXPECT_EQ(doc.m_savedOutputVolumes[0], 0);
    EXPECT_EQ(doc.m_savedOutputVolumes[1], -200);
    EXPECT_EQ(app.m_pCards[0]->GetMicMute(), 0);
    ASSERT_EQ(doc.m_pendingList.size(), 2u);
    EXPECT_EQ(Pending()[0]->GetType(), CAction::kMasterFadeOut);

    // 1 s at a step every 4th tick of a 200 ms period: 5 steps.
    EXPECT_GT(TickUntil(2), 0);
    Ticks(4); // each output steps on its own count
    EXPECT_EQ(Volume(0), -1000);
    EXPECT_EQ(Volume(1), -1200);

    doc.ToggleMasterFade();
    EXPECT_EQ(doc.m_masterFadeState, 3);
    EXPECT_GT(TickUntil(0), 0);
    Ticks(4);
    EXPECT_EQ(Volume(0), 0);
    EXPECT_EQ(Volume(1), -200);
    EXPECT_TRUE(doc.m_pendingList.empty());
    EXPECT_EQ(app.m_pCards[0]->GetMicMute(), 1);
}

TEST_F(TalkOver, ASecondToggleDuringTheFadeOutFadesBackFromTheAttenuatedLevel)
{
    doc.ToggleMasterFade();
    Ticks(8); // two of the five steps down
    EXPECT_EQ(Volume(0), -400);
    doc.ToggleMasterFade();
    EXPECT_EQ(doc.m_masterFadeState, 3);
    // The fade out no longer steps: only the two fades back in are pending.
    ASSERT_EQ(doc.m_pendingList.size(), 2u);
    for (const CAction* p : Pending())
        EXPECT_EQ(p->GetType(), CAction::kMasterFadeIn);
    int n = 0;
    while (n < 4 && Volume(0) == -400) {
        clock.now += 50;
        doc.ActionTick(0);
        ++n;
    }
    EXPECT_EQ(Volume(0), -1000 + 100); // the first of ten steps up from -1000
    EXPECT_GT(TickUntil(0), 0);
    Ticks(4);
    EXPECT_EQ(Volume(0), 0);
    EXPECT_EQ(Volume(1), -200);
}

TEST_F(TalkOver, StoppingTheMixRestoresEveryOutputAtOnce)
{
    doc.ToggleMasterFade();
    Ticks(8);
    ASSERT_LT(Volume(1), -200);
    doc.StopMix();
    EXPECT_EQ(doc.m_masterFadeState, 0);
    EXPECT_EQ(Volume(0), 0);
    EXPECT_EQ(Volume(1), -200);
    EXPECT_TRUE(doc.m_pendingList.empty());
    EXPECT_EQ(doc.RestoreMasterVolumes(), 0);
}

TEST_F(TalkOver, ZeroSecondFadesCompleteInOneStep)
{
    app.m_settings.tkFadeOut = 0;
    app.m_settings.tkFadeIn = 0;
    doc.ToggleMasterFade();
    // One step, at the divider's fourth call (the posting ran the first).
    EXPECT_LE(TickUntil(2), 3);
    Ticks(1);
    EXPECT_EQ(Volume(0), -1000);
    EXPECT_EQ(Volume(1), -1200);
    doc.ToggleMasterFade();
    EXPECT_LE(TickUntil(0), 3);
    Ticks(1);
    EXPECT_EQ(Volume(0), 0);
    EXPECT_EQ(Volume(1), -200);
}
