// The level meters' copy of a playing deck: 256 frames from the play cursor,
// wrapping round the ring, taken under the engine's lock while the feeder runs.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include <chrono>
#include <thread>

using namespace deckrig;

TEST(MeterSamples, TheCopyStartsAtThePlayCursor)
{
    Rig rig;
    ASSERT_TRUE(rig.opened);
    CDeckEngine::SetDefaultTiming(500, 50);
    CDeckEngine engine;
    CMeterSamples copy;
    EXPECT_EQ(engine.CopyMeterSamples(copy), 0); // nothing open: nothing copied
    ASSERT_EQ(engine.Open(rig.File("index.wav", 44100 * 4).c_str(), &rig.card1, nullptr), 1);
    engine.Play();
    // Past a full turn of the half-second ring, so the copy wraps somewhere.
    const std::vector<int> heard = rig.PlayFed(engine, 441, 60);
    ASSERT_EQ(heard.back(), 60 * 441 - 1);
    ASSERT_EQ(engine.CopyMeterSamples(copy), CMeterSamples::kFrames);
    EXPECT_EQ(copy.channels, 2);
    std::vector<int> frames;
    for (int f = 0; f < copy.frames; ++f)
        frames.push_back(Decode(copy.samples[2 * f], copy.samples[2 * f + 1]));
    EXPECT_EQ(frames, Consecutive(heard.back() + 1, CMeterSamples::kFrames));
    engine.Close();
}

TEST(MeterSamples, CopiesTakenWhileTheFeederRunsAreWhole)
{
    EnsureApplication();
    TempDir dir;
    const std::string path = dir.file("index.wav");
    WriteIndexWav(path, 44100 * 3);
    CDeckEngine::SetDefaultTiming(200, 20);
    SoundSystem::setManualClock(false);
    CFeederThread::SetManualPacing(false);
    EndReceiver window;
    CSoundCard card(0);
    ASSERT_EQ(card.Open(&window, -1, 44100, 2, 0), 1);
    CDeckEngine engine;
    ASSERT_EQ(engine.Open(path.c_str(), &card, nullptr), 1);
    engine.Play();
    int whole = 0, copies = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (engine.GetPosition() < 600 && std::chrono::steady_clock::now() < limit) {
        CMeterSamples copy;
        ASSERT_EQ(engine.CopyMeterSamples(copy), CMeterSamples::kFrames);
        // Each copy is a run of the file's frames, or (before the first fill) silence.
        const int first = Decode(copy.samples[0], copy.samples[1]);
        bool run = true;
        for (int f = 1; f < copy.frames && run; ++f)
            run = Decode(copy.samples[2 * f], copy.samples[2 * f + 1]) == (first < 0 ? first : first + f);
        whole += run;
        ++copies;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    engine.Stop();
    engine.Close();
    EXPECT_GT(copies, 10);
    EXPECT_EQ(whole, copies);
}
