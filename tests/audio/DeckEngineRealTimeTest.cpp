// One deck playing in real time (clock thread and timed feeder) onto the virtual
// card that records what it plays.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include "audio/WaveStream.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace deckrig;

TEST(DeckEngineRealTime, ASecondOfPlayReachesTheRecordingIntactAndInOrder)
{
    EnsureApplication();
    TempDir dir;
    const std::string path = dir.file("tone.wav");
    WriteIndexWav(path, 44100 * 3);
    CDeckEngine::SetDefaultTiming(500, 50);
    SoundSystem::setManualClock(false);
    CFeederThread::SetManualPacing(false);
    setenv("TAVELLO_AUDIO_RECORD", dir.path().c_str(), 1);
    int stoppedAt = 0;
    {
        EndReceiver window;
        CSoundCard card(6); // records into card7.wav
        ASSERT_EQ(card.Open(&window, -1, 44100, 2, 0), 1);
        CDeckEngine engine;
        engine.m_options = 13;
        ASSERT_EQ(engine.Open(path.c_str(), &card, nullptr), 1);
        engine.Play();
        // Wait for a second of play by the deck's own clock, not the wall's: a loaded
        // machine may run the clock thread late, never wrongly.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (engine.GetPosition() < 1000 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.Stop();
        stoppedAt = engine.GetPosition();
        engine.Close();
    }
    unsetenv("TAVELLO_AUDIO_RECORD");

    CWaveStream recorded;
    ASSERT_EQ(recorded.OpenFile(dir.file("card7.wav")), 1);
    std::vector<uint8_t> bytes(recorded.GetDataSize());
    ASSERT_EQ(recorded.Read(bytes.data(), uint32_t(bytes.size())), int(bytes.size()));
    const auto* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    std::vector<int> heard;
    for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2)
        heard.push_back(Decode(pcm[i], pcm[i + 1]));
    // Silence before play began and after it stopped; the file's frames in between.
    const auto first = std::find_if(heard.begin(), heard.end(), [](int v) { return v != -1; });
    ASSERT_NE(first, heard.end()) << "nothing was played";
    auto last = std::find_if(first, heard.end(), [](int v) { return v == -1; });
    const std::vector<int> played(first, last);
    EXPECT_EQ(played, Consecutive(0, int(played.size()))) << "no gap, no repeat";
    // What the card recorded is what the deck says it played when it stopped.
    ASSERT_GE(stoppedAt, 1000);
    EXPECT_NEAR(double(played.size()), stoppedAt * 44.1, 44.1 * 2) << "stopped at " << stoppedAt << " ms";
    EXPECT_TRUE(std::all_of(last, heard.end(), [](int v) { return v == -1; }));
}
