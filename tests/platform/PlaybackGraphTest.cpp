// The playback graph on a manual-clock virtual output, its worker passes run by
// the test: what the output plays is the file, positions follow the frames
// played, the end is an event, and rate, volume and balance reach the sound.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <cmath>

#include "platform/media/MediaFile.h"
#include "platform/media/PlaybackGraph.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "platform/win/WindowMessage.h"
#include "support/MediaMaker.h"
#include "support/MidiMaker.h"
#include "support/TempDir.h"

namespace {

using mediamaker::Library;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

class Receiver : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (!WindowMessageEvent::Is(e))
            return QObject::event(e);
        auto* m = static_cast<WindowMessageEvent*>(e);
        messages.push_back({m->message(), m->wParam(), m->lParam()});
        return true;
    }
    struct Message {
        int message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };
    std::vector<Message> messages;
};

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        SoundSystem::setManualClock(true);
        auto device = SoundSystem::openOutput(DeviceId::fromName(SoundSystem::kVirtualOutput1),
                                              SoundFormat::pcm(44100, 2, 16), 1);
        ASSERT_NE(device, nullptr);
        output.reset(static_cast<VirtualOutput*>(device.release()));
        graph.setOutput(output.get());
        graph.setNotify(&receiver, 1052, 77);
    }
    void TearDown() override
    {
        graph.close();
        output.reset();
        SoundSystem::setManualClock(false);
    }

    // Plays `ms` on the output in 10 ms steps, a worker pass after each.
    std::vector<int16_t> Play(int ms)
    {
        std::vector<int16_t> all;
        std::vector<int16_t> block(441 * 2);
        for (int t = 0; t < ms; t += 10) {
            output->advance(441, block.data());
            all.insert(all.end(), block.begin(), block.end());
            graph.service();
        }
        return all;
    }

    int Delivered()
    {
        QCoreApplication::sendPostedEvents(&receiver);
        return int(receiver.messages.size());
    }

    std::unique_ptr<VirtualOutput> output;
    PlaybackGraph graph;
    Receiver receiver;
};

std::vector<int16_t> Decoded(const std::string& path)
{
    MediaFile file;
    std::vector<int16_t> pcm;
    if (!file.open(path, true, false))
        return pcm;
    std::vector<int16_t> block(size_t(4096) * size_t(file.channels()));
    int n;
    while ((n = file.read(block.data(), 4096)) > 0)
        pcm.insert(pcm.end(), block.begin(), block.begin() + n * file.channels());
    return pcm;
}

double Rms(const std::vector<int16_t>& pcm, size_t fromFrame, size_t toFrame, int channel = 0)
{
    double sum = 0;
    for (size_t i = fromFrame; i < toFrame && 2 * i + 1 < pcm.size(); ++i)
        sum += double(pcm[2 * i + size_t(channel)]) * pcm[2 * i + size_t(channel)];
    return std::sqrt(sum / double(std::max<size_t>(1, toFrame - fromFrame)));
}

TEST_F(GraphTest, PlaysTheFileToItsEndAndAnnouncesTheEndOnce)
{
    const std::string path = Library::Get().Path("tone.aif");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(graph.open(path, true, false));
    EXPECT_TRUE(graph.playsSound());
    EXPECT_FALSE(graph.hasPictures());
    EXPECT_EQ(graph.durationMs(), 2500);
    EXPECT_EQ(graph.state(), PlaybackGraph::kStopped);

    // Stopped, nothing plays and the clock stands.
    Play(50);
    EXPECT_EQ(graph.positionMs(), 0);
    ASSERT_TRUE(graph.run());
    const std::vector<int16_t> heard = Play(2700);
    const std::vector<int16_t> source = Decoded(path);
    ASSERT_EQ(source.size(), size_t(2500 * 441 / 10 * 2));
    // Every frame of the file, in order, then silence.
    EXPECT_TRUE(std::equal(source.begin(), source.end(), heard.begin()));
    EXPECT_EQ(Rms(heard, source.size() / 2, heard.size() / 2), 0.0);
    EXPECT_EQ(graph.positionMs(), 2500);

    ASSERT_EQ(Delivered(), 1);
    EXPECT_EQ(receiver.messages[0].message, 1052);
    EXPECT_EQ(receiver.messages[0].wParam, 0u);
    EXPECT_EQ(receiver.messages[0].lParam, 77);
    PlaybackGraph::Event event;
    ASSERT_TRUE(graph.takeEvent(event));
    EXPECT_EQ(event.code, PlaybackGraph::kEventComplete);
    EXPECT_FALSE(graph.takeEvent(event));
    Play(200);
    EXPECT_EQ(Delivered(), 1);

    // Back to the start and run again: the whole file, and the end once more.
    ASSERT_TRUE(graph.setPositionMs(0));
    graph.run();
    Play(2600);
    EXPECT_EQ(Delivered(), 2);
}

