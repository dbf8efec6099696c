// A deck's underrun count on the manual-clock card: fed play, pauses, seeks,
// nudges and reverse play count none; a feeder held back counts exactly the
// mix blocks that replay sound already heard, and fed again it goes on from
// the card's cursor.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include <algorithm>

using namespace deckrig;

namespace {

constexpr uint32_t kBlock = SoftwareMixer::kBlockFrames;
constexpr uint32_t kStep = 2048; // one feeder pass per this many frames

class DeckUnderrun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.opened);
        engine.m_options = 13;
        ASSERT_EQ(engine.Open(rig.File("long.wav", 44100 * 20).c_str(), &rig.card1, nullptr), 1);
    }
    void TearDown() override { CDeckEngine::SetDefaultTiming(500, 50); }

    // Plays `count` mixer blocks without feeding; counts the blocks holding a
    // frame number at or below the highest heard before.
    int PlayStarved(int count)
    {
        int replaying = 0;
        for (int i = 0; i < count; ++i) {
            const auto heard = rig.Play(kBlock);
            if (*std::min_element(heard.begin(), heard.end()) <= highest)
                ++replaying;
            highest = std::max(highest, *std::max_element(heard.begin(), heard.end()));
        }
        return replaying;
    }
    void PlayFed(int passes)
    {
        const auto heard = rig.PlayFed(engine, kStep, passes);
        highest = std::max(highest, *std::max_element(heard.begin(), heard.end()));
    }

    // An engine takes the timing when it is made. 640 ms is a whole number of
    // the mixer's slots at 44100 Hz, so where a block starts to replay old
    // sound is exact.
    struct Timing {
        Timing() { CDeckEngine::SetDefaultTiming(640, 50); }
    } timing;
    Rig rig;
    CDeckEngine engine;
    int highest = -1;
};

TEST_F(DeckUnderrun, FedPlayAndDeliberateJumpsCountNone)
{
    engine.Play();
    PlayFed(40); // three laps of the frame
    engine.Pause();
    rig.Play(30000); // the paused loop, more than a lap, nothing feeding it
    engine.Play();
    PlayFed(20);
    ASSERT_EQ(engine.Seek(9000), 1);
    PlayFed(20);
    ASSERT_EQ(engine.MovePosition(-300), 1);
    PlayFed(20);
    ASSERT_EQ(engine.SetDirection(-1), 1);
    rig.Play(4 * kStep);
    ASSERT_EQ(engine.SetDirection(1), 1);
    PlayFed(20);
    EXPECT_EQ(engine.GetUnderruns(), 0u);
    EXPECT_EQ(rig.card1.GetUnderruns(), 0u);
}

TEST_F(DeckUnderrun, AHeldBackFeederCountsEveryBlockThatReplaysOldSound)
{
    engine.Play();
    PlayFed(30);
    ASSERT_EQ(engine.GetUnderruns(), 0u);

    // A lap of the frame (28224 frames, 55.1 blocks) still plays fresh sound.
    const int replaying = PlayStarved(60);
    EXPECT_EQ(replaying, 5);
    EXPECT_EQ(engine.GetUnderruns(), uint64_t(replaying));
    EXPECT_EQ(rig.card1.GetUnderruns(), uint64_t(replaying));

    // Fed again, the deck goes on from the card's cursor with the stream where
    // the feeder left it: the block already under way is the last old sound,
    // not a whole frame more of it.
    const int resumeAt = highest + 1;
    std::vector<int> heard;
    for (int i = 0; i < 20; ++i) {
        engine.GetFeederThread().Step();
        const auto part = rig.Play(kBlock);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(heard, Consecutive(resumeAt, int(heard.size())));
    EXPECT_EQ(engine.GetUnderruns(), uint64_t(replaying));
}

} // namespace
