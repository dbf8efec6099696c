// The program's main road, end to end: the real application object and frame
// on the virtual cards (recording what they play), a file added to the media
// list, loaded on a channel and played through the document's posting
// operations with the frame's own 50 ms timer running the action engine.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "audio/WaveStream.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

int FramesAt(int ms)
{
    return int(int64_t(ms) * kRate / 1000);
}

// What a virtual card recorded: interleaved stereo 16-bit samples.
std::vector<int16_t> ReadRecording(const std::string& path)
{
    CWaveStream wave;
    if (wave.OpenFile(path) != 1)
        return {};
    std::vector<uint8_t> bytes(wave.GetDataSize());
    if (wave.Read(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
        return {};
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::copy_n(reinterpret_cast<const int16_t*>(bytes.data()), pcm.size(), pcm.data());
    return pcm;
}

// The frame numbers a recording of a position-coded file holds, -1 for silence.
std::vector<int> FrameNumbers(const std::vector<int16_t>& pcm)
{
    std::vector<int> heard;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        heard.push_back(deckrig::Decode(pcm[i], pcm[i + 1]));
    return heard;
}

// A stretch of consecutive frame numbers, and the silence heard before it.
struct Stretch {
    int first;
    int last;
    int silenceBefore;
};

// Splits what was heard at every jump and every silence.
std::vector<Stretch> Stretches(const std::vector<int>& heard)
{
    std::vector<Stretch> runs;
    int silence = 0;
    for (int v : heard) {
        if (v == -1) {
            ++silence;
            continue;
        }
        if (!runs.empty() && silence == 0 && v == runs.back().last + 1)
            runs.back().last = v;
        else
            runs.push_back({v, v, silence});
        silence = 0;
    }
    return runs;
}

std::string Describe(const std::vector<Stretch>& runs)
{
    std::string text;
    for (const Stretch& r : runs)
        text += "(" + std::to_string(r.silenceBefore) + " silent) [" + std::to_string(r.first) + ".." +
                std::to_string(r.last) + "] ";
    return text;
}

class MainRoadTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setenv("TAVELLO_AUDIO_RECORD", m_recordings.path().c_str(), 1);
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        unsetenv("TAVELLO_AUDIO_RECORD");
    }

    // Runs the event loop (the frame's timer, posted end-of-play) until the
    // condition holds or the bound passes; the condition's last value.
    static bool PumpUntil(const std::function<bool()>& done, int boundMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > boundMs)
                return done();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // Closes the program without saving the media base (the cards finish
    // their recordings) and reads what card 1 played.
    std::vector<int16_t> CloseAndReadCard1()
    {
        m_answers = {IDNO};
        Stop();
        return ReadRecording(m_recordings.file("card1.wav"));
    }

    TempDir m_files;
    TempDir m_recordings;
};

TEST_F(MainRoadTest, WavAddedLoadedPlayedPausedSeekedAndEndedThroughTheFrame)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    ASSERT_NE(doc, nullptr);

    const int frames = kRate * 3;
    const std::string path = m_files.file("road.wav");
    deckrig::WriteIndexWav(path, frames);

    CMedia* media = nullptr;
    int size = 0;
    ASSERT_EQ(doc->AddMediaFile(path, -1, &media, nullptr, &size), 1);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetKind(), CMedia::kMusic);
    EXPECT_EQ(doc->GetMediaCount(), 1);
    EXPECT_NEAR(media->GetLength(), 3000, 1);

    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    const int slot = doc->FindChannelOfMedia(media);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(doc->GetChannelMedia(slot), media);
    EXPECT_TRUE(media->IsStopped());

    // Play: the timer's tick runs the Play action.
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    EXPECT_EQ(doc->GetRunningCount(), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= 600; }, 10000));

    // Pause halts the media where it stands and takes it off the running list.
    doc->PauseMedia(media, doc->GetMixTime());
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(doc->GetRunningCount(), 0);
    const int pausedAt = media->GetAbsolutePosition();
    Pump(300);
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(media->GetAbsolutePosition(), pausedAt);

    // Play again goes on from there; then a seek to 2 s.
    ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
    EXPECT_EQ(media->GetAbsolutePosition(), pausedAt);
    ASSERT_TRUE(PumpUntil([&] { return media->GetAbsolutePosition() >= pausedAt + 300; }, 10000));
    doc->SeekMedia(media, doc->GetMixTime(), 2000);
    EXPECT_GE(media->GetAbsolutePosition(), 2000);

    // The end comes back through the frame and stops the media.
    // The engine falls silent at once; the frame's handling of its message
    // takes the running entry off and rewinds to the cue point.
    ASSERT_TRUE(PumpUntil([&] { return doc->GetRunningCount() == 0; }, 15000));
    EXPECT_TRUE(media->IsStopped());
    EXPECT_EQ(media->GetAbsolutePosition(), media->GetCuePosition());
    EXPECT_TRUE(m_messages.empty());

    const std::vector<Stretch> runs = Stretches(FrameNumbers(CloseAndReadCard1()));
    // From the start to the pause; silence while halted; on from the very next
    // frame; from the seek point to the last frame; then silence only.
    ASSERT_EQ(runs.size(), 3u) << Describe(runs);
    EXPECT_EQ(runs[0].first, 0) << Describe(runs);
    EXPECT_NEAR(runs[0].last + 1, FramesAt(pausedAt), FramesAt(1)) << Describe(runs);
    EXPECT_EQ(runs[1].first, runs[0].last + 1) << Describe(runs);
    EXPECT_GE(runs[1].silenceBefore, FramesAt(200)) << Describe(runs);
    EXPECT_GT(runs[1].last, runs[1].first + FramesAt(200)) << Describe(runs);
    EXPECT_EQ(runs[2].first, FramesAt(2000)) << Describe(runs);
    EXPECT_EQ(runs[2].last, frames - 1) << Describe(runs);
}

} // namespace
