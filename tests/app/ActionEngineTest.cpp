/*
 * Tests how the document queues actions, runs them when due and keeps its mix clock. Pending
 * actions are held in order of start; a tick runs those whose start has been reached, and a Play
 * that succeeds enters the running list. While the clock stands, the mix time is m_frozenClock, so
 * a test chooses what is due by writing that field; while it runs, the time follows clock.now.
 * PostAction's third argument sets the path: 0 leaves the action with the caller, 1 queues it, 3
 * queues it and ticks at once.
 */
#include "ActionEngineFixture.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"

using namespace engine_test;

namespace {

// Made with new because a queued action passes to the engine, which frees it after its run or on
// removal; the tests do not delete it.
CAction* VolumeAction(CMedia* media, int volume)
{
    auto* action = new CAction(CAction::kVol, media);
    action->SetParam(0, volume);
    return action;
}

} // namespace

TEST_F(EngineTest, ClockAnchorsFreezesAndSurvivesTheWrapOfTheSystemTime)
{
    clock.now = 0xFFFFFF00u; // 256 ms before the wrap
    doc->m_frozenClock = 30000;
    EXPECT_EQ(doc->GetMixTime(), 30000u); // stopped: the frozen value
    doc->AnchorClock(30000);
    doc->m_clockRunning = 1;
    // The 32-bit value wraps from 0xFFFFFF00 to 744, but its unsigned distance from the anchor is
    // still 1000, so the mix time becomes 30000 + 1000.
    clock.now += 1000; // across the wrap
    EXPECT_EQ(doc->GetMixTime(), 31000u);
    doc->FreezeClock();
    EXPECT_EQ(doc->m_clockRunning, 0);
    clock.now += 5000;
    EXPECT_EQ(doc->GetMixTime(), 31000u);
    doc->m_renderMode = 1;
    doc->m_clockRunning = 1;
    doc->m_frozenClock = 777;
    EXPECT_EQ(doc->GetMixTime(), 777u); // render mode reads the renderer's clock
}

TEST_F(EngineTest, PlayPostedWhileTheClockStandsStartsItThere)
{
    TestMedia* media = AddMedia();
    doc->m_frozenClock = 30000;
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    EXPECT_EQ(doc->m_clockRunning, 1);
    EXPECT_EQ(doc->GetMixTime(), 30000u);
    clock.now += 1500;
    EXPECT_EQ(doc->GetMixTime(), 31500u);
    // Queued and run at once by the posting's own tick.
    EXPECT_EQ(media->plays, 1);
    EXPECT_TRUE(doc->m_pendingList.empty());
    ASSERT_EQ(doc->m_runningList.size(), 1u);
    EXPECT_EQ(doc->m_runningList.front()->GetStart(), 30000);
    EXPECT_EQ(doc->m_channelSlots[0], media);
}

TEST_F(EngineTest, EqualStartsRunInPostingOrderAndEarlierStartsFirst)
{
    TestMedia* media = AddMedia();
    doc->m_frozenClock = 0;
    doc->PostAction(VolumeAction(media, -100), 1000, 1, 0);
    doc->PostAction(VolumeAction(media, -200), 1000, 1, 0);
    doc->PostAction(VolumeAction(media, -300), 500, 1, 0);
    doc->PostAction(VolumeAction(media, -400), 5000, 1, 0);
    doc->m_channelSlots[0] = media;
    // At 1000 three actions are due: -300 from 500 goes first, then -100 and -200, which share a
    // start and keep their posting order. Posting with 1 did not run them earlier.
    doc->m_frozenClock = 1000;
    doc->ActionTick(1);
    EXPECT_EQ(table.At(0).volumes, (std::vector<int>{-300, -100, -200}));
    // The later action waits for its time.
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    EXPECT_EQ(doc->m_pendingList.front()->GetParam(0), -400);
}

