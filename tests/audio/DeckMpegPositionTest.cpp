// MP3 positions on a manual-clock deck: wherever a deck is put (start point,
// seek while playing, loop restart, render read), it sounds from its first
// sample as its own play from the file's start does at that time, for every
// kind of file an encoder writes: constant rate with the "Info" header frame,
// without it, variable rate with "Xing", and a low rate with long reservoir reach.
#include <gtest/gtest.h>

#include "MpegDeckPlay.h"
#include "support/MediaMaker.h"


#include <cstdlib>
#include <filesystem>

using namespace deckrig;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 30;

// 30 s of noise, encoded as asked (made once per build). sox -R makes the
// same noise in every process: two tests making the file at once agree.
std::string NoiseMp3(const std::string& name, const std::string& lameOptions)
{
    const std::string command = "sox -R -n -r 44100 -c 2 -b 16 -t wav - synth " + std::to_string(kSeconds) +
                                " whitenoise gain -8 | lame --quiet " + lameOptions + " - {out}";
    const std::string path = mediamaker::Folder() + "/" + mediamaker::Hash(command) + "-" + name;
    return mediamaker::MakeOnce(path, command + " >/dev/null") ? path : std::string();
}

// How far `heard` strays from the reference at frame `from`: the largest sample
// difference, or a large number when the reference is too short.
int Stray(const std::vector<int16_t>& heard, const std::vector<int16_t>& linear, int64_t from)
{
    if (size_t(from) * 2 + heard.size() > linear.size())
        return 1 << 20;
    int worst = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        worst = std::max(worst, std::abs(int(heard[i]) - int(linear[size_t(from) * 2 + i])));
    return worst;
}

int64_t FramesAt(int ms)
{
    return int64_t(ms) * kRate / 1000;
}

struct Kind {
    const char* name;
    const char* options;
};

const Kind kKinds[] = {
    {"cbr-info.mp3", "-b 192"},
    {"cbr-bare.mp3", "-b 128 -t"},
    {"vbr-xing.mp3", "-V 4"},
    {"cbr-32k.mp3", "-b 32 --resample 44.1"},
};

const int kTargets[] = {5000, 12345, 25000};

class DeckMpegPositionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
    }

    Rig rig;
    int media = 0;
};

TEST_F(DeckMpegPositionTest, EveryPositioningSoundsFromItsOwnSample)
{
    for (const Kind& kind : kKinds) {
        const std::string path = NoiseMp3(kind.name, kind.options);
        ASSERT_FALSE(path.empty()) << kind.name;
        const std::vector<int16_t> linear = DecodeAll(path);
        ASSERT_GE(linear.size(), size_t(FramesAt(kSeconds * 1000 - 100)) * 2) << kind.name;
        for (const int ms : kTargets) {
            const int64_t at = FramesAt(ms);
            {
                // A start point.
                CDeckEngine engine;
                engine.m_options = 13;
                engine.m_rangeStart = ms;
                ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
                engine.Play();
                EXPECT_LE(Stray(PlayRaw(rig.card1, engine, 2205, 4), linear, at), 1) << kind.name << " start " << ms;
                engine.Stop();
                rig.Play(kRate);
            }
            {
                // A seek while playing, then a loop restart at the same point.
                CDeckEngine engine;
                engine.m_options = 13;
                ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
                engine.Play();
                PlayRaw(rig.card1, engine, 2205, 3);
                ASSERT_EQ(engine.Seek(ms), 1);
                EXPECT_LE(Stray(PlayRaw(rig.card1, engine, 2205, 4), linear, at), 1) << kind.name << " seek " << ms;
                engine.Stop();
                rig.Play(kRate);
            }
            {
                CDeckEngine engine;
                engine.m_options = 13;
                engine.m_rangeStart = ms;
                engine.m_rangeEnd = ms + 300;
                ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
                engine.m_loop = 1;
                engine.Play();
                const std::vector<int16_t> heard = PlayRaw(rig.card1, engine, 2205, 15);
                const size_t loop = size_t(FramesAt(300)) * 2;
                EXPECT_LE(Stray(std::vector<int16_t>(heard.begin(), heard.begin() + loop), linear, at), 1)
                    << kind.name << " loop start " << ms;
                EXPECT_LE(Stray(std::vector<int16_t>(heard.begin() + loop, heard.begin() + 2 * loop), linear, at), 1)
                    << kind.name << " loop restart " << ms;
                engine.Stop();
                rig.Play(kRate);
            }
            {
                // A render joining the media there.
                CDeckEngine engine;
                engine.m_offline = 1;
                engine.m_storedPosition = ms;
                ASSERT_EQ(engine.Open(path.c_str(), nullptr, &media), 1);
                ASSERT_EQ(engine.m_stream->Start(0.0, 0, 0), 1);
                engine.Play();
                std::vector<int16_t> pcm(2 * 4410);
                ASSERT_EQ(engine.ReadMixSamples(pcm.data(), 4410, 0, 0), 4410);
                EXPECT_LE(Stray(pcm, linear, at), 1) << kind.name << " render " << ms;
            }
        }
    }
}

// The 32-bit estimate of the decoded size (20 x the file's size) ran over past
// 214,748,364 bytes and left a frame of a few bytes.
TEST_F(DeckMpegPositionTest, AFileOfFramesAndAHoleGetsAWholeFrame)
{
    const std::string source = NoiseMp3(kKinds[0].name, kKinds[0].options);
    ASSERT_FALSE(source.empty());
    const std::string path = rig.dir.file("hole.mp3");
    std::filesystem::copy_file(source, path);
    std::filesystem::resize_file(path, 214748370);
    CDeckEngine engine;
    engine.m_options = 13;
    ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    EXPECT_EQ(engine.m_frameBytes, uint32_t(kRate / 2 * 4));
    engine.Play();
    const std::vector<int16_t> linear = DecodeAll(source);
    EXPECT_LE(Stray(PlayRaw(rig.card1, engine, 2205, 40), linear, 0), 1);
    EXPECT_EQ(engine.GetUnderruns(), 0u);
}

} // namespace
