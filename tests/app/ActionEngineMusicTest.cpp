// The action engine driving real music media through their deck engines on
// manual-clock virtual cards: what the actions do is heard on the card.
#include <gtest/gtest.h>

#include "MusicDocFixture.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "audio/DeckEngine.h"

#include <memory>

using namespace engine_test;

namespace {

constexpr int kRate = 44100;

// Multiplies in 64 bits, as an int would overflow beyond about 48 seconds at this rate. 50 ms
// gives 2205 frames.
int FramesAt(int ms)
{
    return int(int64_t(ms) * kRate / 1000);
}

// Keeps card time and mix time in step by hand, so no test waits for real time.
class EngineMusicTest : public musicrig::DocOnCards {
protected:
    CMusic* AddMusic(const std::string& name, int ms, int channel = 0)
    {
        auto* m = new CMusic;
        m->SetFile(rig.File(name, uint32_t(FramesAt(ms))), name, kRate, ms, 0);
        m->SetChannel(channel);
        // The index is the size before push_back, so the first music gets 0 and matches its place
        // in the list.
        m->SetListIndex(int(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(m);
        return m;
    }
    // 50 ms of the card's play with a feeder pass, then a tick of the engine.
    std::vector<int> Step(CMusic* m, CSoundCard* card = nullptr)
    {
        std::vector<int> heard;
        // Without an engine nothing is played and the result is empty, but the clock and the tick
        // still go on.
        if (m->GetEngine())
            heard = rig.PlayFed(*m->GetEngine(), uint32_t(FramesAt(50)), 1, card);
        clock.now += 50;
        doc->ActionTick(0);
        return heard;
    }
};

} // namespace

TEST_F(EngineMusicTest, PlayLoadsTheMusicIntoItsSlotAndItIsHeard)
{
    CMusic* m = AddMusic("a.wav", 3000);
    ASSERT_EQ(doc->PlayMedia(m, doc->GetMixTime()), 1);
    EXPECT_EQ(doc->m_channelSlots[0], m);
    EXPECT_EQ(m->IsPlaying(), 1);
    EXPECT_EQ(doc->m_clockRunning, 1);
    std::vector<int> heard;
    for (int i = 0; i < 10; ++i) {
        auto part = Step(m);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(heard.front(), 0);
    // Ten steps of 2205 frames make 22050, so the last value heard is frame 22049, counted from 0.
    EXPECT_EQ(heard.back(), FramesAt(500) - 1);

    doc->PauseMedia(m, doc->GetMixTime());
    EXPECT_EQ(m->IsPlaying(), 0);
    EXPECT_TRUE(doc->m_runningList.empty());
}

TEST_F(EngineMusicTest, AFadeOutLowersTheDeckThenStopsItAndRestoresItsVolume)
{
    CMusic* m = AddMusic("f.wav", 10000);
    m->GetFadeOut().SetEnabled(1);
    m->GetFadeOut().SetLength(2000);
    m->SetVolume(-50);
    doc->PlayMedia(m, doc->GetMixTime());
    // Plays 200 ms first, so the volume taken as the starting point comes from a running deck.
    for (int i = 0; i < 4; ++i)
        Step(m);
    const int before = m->GetEngine()->GetVolume();
    doc->StopMedia(m, doc->GetMixTime());
    int lowest = before;
    // Sixty steps are 3000 ms, enough for the 2000 ms fade; the cap keeps a fade that never ends
    // from hanging the test.
    for (int i = 0; i < 60 && !doc->m_pendingList.empty(); ++i) {
        Step(m);
        // The minimum is tracked along the way, because the volume is restored at the end and
        // would hide the fade.
        if (m->GetEngine())
            lowest = std::min(lowest, m->GetEngine()->GetVolume());
    }
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_LT(lowest, before);
    EXPECT_EQ(m->IsPlaying(), 0);
    EXPECT_EQ(m->GetVolume(), -50);
    EXPECT_TRUE(doc->m_runningList.empty());
}

TEST_F(EngineMusicTest, OutMovesAPlayingDeckToTheOtherCard)
{
    CMusic* m = AddMusic("o.wav", 5000);
    doc->PlayMedia(m, doc->GetMixTime());
    for (int i = 0; i < 4; ++i)
        Step(m);
    EXPECT_EQ(doc->SetMediaOutput(m, doc->GetMixTime(), 1, 0), 7);
    EXPECT_EQ(m->GetOutput(), 1);
    std::vector<int> heard;
    for (int i = 0; i < 4; ++i) {
        // Feeds from the second card, so anything heard here proves that the deck really moved.
        auto part = Step(m, &rig.card2);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    int played = 0;
    // Counts the frames with a value of 0 or more; negative ones do not count as played.
    for (int v : heard)
        played += v >= 0;
    EXPECT_GT(played, 0);
}

TEST_F(EngineMusicTest, AMasterFadeRunsOnItsCardUntilTheRampEnds)
{
    // The action names its card, not a media.
    auto* fade = new CAction(CAction::kMasterFadeOut, nullptr);
    fade->SetTargetCard(&rig.card1);
    fade->GetFade().SetDirection(1);
    fade->GetFade().SetLength(1200);
    fade->GetFade().Setup(400, 8, -3000, 0, 0);
    doc->PostAction(fade, 0, 1, 0);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    // No media is played here, and PlayMedia is what leaves this flag set in the first test, so it
    // is set by hand.
    doc->m_clockRunning = 1;
    int ticks = 0;
    // The limit of 100 ticks makes an endless fade fail the checks below instead of looping
    // forever.
    while (!doc->m_pendingList.empty() && ticks < 100) {
        clock.now += 50;
        doc->ActionTick(0);
        ++ticks;
    }
    // Three steps of 400 ms, one every eighth tick.
    EXPECT_GE(ticks, 24);
    // 1200 / 400 gives 3 steps, and 3 times 8 ticks is the lower bound of 24; the upper bound
    // leaves room for about one more step.
    EXPECT_LE(ticks, 33);
    EXPECT_EQ(doc->m_masterFadeState, 2);

    auto* back = new CAction(CAction::kMasterFadeIn, nullptr);
    back->SetTargetCard(&rig.card1);
    back->GetFade().SetLength(400);
    // A length of 400 with steps of 400 is a single step, with an interval of one tick instead of
    // eight.
    back->GetFade().Setup(400, 1, -3000, 0, 0);
    doc->PostAction(back, doc->GetMixTime(), 1, 0);
    // The clock stands still in this loop, so the fade has to finish by ticks alone; five are more
    // than its single step needs.
    for (int i = 0; i < 5; ++i)
        doc->ActionTick(0);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_EQ(doc->m_masterFadeState, 0);
}