TEST_F(EngineTest, RecordingKeepsOnlyTheChosenOutputAndTheMinimumSpacing)
{
    TestMedia* first = AddMedia(0);
    TestMedia* second = AddMedia(1);
    first->SetOutput(1);
    second->SetOutput(0);
    doc->m_recording = 1;
    // The setting is one above the output number: 2 lets through first on output 1 and holds back
    // second on output 0.
    Settings().recOut = 2; // only output number 1
    doc->SetMediaVolume(first, 1000, -100, 0, 0);
    doc->SetMediaVolume(second, 1000, -100, 0, 0);
    ASSERT_EQ(doc->m_sequence.GetSize(), 1);
    EXPECT_EQ(doc->m_sequence.GetAt(0)->GetMedia(), first);
    EXPECT_EQ(second->GetVolume(), -100); // run all the same
    EXPECT_EQ(doc->m_recordedActions, 1);
    EXPECT_TRUE(doc->IsModified());

    Settings().recOut = 0;
    // The spacing is counted per media. At 1060 second is 60 ms after the entry of first and is
    // still recorded; its next value at 1200 is 140 ms after its own entry.
    Settings().recInt = 100;
    doc->SetMediaVolume(first, 1050, -200, 0, 0);  // 50 ms after the last: run, not recorded
    EXPECT_EQ(first->GetVolume(), -200);
    doc->SetMediaVolume(second, 1060, -300, 0, 0); // another media: recorded
    doc->SetMediaVolume(second, 1200, -400, 0, 0); // 140 ms later: recorded
    ASSERT_EQ(doc->m_sequence.GetSize(), 3);
    EXPECT_EQ(doc->m_sequence.GetAt(1)->GetParam(0), -300);
    EXPECT_EQ(doc->m_sequence.GetAt(2)->GetParam(0), -400);
    EXPECT_EQ(doc->m_sequence.GetAt(2)->GetStart(), 1200);
    // Recording runs the clock.
    EXPECT_EQ(doc->m_clockRunning, 1);

    // The spacing never drops a transport action: a fader start posts the volume
    // and the Play together, and a replayed mix without that Play stays silent.
    CAction play(CAction::kPlay, second);
    doc->PostAction(&play, 1210, 0, 0);
    doc->SetMediaVolume(second, 1220, -500, 0, 0); // still thinned after it
    ASSERT_EQ(doc->m_sequence.GetSize(), 4);
    EXPECT_EQ(doc->m_sequence.GetAt(3)->GetType(), CAction::kPlay);
    EXPECT_EQ(doc->m_sequence.GetAt(3)->GetStart(), 1210);
}

TEST_F(EngineTest, StopTakesTheLengthAndFadeOfAnEnabledFadeOut)
{
    TestMedia* media = AddMedia();
    CAction plain(CAction::kStop, media);
    plain.SetLength(999);
    // Posting overwrites a Stop's length: with no enabled fade-out the 999 becomes 0. A stack
    // object works here because 0 keeps it out of the pending list.
    doc->PostAction(&plain, 0, 0, 0);
    EXPECT_EQ(plain.GetLength(), 0);

    media->GetFadeOut().SetEnabled(1);
    media->GetFadeOut().SetLength(2000);
    CAction faded(CAction::kStop, media);
    doc->PostAction(&faded, 0, 0, 0);
    EXPECT_EQ(faded.GetLength(), 2000);
    EXPECT_EQ(faded.GetFade().GetLength(), 2000);
    EXPECT_EQ(faded.GetFade().GetDirection(), 1);
}

TEST_F(EngineTest, PlayLengthIsTheRealTimeAtThePitch)
{
    TestMedia* media = AddMedia();
    media->ApplyPitch(25.0);
    CAction play(CAction::kPlay, media);
    // The last argument is the length of the sound: at +25 % it is over in 10000 / 1.25 = 8000 ms.
    // A negative length below gives 0.
    doc->PostAction(&play, 0, 0, 10000);
    EXPECT_EQ(play.GetLength(), 8000);
    CAction negative(CAction::kPlay, media);
    doc->PostAction(&negative, 0, 0, -50);
    EXPECT_EQ(negative.GetLength(), 0);
}

TEST_F(EngineTest, PostingWithoutMediaDoesNothing)
{
    CAction action(CAction::kVol, nullptr);
    // The posting gives up before it touches the action, so the start stays 0 instead of 1234 and
    // the stack object stays out of the list despite the 1.
    doc->PostAction(&action, 1234, 1, 0);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(action.GetStart(), 0);
    doc->PostAction(nullptr, 0, 3, 0);
}

