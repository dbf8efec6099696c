// MP3 positions on a manual-clock deck: wherever a deck is put (start point,
// seek while playing, loop restart, render read), it sounds from its first
// sample as its own play from the file's start does at that time, for every
// kind of file an encoder writes: constant rate with the "Info" header frame,
// without it, variable rate with "Xing" or "VBRI", a low rate with long
// reservoir reach, layers I and II, and the lower rates of MPEG-2 and MPEG-2.5.
#include <gtest/gtest.h>

#include "MpegDeckPlay.h"
#include "support/MediaMaker.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

using namespace deckrig;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 30;

std::string Noise(const std::string& name, const std::string& type, const std::string& encoder)
{
    return mediamaker::Noise(name, kSeconds, type, encoder);
}

std::string NoiseMp3(const std::string& name, const std::string& lameOptions)
{
    return mediamaker::NoiseMp3(name, kSeconds, lameOptions);
}

// Layer II (no layer III encoder writes it), at 44.1 kHz or resampled.
std::string NoiseMp2(const std::string& name, int rate, int kbps)
{
    return Noise(name, "raw", "sox -t raw -r 44100 -c 2 -b 16 -e signed - -t raw -r " + std::to_string(rate) +
                                  " - | twolame --quiet -r -s " + std::to_string(rate) + " -N 2 -b " +
                                  std::to_string(kbps) + " - {out}");
}

void WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (std::filesystem::exists(path))
        return;
    const std::string temp = path + ".part" + std::to_string(getpid());
    std::ofstream(temp, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
}

// Layer I, which none of the installed encoders writes: frames of random bit
// allocations, scale factors and sample codes, written from the layer's frame
// layout (44.1 kHz stereo, 384 kbit/s, no padding: 416 bytes a frame). Any
// such frame decodes, and its sound is noise.
std::string LayerOneNoise()
{
    const std::string path = mediamaker::Folder() + "/layer1-noise-v1.mp3";
    std::vector<uint8_t> file;
    std::mt19937 random(54);
    const int frames = kSeconds * kRate / 384;
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> frame(416, 0);
        size_t bit = 0;
        const auto put = [&](uint32_t value, int bits) {
            for (int b = bits - 1; b >= 0; --b, ++bit)
                if (value >> b & 1u)
                    frame[bit / 8] |= uint8_t(0x80u >> (bit % 8));
        };
        put(0xFFF, 12);     // sync
        put(1, 1);          // MPEG-1
        put(3, 2);          // layer I
        put(1, 1);          // no CRC
        put(12, 4);         // 384 kbit/s
        put(0, 2);          // 44.1 kHz
        put(0, 2);          // no padding, private bit
        put(0, 8);          // stereo, no mode extension, flags, no emphasis
        int room = 416 * 8 - 32 - 32 * 2 * 4;
        int alloc[32][2] = {};
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < 2; ++ch) {
                const int a = int(random() % 15); // 15 is forbidden
                const int cost = a ? 6 + 12 * (a + 1) : 0;
                if (cost <= room) {
                    alloc[sb][ch] = a;
                    room -= cost;
                }
            }
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < 2; ++ch)
                put(uint32_t(alloc[sb][ch]), 4);
        for (int sb = 0; sb < 32; ++sb)
            for (int ch = 0; ch < 2; ++ch)
                if (alloc[sb][ch])
                    put(uint32_t(random() % 63), 6); // 63 is forbidden
        for (int s = 0; s < 12; ++s)
            for (int sb = 0; sb < 32; ++sb)
                for (int ch = 0; ch < 2; ++ch)
                    if (const int a = alloc[sb][ch]) {
                        const uint32_t bits = uint32_t(a + 1);
                        put(uint32_t(random() % ((1u << bits) - 1)), int(bits)); // never all ones
                    }
        file.insert(file.end(), frame.begin(), frame.end());
    }
    WriteWhole(path, file);
    return std::filesystem::exists(path) ? path : std::string();
}

