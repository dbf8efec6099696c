// FFmpeg-decoded media: the PCM equals what ffmpeg itself decodes, seeks land on
// the exact sample, pictures come with their times, and no name or address can
// make the decoder hang or reach a protocol it should not.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <thread>

#include "platform/media/MediaFile.h"
#include "platform/media/MediaInput.h"
#include "platform/media/StreamPlaylist.h"
#include "support/MediaMaker.h"
#include "support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using mediamaker::Library;

std::vector<int16_t> ReadAll(MediaFile& file)
{
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(size_t(4096) * size_t(file.channels()));
    for (;;) {
        const int n = file.read(block.data(), 4096);
        pcm.insert(pcm.end(), block.begin(), block.begin() + n * file.channels());
        if (n < 4096)
            return pcm;
    }
}

// The first sample where two PCM runs differ, -1 when they are equal.
long FirstDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    if (a.size() != b.size())
        return long(std::min(a.size(), b.size()));
    const auto m = std::mismatch(a.begin(), a.end(), b.begin());
    return m.first == a.end() ? -1 : long(m.first - a.begin());
}

struct Case {
    const char* name;
    int channels;
    int rate;
};

const Case kSoundCases[] = {
    {"tone.wma", 2, 44100},     {"tone.aif", 2, 44100},      {"tone.au", 2, 44100},
    {"tone.snd", 2, 44100},     {"tone24.wav", 2, 44100},    {"tonefloat.wav", 2, 44100},
    {"tone.mp3", 2, 44100},     {"mono22.aif", 1, 22050},    {"six.wav", 2, 44100},
    {"clip.mpg", 1, 44100},     {"clip.avi", 1, 44100},      {"clip.mov", 1, 44100},
};

TEST(MediaFile, SoundEqualsWhatFfmpegDecodesAndTheLengthIsFfprobes)
{
    for (const Case& c : kSoundCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Library::Get().Path(c.name);
        ASSERT_FALSE(path.empty()) << "could not make the file";
        MediaFile file;
        ASSERT_TRUE(file.open(path, true, false));
        EXPECT_TRUE(file.hasSound());
        EXPECT_FALSE(file.hasPictures());
        EXPECT_EQ(file.channels(), c.channels);
        EXPECT_EQ(file.rate(), c.rate);
        EXPECT_NEAR(double(file.lengthMs()), mediamaker::ProbeMs(path), 1.0);
        const std::vector<int16_t> ours = ReadAll(file);
        const std::vector<int16_t> theirs = mediamaker::FfmpegPcm(path, c.channels);
        ASSERT_GT(theirs.size(), 1000u);
        EXPECT_EQ(ours.size(), theirs.size());
        EXPECT_EQ(FirstDifference(ours, theirs), -1);
        EXPECT_TRUE(file.soundEnded());
    }
}