TEST_F(EngineTest, ATickAskedForInsideATickReturnsAtOnce)
{
    TestMedia* media = AddMedia();
    doc->m_channelSlots[0] = media;
    bool posted = false;
    // The fake strip calls this from within the volume handler, so inside the tick. Without the
    // flag, the posted volume would post another when it runs.
    table.onVolume = [&] {
        if (posted)
            return;
        posted = true;
        // A handler posting with "run now": the nested tick must not run it.
        doc->PostAction(VolumeAction(media, -700), doc->GetMixTime(), 3, 0);
        EXPECT_EQ(doc->m_pendingList.size(), 2u);
    };
    doc->PostAction(VolumeAction(media, -100), 0, 1, 0);
    doc->ActionTick(1);
    EXPECT_EQ(media->GetVolume(), -100);
    // The new action is due already, but the walk during which it was posted does not take it up;
    // it waits for the next tick.
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    doc->ActionTick(1);
    EXPECT_EQ(media->GetVolume(), -700);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(doc->m_tickBusy.load(), 0);
}

TEST_F(EngineTest, AHandlerThatFreesItsOwnAndTheNextActionDoesNotBreakTheWalk)
{
    TestMedia* media = AddMedia(0);
    TestMedia* other = AddMedia(1);
    doc->m_channelSlots[0] = media;
    bool removed = false;
    table.onVolume = [&] {
        if (!removed) {
            removed = true;
            doc->RemovePendingActionsOf(media); // the running action and the next one
        }
    };
    doc->PostAction(VolumeAction(media, -100), 0, 1, 0);
    doc->PostAction(VolumeAction(media, -200), 0, 1, 0);
    doc->PostAction(VolumeAction(other, -300), 0, 1, 0);
    // The walk must get past two entries freed under it: -100 while it runs and -200 before its
    // turn. The action of the other media behind them still runs.
    doc->ActionTick(1);
    EXPECT_EQ(media->GetVolume(), -100);
    EXPECT_EQ(other->GetVolume(), -300);
    EXPECT_TRUE(doc->m_pendingList.empty());
}

TEST_F(EngineTest, ANegativeResultHaltsTheMix)
{
    TestMedia* playing = AddMedia(0);
    TestMedia* moved = AddMedia(1);
    doc->PlayMedia(playing, 0);
    ASSERT_EQ(doc->m_runningList.size(), 1u);
    Settings().channelCount = 4;
    m_app->m_nCards = 2;
    auto* out = new CAction(CAction::kOut, moved);
    // Two cards have no output 3, so this action returns a negative result. The volume queued next
    // for the same time shows that the rest of the list is dropped unrun.
    out->SetParam(0, 3); // no fourth card
    doc->PostAction(out, doc->GetMixTime(), 1, 0);
    doc->PostAction(VolumeAction(moved, -500), doc->GetMixTime(), 1, 0);
    Tick();
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(doc->m_clockRunning, 0);
    EXPECT_EQ(playing->GetState() & 0xFF, CMedia::kUnloaded);
    EXPECT_EQ(moved->GetVolume(), 0); // never ran
}

TEST_F(EngineTest, UnknownTypesAreDroppedAndANegativeClockRunsNothing)
{
    TestMedia* media = AddMedia();
    auto* strange = new CAction(40, media);
    // InsertPending takes the action as it is, without a posting. The tick must discard the
    // unknown type 40 and go on to the volume behind it at the same start.
    doc->InsertPending(strange);
    doc->PostAction(VolumeAction(media, -100), 0, 1, 0);
    doc->ActionTick(1);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(media->GetVolume(), -100);

    doc->PostAction(VolumeAction(media, -200), 0, 1, 0);
    doc->m_frozenClock = 0x80000000u; // reads as negative
    const int ticks = doc->m_tickCounter;
    doc->ActionTick(0);
    EXPECT_EQ(media->GetVolume(), -100);
    EXPECT_EQ(doc->m_tickCounter, ticks);
}