// A VBR file led by a "VBRI" header frame (the one encoder that writes it is not
// installed): the frames lame writes without a header frame, after a 128 kbit/s
// frame holding only the header, laid out from its published description.
std::string VbriNoise()
{
    const std::string bare = NoiseMp3("vbr-bare.mp3", "-V 4 -t");
    if (bare.empty())
        return {};
    const std::string path = bare + ".vbri-v1.mp3";
    std::ifstream in(bare, std::ios::binary);
    const std::vector<uint8_t> audio{std::istreambuf_iterator<char>(in), {}};
    // Count the MPEG-1 layer III frames at 44.1 kHz.
    static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    uint32_t frames = 0;
    for (size_t at = 0; at + 4 <= audio.size(); ++frames) {
        if (audio[at] != 0xFF || (audio[at + 1] & 0xFE) != 0xFA)
            return {};
        const int kbps = kKbps[audio[at + 2] >> 4];
        if (kbps == 0)
            return {};
        at += size_t(144 * 1000 * kbps / kRate + (audio[at + 2] >> 1 & 1));
    }
    std::vector<uint8_t> head(417, 0);
    head[0] = 0xFF;
    head[1] = 0xFB; // MPEG-1 layer III, no CRC
    head[2] = 0x90; // 128 kbit/s, 44.1 kHz, no padding
    head[3] = audio.size() > 3 ? audio[3] : 0x44;
    const auto be = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            head[at + size_t(i)] = uint8_t(value >> (8 * (bytes - 1 - i)));
    };
    const size_t tag = 36;
    head[tag] = 'V', head[tag + 1] = 'B', head[tag + 2] = 'R', head[tag + 3] = 'I';
    be(tag + 4, 1, 2);                                   // version
    be(tag + 6, 0, 2);                                   // delay
    be(tag + 8, 75, 2);                                  // quality
    be(tag + 10, uint32_t(audio.size() + head.size()), 4); // bytes
    be(tag + 14, frames, 4);                             // frames
    be(tag + 18, 0, 2);                                  // no table entries
    be(tag + 20, 1, 2);                                  // scale
    be(tag + 22, 2, 2);                                  // bytes an entry
    be(tag + 24, 1, 2);                                  // frames an entry
    std::vector<uint8_t> file = head;
    file.insert(file.end(), audio.begin(), audio.end());
    WriteWhole(path, file);
    return std::filesystem::exists(path) ? path : std::string();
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

int64_t FramesAt(int ms, int rate = kRate)
{
    return int64_t(ms) * rate / 1000;
}

struct Kind {
    const char* name;
    std::function<std::string()> make;
    int rate;
};

