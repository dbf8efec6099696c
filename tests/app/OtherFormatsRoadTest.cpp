// The other formats on the program's main road: the real application and frame
// on the virtual cards (recording what card 1 plays), files probed into the
// media list by kind and length, then WMA, AIFF, MIDI, a video and an MP3
// decoded by the media framework each loaded on a channel and played to their
// end through the frame's 50 ms timer.
#include "desk/StartupFixture.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Settings.h"
#include "app/Video.h"
#include "audio/WaveStream.h"
#include "support/MediaMaker.h"
#include "support/MidiMaker.h"
#include "views/dialogs/VideoWnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace {

using mediamaker::Library;

class OtherFormatsRoadTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setenv("TAVELLO_AUDIO_RECORD", m_recordings.path().c_str(), 1);
        m_midi = m_files.file("song.mid");
        midimaker::Write(m_midi, midimaker::TwoTempoSong());
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        unsetenv("TAVELLO_AUDIO_RECORD");
    }

    TempDir m_files;
    TempDir m_recordings;
    std::string m_midi;
};

TEST_F(OtherFormatsRoadTest, FilesAreProbedByKindAndLength)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    ASSERT_NE(m_app->m_pProbeWnd, nullptr);
    const std::string tiny = m_files.file("tiny.wma");
    std::ofstream(tiny) << "RIFF";
    const std::string dead = m_files.file("dead.pls");
    std::ofstream(dead) << "[playlist]\nFile1=mms://nowhere/\n";
    const struct {
        std::string name;
        std::string path;
        int kind;
        double tolerance;
    } cases[] = {
        {"tone.wma", Library::Get().Path("tone.wma"), CMedia::kMusic, 1},
        {"tone.aif", Library::Get().Path("tone.aif"), CMedia::kMusic, 1},
        {"tone.au", Library::Get().Path("tone.au"), CMedia::kMusic, 1},
        {"tone.snd", Library::Get().Path("tone.snd"), CMedia::kMusic, 1},
        {"tone24.wav", Library::Get().Path("tone24.wav"), CMedia::kMusic, 1},
        {"tonefloat.wav", Library::Get().Path("tonefloat.wav"), CMedia::kMusic, 1},
        // Our own decoder counts the encoder's padding frame in: one frame of slack.
        {"tone.mp3", Library::Get().Path("tone.mp3"), CMedia::kMusic, 27},
        {"tone.asf", Library::Get().Path("tone.asf"), CMedia::kAudio, 1},
        {"song.mid", m_midi, CMedia::kAudio, 0},
        {"clip.mpg", Library::Get().Path("clip.mpg"), CMedia::kVideo, 1},
        {"clip.avi", Library::Get().Path("clip.avi"), CMedia::kVideo, 1},
        {"clip.mov", Library::Get().Path("clip.mov"), CMedia::kVideo, 1},
        {"silent.mpg", Library::Get().Path("silent.mpg"), CMedia::kVideo, 1},
        {"silent.avi", Library::Get().Path("silent.avi"), CMedia::kVideo, 1},
        {"silent.mov", Library::Get().Path("silent.mov"), CMedia::kVideo, 1},
        {"tiny.wma", tiny, -1, 0},
        {"dead.pls", dead, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.path.empty());
        int length = -1, size = -1, rate = -1, time = 0;
        EXPECT_EQ(doc->ProbeMediaFile(c.path, &length, &size, &rate, &time), c.kind);
        if (c.kind < 0)
            continue;
        const double want = c.name == "song.mid" ? 1500.0 : mediamaker::ProbeMs(c.path);
        EXPECT_NEAR(length, want, c.tolerance);
        EXPECT_EQ(rate, c.kind == CMedia::kMusic ? 44100 : 0);
    }
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(OtherFormatsRoadTest, WmaAiffMidiAVideoAndAnMp3PlayToTheirEndThroughTheFrame)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    m_app->m_settings.dxMedia = 1; // MP3 through the media framework as well
    const struct {
        std::string path;
        int kind;
    } files[] = {
        {Library::Get().Path("tone.wma"), CMedia::kMusic}, {Library::Get().Path("tone.aif"), CMedia::kMusic},
        {m_midi, CMedia::kAudio},                          {Library::Get().Path("clip.avi"), CMedia::kVideo},
        {Library::Get().Path("tone.mp3"), CMedia::kMusic},
    };
    int sounding = 0;
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        CMedia* media = nullptr;
        ASSERT_EQ(doc->AddMediaFile(f.path, -1, &media, nullptr), 1);
        ASSERT_NE(media, nullptr);
        EXPECT_EQ(media->GetKind(), f.kind);
        media->SetEnd(700); // a short play each
        ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
        EXPECT_EQ(media->GetOpenFlag(), 1);
        auto* window = f.kind == CMedia::kVideo ? dynamic_cast<CVideoWnd*>(static_cast<CVideo*>(media)->GetWindow())
                                                : nullptr;
        ASSERT_EQ(window != nullptr, f.kind == CMedia::kVideo);
        ASSERT_EQ(doc->PlayMedia(media, doc->GetMixTime()), 1);
        ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() != 0; }, 5000));
        // The pictures move on with the sound while it plays.
        int64_t latestPicture = -1;
        ASSERT_TRUE(PumpUntil(
            [&] {
                if (window && window->IsPlaying())
                    latestPicture = std::max(latestPicture, window->GetPictureMs());
                return doc->GetRunningCount() == 0;
            },
            15000));
        EXPECT_TRUE(media->IsStopped());
        if (window) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_GE(latestPicture, 200);
            // At its end a video goes back to its start, and its first picture shows.
            EXPECT_EQ(media->GetPosition(), 0);
            EXPECT_TRUE(PumpUntil([&] { return window->GetPictureMs() == 0; }, 5000)) << window->GetPictureMs();
        }
        sounding += f.kind == CMedia::kAudio ? 500 + 200 : 700; // the MIDI rests from 500 to 1000 ms
    }
    EXPECT_TRUE(m_messages.empty());

    m_answers = {IDNO};
    Stop();
    CWaveStream wave;
    ASSERT_EQ(wave.OpenFile(m_recordings.file("card1.wav")), 1);
    std::vector<int16_t> pcm(wave.GetDataSize() / 2);
    wave.Read(reinterpret_cast<uint8_t*>(pcm.data()), wave.GetDataSize());
    int loud = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2)
        loud += std::abs(pcm[i]) > 300 ? 1 : 0;
    // Every play was heard on card 1 (the tones cross zero now and then).
    EXPECT_GT(loud, (sounding - 300) * 441 / 10 * 8 / 10);
}

} // namespace