TEST_F(GraphTest, PositionsFollowTheFramesPlayedThroughPauseSeekAndStopTime)
{
    const std::string path = Library::Get().Path("tone.wma");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(graph.open(path, true, false));
    graph.setStopMs(2000);
    ASSERT_TRUE(graph.setPositionMs(1500));
    EXPECT_EQ(graph.positionMs(), 1500);
    graph.run();
    Play(100);
    EXPECT_EQ(graph.positionMs(), 1600);
    graph.pause();
    EXPECT_EQ(graph.state(), PlaybackGraph::kPaused);
    Play(300);
    EXPECT_EQ(graph.positionMs(), 1600);
    graph.run();
    const std::vector<int16_t> heard = Play(600);
    // The stop time ends the play: 400 ms more of sound, then silence and the event.
    EXPECT_EQ(graph.positionMs(), 2000);
    EXPECT_GT(Rms(heard, 0, 39 * 441 / 10 * 10), 1000.0);
    EXPECT_EQ(Rms(heard, 401 * 441 / 10, heard.size() / 2), 0.0);
    EXPECT_EQ(Delivered(), 1);

    // A later stop time reads on from where the play stands.
    graph.setStopMs(0);
    graph.run();
    Play(200);
    EXPECT_EQ(graph.positionMs(), 2200);

    // An earlier stop time while playing cuts what was read ahead.
    graph.setStopMs(2300);
    const std::vector<int16_t> rest = Play(300);
    EXPECT_EQ(graph.positionMs(), 2300);
    EXPECT_EQ(Rms(rest, 101 * 441 / 10, rest.size() / 2), 0.0);
    EXPECT_EQ(Delivered(), 2);
}

TEST_F(GraphTest, RateVolumeAndBalanceReachTheSound)
{
    const std::string path = Library::Get().Path("tone.aif");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(graph.open(path, true, false));
    graph.setRate(1.1);
    EXPECT_DOUBLE_EQ(graph.rate(), 1.1);
    graph.run();
    // 2500 ms of file at 1.1 times the speed end after about 2273 ms of play.
    Play(2250);
    EXPECT_EQ(Delivered(), 0);
    Play(60);
    EXPECT_EQ(Delivered(), 1);
    EXPECT_EQ(graph.positionMs(), 2500);

    // No rate at or below 0 reaches the output.
    graph.setRate(0.0);
    EXPECT_DOUBLE_EQ(graph.rate(), PlaybackGraph::kMinRate);
    graph.setRate(-3.0);
    EXPECT_DOUBLE_EQ(graph.rate(), PlaybackGraph::kMinRate);
    graph.setRate(1.0);

    graph.setPositionMs(0);
    graph.run();
    const double full = Rms(Play(300), 4410, 13230);
    graph.setVolume(-600);
    EXPECT_EQ(graph.volume(), -600);
    const double lower = Rms(Play(300), 4410, 13230);
    EXPECT_NEAR(lower / full, std::pow(10.0, -6.0 / 20.0), 0.01);
    graph.setVolume(0);
    graph.setBalance(-10000);
    const std::vector<int16_t> left = Play(300);
    EXPECT_GT(Rms(left, 4410, 13230, 0), 1000.0);
    EXPECT_EQ(Rms(left, 4410, 13230, 1), 0.0);
    graph.setVolume(5000); // beyond full: full
    EXPECT_EQ(graph.volume(), 0);
}