const Kind kKinds[] = {
    {"CBR with Info", [] { return NoiseMp3("cbr-info.mp3", "-b 192"); }, 44100},
    {"CBR bare", [] { return NoiseMp3("cbr-bare.mp3", "-b 128 -t"); }, 44100},
    {"VBR with Xing", [] { return NoiseMp3("vbr-xing.mp3", "-V 4"); }, 44100},
    {"VBR with VBRI", [] { return VbriNoise(); }, 44100},
    {"CBR 32k", [] { return NoiseMp3("cbr-32k.mp3", "-b 32 --resample 44.1"); }, 44100},
    {"layer I", [] { return LayerOneNoise(); }, 44100},
    {"layer II", [] { return NoiseMp2("layer2.mp3", 44100, 192); }, 44100},
    {"MPEG-2 layer II", [] { return NoiseMp2("layer2-22k.mp3", 22050, 96); }, 22050},
    {"MPEG-2 CBR", [] { return NoiseMp3("mpeg2-cbr.mp3", "-b 64 --resample 22.05"); }, 22050},
    {"MPEG-2 VBR", [] { return NoiseMp3("mpeg2-vbr.mp3", "-V 4 --resample 22.05"); }, 22050},
    {"MPEG-2.5 CBR", [] { return NoiseMp3("mpeg25-cbr.mp3", "-b 32 --resample 11.025"); }, 11025},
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

// The render's reference: the deck rendered from the file's start (the 44.1 kHz
// output the mix uses), read on to the sample the other render joins at.
std::vector<int16_t> RenderFromTheStart(const std::string& path, int media)
{
    CDeckEngine engine;
    engine.m_offline = 1;
    std::vector<int16_t> all;
    if (engine.Open(path.c_str(), nullptr, &media) != 1 || engine.m_stream->Start(0.0, 0, 0) != 1)
        return all;
    engine.Play();
    std::vector<int16_t> pcm(2 * 44100);
    int n;
    while ((n = engine.ReadMixSamples(pcm.data(), 44100, 0, 0)) > 0)
        all.insert(all.end(), pcm.begin(), pcm.begin() + 2 * n);
    return all;
}

TEST_F(DeckMpegPositionTest, EveryPositioningSoundsFromItsOwnSample)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string path = kind.make();
        ASSERT_FALSE(path.empty()) << "the file could not be made";
        const int rate = kind.rate;
        const std::vector<int16_t> linear = DecodeAll(path);
        ASSERT_GE(linear.size(), size_t(FramesAt(kSeconds * 1000 - 100, rate)) * 2);
        // The card runs at the file's rate: what it hears is the deck's own samples.
        CSoundCard& card = rate == kRate ? rig.card1 : rig.card2;
        if (rate != kRate) {
            ASSERT_EQ(card.Open(&rig.window, -1, rate, 2, 0), 1);
        }
        const uint32_t step = uint32_t(rate / 20);
        const std::vector<int16_t> rendered = rate == kRate ? linear : RenderFromTheStart(path, media);
        for (const int ms : kTargets) {
            const int64_t at = FramesAt(ms, rate);
            {
                // A start point.
                CDeckEngine engine;
                engine.m_options = 13;
                engine.m_rangeStart = ms;
                ASSERT_EQ(engine.Open(path.c_str(), &card, &media), 1);
                engine.Play();
                EXPECT_LE(Stray(PlayRaw(card, engine, step, 4), linear, at), 1) << "start " << ms;
                engine.Stop();
                Rig::Play(card, uint32_t(rate));
            }
            {
                // A seek while playing, then a loop restart at the same point.
                CDeckEngine engine;
                engine.m_options = 13;
                ASSERT_EQ(engine.Open(path.c_str(), &card, &media), 1);
                engine.Play();
                PlayRaw(card, engine, step, 3);
                ASSERT_EQ(engine.Seek(ms), 1);
                EXPECT_LE(Stray(PlayRaw(card, engine, step, 4), linear, at), 1) << "seek " << ms;
                engine.Stop();
                Rig::Play(card, uint32_t(rate));
            }
            {
                CDeckEngine engine;
                engine.m_options = 13;
                engine.m_rangeStart = ms;
                engine.m_rangeEnd = ms + 300;
                ASSERT_EQ(engine.Open(path.c_str(), &card, &media), 1);
                engine.m_loop = 1;
                engine.Play();
                const std::vector<int16_t> heard = PlayRaw(card, engine, step, 15);
                const size_t loop = size_t(FramesAt(300, rate)) * 2;
                EXPECT_LE(Stray(std::vector<int16_t>(heard.begin(), heard.begin() + loop), linear, at), 1)
                    << "loop start " << ms;
                EXPECT_LE(Stray(std::vector<int16_t>(heard.begin() + loop, heard.begin() + 2 * loop), linear, at), 1)
                    << "loop restart " << ms;
                engine.Stop();
                Rig::Play(card, uint32_t(rate));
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
                EXPECT_LE(Stray(pcm, rendered, at * kRate / rate), 1) << "render " << ms;
            }
        }
    }
}

// The "VBRI" header frame holds no sound: the file plays as the frames behind it
// alone, and its frame count gives the length.
TEST_F(DeckMpegPositionTest, AVbriHeaderFrameIsNotPlayedAndGivesTheLength)
{
    const std::string path = VbriNoise();
    ASSERT_FALSE(path.empty());
    const std::vector<int16_t> bare = DecodeAll(NoiseMp3("vbr-bare.mp3", "-V 4 -t"));
    ASSERT_FALSE(bare.empty());
    EXPECT_TRUE(DecodeAll(path) == bare);
    CMpegStream stream;
    ASSERT_EQ(stream.Open(path), 1);
    EXPECT_NEAR(stream.m_duration, bare.size() / 2 * 1000.0 / kRate, 1.0);
}

// The 32-bit estimate of the decoded size (20 x the file's size) ran over past
// 214,748,364 bytes and left a frame of a few bytes.
TEST_F(DeckMpegPositionTest, AFileOfFramesAndAHoleGetsAWholeFrame)
{
    const std::string source = kKinds[0].make();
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