// The largest difference between two PCM runs of one length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b)
{
    int most = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

TEST(MediaFile, SeeksLandOnTheExactSample)
{
    // FFmpeg's fixed-point MPEG layer II decoder dithers its output from a running
    // state, and its AAC decoder's overlap sums round a little differently after a
    // flush, so after a seek their samples may differ from a decode from the start
    // in the last bits; a sample off by one place would differ by hundreds.
    const struct {
        const char* name;
        int tolerance;
    } cases[] = {{"tone.aif", 0}, {"tone.au", 0}, {"tone24.wav", 0}, {"tonefloat.wav", 0},
                 {"tone.wma", 0}, {"tone.mp3", 0}, {"clip.mpg", 2}, {"clip.mov", 32}};
    for (const auto& [name, tolerance] : cases) {
        SCOPED_TRACE(name);
        const std::string path = Library::Get().Path(name);
        ASSERT_FALSE(path.empty());
        MediaFile file;
        ASSERT_TRUE(file.open(path, true, false));
        const int ch = file.channels();
        const std::vector<int16_t> whole = ReadAll(file);
        const int64_t frames = int64_t(whole.size()) / ch;
        for (int64_t target : {int64_t(44100), int64_t(7), int64_t(12345), int64_t(33333), frames - 1500, int64_t(0)}) {
            SCOPED_TRACE(target);
            ASSERT_TRUE(file.seekFrame(target));
            std::vector<int16_t> got(size_t(1000) * size_t(ch));
            ASSERT_EQ(file.read(got.data(), 1000), 1000);
            const std::vector<int16_t> want(whole.begin() + target * ch, whole.begin() + (target + 1000) * ch);
            EXPECT_LE(MaxDifference(got, want), tolerance);
        }
        // Past the end nothing more comes.
        EXPECT_TRUE(file.seekFrame(frames + 10000));
        std::vector<int16_t> none(size_t(100) * size_t(ch));
        EXPECT_EQ(file.read(none.data(), 100), 0);
    }
}

int PictureNumber(const VideoFrame& frame)
{
    return mediamaker::PictureNumber(frame.pixels.data(), frame.pixels.size());
}

TEST(MediaFile, PicturesComeInOrderWithTheirTimesAndASeekShowsThePictureThere)
{
    for (const char* name : {"clip.avi", "clip.mpg", "clip.mov", "silent.avi", "silent.mpg", "silent.mov"}) {
        SCOPED_TRACE(name);
        const std::string path = Library::Get().Path(name);
        ASSERT_FALSE(path.empty());
        MediaFile file;
        ASSERT_TRUE(file.open(path, true, true));
        EXPECT_EQ(file.hasSound(), std::string(name).rfind("clip", 0) == 0);
        ASSERT_TRUE(file.hasPictures());
        EXPECT_EQ(file.pictureSize(), QSize(64, 48));
        EXPECT_EQ(file.pictureMs(), 40);
        // Every picture, in order, at the times the file gives them (the first may
        // lie a little after the first sound sample).
        std::vector<VideoFrame> all;
        VideoFrame frame;
        while (file.nextPicture(frame))
            all.push_back(frame);
        EXPECT_TRUE(file.picturesEnded());
        const std::vector<double> times = mediamaker::ProbePictureMs(path);
        ASSERT_GE(all.size(), 45u);
        // (ffprobe leaves the time of an MPEG file's last picture out.)
        ASSERT_LE(all.size() - times.size(), 1u);
        EXPECT_GE(all[0].ms, 0);
        EXPECT_LT(all[0].ms, 40);
        for (size_t n = 0; n < all.size(); ++n) {
            if (n < times.size())
                EXPECT_NEAR(double(all[n].ms - all[0].ms), times[n] - times[0], 1.0);
            else
                EXPECT_EQ(all[n].ms - all[n - 1].ms, 40);
            EXPECT_EQ(PictureNumber(all[n]), int(n));
        }
        // Sound and pictures both move; the first picture then is the one showing
        // at the target, the rest follow to the end.
        const int64_t target = all[25].ms + 10;
        ASSERT_TRUE(file.seekMs(target));
        ASSERT_TRUE(file.nextPicture(frame));
        EXPECT_EQ(frame.ms, all[25].ms);
        EXPECT_EQ(PictureNumber(frame), 25);
        size_t count = 1;
        while (file.nextPicture(frame))
            EXPECT_EQ(PictureNumber(frame), int(25 + count++));
        EXPECT_EQ(count, all.size() - 25);
    }
}

TEST(MediaFile, FilesThatAreNoMediaDoNotOpen)
{
    TempDir dir;
    const std::string junk = dir.file("junk.wma");
    std::ofstream(junk) << std::string(5000, 'x');
    const std::string empty = dir.file("empty.aif");
    std::ofstream(empty).flush();
    MediaFile file;
    EXPECT_FALSE(file.open(junk, true, true));
    EXPECT_FALSE(file.open(empty, true, true));
    EXPECT_FALSE(file.open(dir.file("missing.wma"), true, true));
    EXPECT_FALSE(file.open("", true, true));
    // A file of pictures only has no sound to give.
    EXPECT_FALSE(file.open(Library::Get().Path("silent.avi"), true, false));
}

TEST(StreamPlaylist, FirstHttpEntryOfPlsAndAsx)
{
    const struct {
        const char* text;
        const char* address;
    } cases[] = {
        {"[playlist]\nNumberOfEntries=2\nFile1=mms://radio/one\nFile2=http://radio.example/two\n",
         "http://radio.example/two"},
        {"\xEF\xBB\xBF  [Playlist]\r\nfile1 = HTTPS://radio.example/a?b=1 \r\n", "HTTPS://radio.example/a?b=1"},
        {"[playlist]\nFile1=/home/dj/song.mp3\nFile2=file:///etc/hostname\n", ""},
        {"<ASX version=\"3.0\"><Entry><Ref href = 'mms://x/y'/><REF HREF=\"http://s.example/l?a=1&amp;b=2\"/>"
         "</Entry></ASX>",
         "http://s.example/l?a=1&b=2"},
        {"<asx><entry><reference href=\"http://no.example/\"/><ref href=\"http://yes.example/\"/></entry></asx>",
         "http://yes.example/"},
        {"<asx><ref href=\"http://bad example/\"/></asx>", ""},
        {"#EXTM3U\nhttp://radio.example/\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(firstHttpEntry(c.text), c.address);
    }
    EXPECT_TRUE(looksLikeStreamPlaylist(" \n[playlist]"));
    EXPECT_FALSE(looksLikeStreamPlaylist("RIFF"));
    EXPECT_TRUE(isHttpAddress("Http://x"));
    EXPECT_FALSE(isHttpAddress("ftp://x"));
    EXPECT_FALSE(isHttpAddress("/music/http://x"));
}

// A TCP server on the loopback that accepts and never answers.
class DeadStation {
public:
    DeadStation()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_socket, 8);
        socklen_t len = sizeof a;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~DeadStation() { ::close(m_socket); }
    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

TEST(MediaInput, ADeadStationFailsWithinTheBoundAndAPlaylistFollowsOnlyHttp)
{
    MediaInput::setNetworkTimeout(300);
    DeadStation station;
    TempDir dir;
    const std::string playlist = dir.file("radio.pls");
    std::ofstream(playlist) << "[playlist]\nFile1=" << station.Address("/live") << "\n";
    const std::string local = dir.file("local.asx");
    std::ofstream(local) << "<asx><entry><ref href=\"file://" << Library::Get().Path("tone.wav") << "\"/></entry></asx>";

    for (const std::string& name : {station.Address("/live.mp3"), station.Address("/list.pls"), playlist}) {
        SCOPED_TRACE(name);
        QElapsedTimer t;
        t.start();
        MediaInput input;
        EXPECT_FALSE(input.open(name));
        EXPECT_LT(t.elapsed(), 3000);
    }
    MediaInput input;
    EXPECT_FALSE(input.open(local));
    // Other protocols are closed to every name: ftp, FFmpeg's own concat and data.
    EXPECT_FALSE(input.open("ftp://127.0.0.1/x.mp3"));
    EXPECT_FALSE(input.open("concat:" + Library::Get().Path("tone.wav")));
    EXPECT_FALSE(input.open("data:audio/wav;base64,UklGRg=="));
    EXPECT_TRUE(input.open(Library::Get().Path("tone.wav")));

    // abort() from another thread ends a read that waits on the network.
    MediaInput::setNetworkTimeout(20000);
    MediaInput waiting;
    QElapsedTimer t;
    t.start();
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        waiting.abort();
    });
    EXPECT_FALSE(waiting.open(station.Address("/live.mp3")));
    stopper.join();
    EXPECT_LT(t.elapsed(), 5000);
    MediaInput::setNetworkTimeout(MediaInput::kDefaultNetworkTimeoutMs);
}

} // namespace