TEST_F(GraphTest, MidiRendersOnTheOutputForItsLength)
{
    TempDir dir;
    const std::string path = dir.file("song.mid");
    midimaker::Write(path, midimaker::TwoTempoSong());
    ASSERT_TRUE(graph.open(path, true, false));
    EXPECT_EQ(graph.durationMs(), 1500);
    graph.run();
    const std::vector<int16_t> heard = Play(1700);
    EXPECT_GT(Rms(heard, 441, 441 * 40), 300.0);
    EXPECT_GT(Rms(heard, 441 * 102, 441 * 120), 300.0);
    EXPECT_EQ(Rms(heard, 441 * 1501, heard.size() / 2), 0.0);
    EXPECT_EQ(graph.positionMs(), 1500);
    EXPECT_EQ(Delivered(), 1);
    // Without an output a MIDI file has nothing to play.
    graph.setOutput(nullptr);
    EXPECT_FALSE(graph.open(path, true, false));
}

TEST_F(GraphTest, PicturesFollowTheSoundClock)
{
    const std::string path = Library::Get().Path("clip.avi");
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(graph.open(path, true, true));
    EXPECT_TRUE(graph.playsSound());
    EXPECT_EQ(graph.pictureSize(), QSize(64, 48));
    // The first picture shows at once, then each as the sound reaches it.
    VideoFrame picture;
    ASSERT_TRUE(graph.takePicture(picture));
    EXPECT_EQ(picture.ms, 0);
    EXPECT_FALSE(graph.takePicture(picture));
    graph.run();
    for (int step = 0; step < 30; ++step) {
        Play(30);
        if (graph.takePicture(picture)) {
            const int64_t now = graph.positionMs();
            EXPECT_LE(picture.ms, now);
            EXPECT_GT(picture.ms + 40, now);
        }
    }
    // Seeking while paused shows the picture at the new place.
    graph.pause();
    ASSERT_TRUE(graph.setPositionMs(1210));
    graph.service();
    ASSERT_TRUE(graph.takePicture(picture));
    EXPECT_EQ(picture.ms, 1200);
}

TEST_F(GraphTest, WithoutSoundASteadyClockRunsThePictures)
{
    for (const char* name : {"silent.avi", "clip.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = Library::Get().Path(name);
        ASSERT_FALSE(path.empty());
        // The clip's sound is not wanted: it plays as the silent file does.
        ASSERT_TRUE(graph.open(path, false, true));
        EXPECT_FALSE(graph.playsSound());
        ASSERT_TRUE(graph.hasPictures());
        graph.setPositionMs(1700);
        graph.setRate(2.0);
        graph.run();
        QElapsedTimer t;
        t.start();
        int64_t last = -1;
        VideoFrame picture;
        while (Delivered() == 0 && t.elapsed() < 10000) {
            graph.service();
            if (graph.takePicture(picture))
                last = picture.ms;
            QThread::msleep(5);
        }
        EXPECT_EQ(Delivered(), 1);
        EXPECT_EQ(graph.positionMs(), graph.durationMs());
        // The clock stands at the end: every picture up to it comes due.
        for (int pass = 0; pass < 20; ++pass) {
            graph.service();
            if (graph.takePicture(picture))
                last = picture.ms;
        }
        EXPECT_GE(last, graph.durationMs() - 80);
        receiver.messages.clear();
    }
    // Nothing to play: a file of sound only, its sound not wanted.
    EXPECT_FALSE(graph.open(Library::Get().Path("tone.aif"), false, true));
}

TEST_F(GraphTest, InfoOpensReadTheLengthOnly)
{
    TempDir dir;
    const std::string midi = dir.file("song.mid");
    midimaker::Write(midi, midimaker::TwoTempoSong());
    graph.setOutput(nullptr);
    for (const auto& [path, ms] : std::vector<std::pair<std::string, double>>{
             {midi, 1500.0},
             {Library::Get().Path("silent.mpg"), mediamaker::ProbeMs(Library::Get().Path("silent.mpg"))},
             {Library::Get().Path("tone.wma"), mediamaker::ProbeMs(Library::Get().Path("tone.wma"))}}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(graph.openInfo(path));
        EXPECT_NEAR(double(graph.durationMs()), ms, 1.0);
        EXPECT_FALSE(graph.run());
    }
    EXPECT_FALSE(graph.openInfo(dir.file("missing.wma")));
    EXPECT_EQ(graph.durationMs(), 0);
}

} // namespace