TEST_F(EngineTest, MetersRefreshEverySecondTickAndElapsedTimesEveryTwentieth)
{
    TestMedia* media = AddMedia();
    doc->PlayMedia(media, 0);
    ASSERT_EQ(doc->m_runningList.size(), 1u);
    // Elapsed times are shown by sequencer row, and a Play posted live has none of its own.
    doc->m_runningList.front()->SetRow(4);
    ForgetViews();
    // Zeroed counters make the rhythm exact: 40 ticks give 40 / 2 = 20 meter refreshes and 40 / 20
    // = 2 elapsed times.
    doc->m_tickCounter = 0;
    doc->m_meterRefreshCount = 0;
    for (int i = 0; i < 40; ++i)
        Tick();
    EXPECT_EQ(table.At(0).playTimes, 20);
    EXPECT_EQ(sequencer.elapsed[4].size(), 2u);
    EXPECT_EQ(table.counterTimes.size(), 20u);
    EXPECT_EQ(doc->m_tickCounter, 40);

    // TMODE bit 2 keeps the counter still; mode 1 skips all of it.
    Settings().tmode |= 2;
    ForgetViews();
    Tick();
    Tick();
    EXPECT_TRUE(table.counterTimes.empty());
    const int ticks = doc->m_tickCounter;
    doc->ActionTick(1);
    EXPECT_EQ(doc->m_tickCounter, ticks);
}

TEST_F(EngineTest, MoveNearTheEdgesSeeksOrDoesNothing)
{
    TestMedia* media = AddMedia(0, 60000);
    doc->m_channelSlots[0] = media;
    // 1500 - 2000 lies before the start, so the move goes to 0. From 0 the same move must leave
    // media and views alone.
    media->Seek(1500);
    doc->MoveMedia(media, 0, -2000);
    EXPECT_EQ(media->GetAbsolutePosition(), 0);
    EXPECT_EQ(table.At(0).position, 0);
    ForgetViews();
    doc->MoveMedia(media, 0, -2000);
    EXPECT_TRUE(ViewsQuiet());

    media->Seek(59000);
    doc->MoveMedia(media, 0, 5000); // a second before the end: to the end
    EXPECT_EQ(media->GetAbsolutePosition(), 60000);
    media->Seek(59800);
    ForgetViews();
    doc->MoveMedia(media, 0, 5000); // 200 ms before the end: dropped
    EXPECT_EQ(media->GetAbsolutePosition(), 59800);
    EXPECT_TRUE(ViewsQuiet());
}

TEST_F(EngineTest, ClosingTheLastPlayingMediaOutsideAMixReturnsTheClockToItsFrozenTime)
{
    TestMedia* media = AddMedia();
    doc->m_frozenClock = 4000;
    doc->PlayMedia(media, doc->GetMixTime());
    clock.now += 3000;
    EXPECT_EQ(doc->GetMixTime(), 7000u);
    // With the clock running the close is queued, hence the Tick. The time then falls back from
    // 7000 to 4000, because this stop, unlike FreezeClock, does not store the time reached.
    doc->CloseMedia(media, doc->GetMixTime());
    Tick();
    EXPECT_EQ(doc->m_clockRunning, 0);
    EXPECT_EQ(doc->GetMixTime(), 4000u);
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(media->GetOpenFlag() & 1, 0);

    // With the clock stopped, closing unloads at once and posts nothing.
    TestMedia* idle = AddMedia(1);
    doc->PlayMedia(idle, 0);
    doc->m_clockRunning = 0;
    doc->CloseMedia(idle, 0);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(idle->GetState() & 0xFF, CMedia::kUnloaded);
}

TEST_F(EngineTest, HaltMixStopsUnloadsAndEmptiesEverything)
{
    TestMedia* a = AddMedia(0);
    TestMedia* b = AddMedia(1);
    doc->PlayMedia(a, 0);
    doc->PlayMedia(b, 0);
    // An action far ahead must be dropped, not waited for, and the null entry pushed next must be
    // stepped over.
    doc->PostAction(VolumeAction(a, -10), 99999, 1, 0);
    doc->m_runningList.push_back(nullptr);
    doc->HaltMix();
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(doc->m_clockRunning, 0);
    EXPECT_EQ(a->GetState() & 0xFF, CMedia::kUnloaded);
    EXPECT_EQ(b->GetState() & 0xFF, CMedia::kUnloaded);
}

TEST_F(EngineTest, RemovingSequenceActionsKeepsLiveOnes)
{
    TestMedia* media = AddMedia();
    auto* live = VolumeAction(media, -1);
    auto* queued = VolumeAction(media, -2);
    // Both actions have the same media and start; the flag in the type word is what the removal
    // with argument 1 goes by.
    queued->SetTypeWord(queued->GetTypeWord() | CAction::kFromSequence);
    doc->InsertPending(live);
    doc->InsertPending(queued);
    doc->RemovePendingActions(1);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    EXPECT_EQ(doc->m_pendingList.front(), live);
}
