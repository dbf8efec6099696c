// The processing chain inside a playing deck and offline reads through it.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "PcmWavFile.h"

#include "audio/Effects.h"
#include "audio/PcmStream.h"

#include <cmath>

using namespace deckrig;

namespace {

constexpr int kRate = 44100;
constexpr int kStep = 2205; // one 50 ms feeder interval of frames

// Writes its marker into every right-hand sample; the marker travels with the settings.
class MarkerEffect : public CEffects {
public:
    void Process(int16_t* samples, unsigned count) override
    {
        for (unsigned i = 0; i + 1 < count; i += 2)
            samples[i + 1] = int16_t(m_reservedC);
    }
    int Init(int bytesPerSecond, int bits, int channels) override
    {
        ++inits;
        lastInit[0] = bytesPerSecond;
        lastInit[1] = bits;
        lastInit[2] = channels;
        return 1;
    }
    int inits = 0;
    int lastInit[3] = {};
};

struct Heard {
    std::vector<int> left, right;
};

class DeckEngineChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
    }

    // Plays `count` feeder intervals, a feeder pass after each, and returns the raw samples.
    Heard PlayRaw(CDeckEngine& engine, int count)
    {
        Heard h;
        std::vector<int16_t> pcm(kStep * 2);
        for (int i = 0; i < count; ++i) {
            Rig::Out(rig.card1)->advance(kStep, pcm.data());
            for (int f = 0; f < kStep; ++f) {
                h.left.push_back(pcm[2 * f]);
                h.right.push_back(pcm[2 * f + 1]);
            }
            engine.GetFeederThread().Step();
        }
        return h;
    }

    Rig rig;
    int media = 0;
};

// Left carries frame numbers (low 16 bits); they must run on without a gap.
void ExpectContinuous(const std::vector<int>& left, int from)
{
    for (size_t i = 1; i < left.size(); ++i)
        ASSERT_EQ(uint16_t(left[i]), uint16_t(left[i - 1] + 1)) << "at " << from + int(i);
}

} // namespace

TEST_F(DeckEngineChainTest, EffectSlotSwitchedWhilePlaying)
{
    CDeckEngine engine;
    engine.m_options = 13;
    ASSERT_EQ(engine.Open(rig.File("fx.wav", kRate * 6).c_str(), &rig.card1, &media), 1);
    engine.Play();
    Heard before = PlayRaw(engine, 10);
    ExpectContinuous(before.left, 0);
    for (int r : before.right)
        ASSERT_EQ(r, 0) << "frame numbers below 65535 have a zero high word";

    // Switched in while playing: what the feeder writes from now on is marked; what
    // the frame already held plays out unmarked, and the sound never jumps.
    MarkerEffect marker, settings;
    marker.m_reservedC = 0x1111;
    CEffects* lent[] = {&marker};
    engine.SetEffects(1, lent);
    engine.InitEffect(&marker);
    EXPECT_EQ((std::vector<int>{marker.lastInit[0], marker.lastInit[1], marker.lastInit[2]}),
              (std::vector<int>{kRate * 4, 16, 2}));
    Heard on = PlayRaw(engine, 20);
    ExpectContinuous(on.left, 10 * kStep);
    const auto firstMarked = std::find(on.right.begin(), on.right.end(), 0x1111);
    ASSERT_NE(firstMarked, on.right.end());
    EXPECT_LE(firstMarked - on.right.begin(), kRate / 2 + kRate / 5) << "within a frame and a chunk";
    EXPECT_TRUE(std::all_of(firstMarked, on.right.end(), [](int r) { return r == 0x1111; }));
    EXPECT_TRUE(std::all_of(on.right.begin(), firstMarked, [](int r) { return r == 0; }));

    // New settings reach the running effect through the engine, which initialises it again.
    settings.m_reservedC = 0x2222;
    engine.ApplyEffectSettings(&marker, &settings);
    EXPECT_EQ(marker.inits, 2);
    Heard changed = PlayRaw(engine, 20);
    ExpectContinuous(changed.left, 30 * kStep);
    EXPECT_EQ(changed.right.back(), 0x2222);
    const auto firstNew = std::find(changed.right.begin(), changed.right.end(), 0x2222);
    EXPECT_TRUE(std::all_of(changed.right.begin(), firstNew, [](int r) { return r == 0x1111; }));

    // Taken out again: the file's own samples come back.
    engine.SetEffects(0, nullptr);
    Heard off = PlayRaw(engine, 20);
    ExpectContinuous(off.left, 50 * kStep);
    // The last sample heard is the file's own, frame number and all.
    const size_t n = off.left.size();
    const int firstHeard = Decode(int16_t(before.left[0]), int16_t(before.right[0]));
    EXPECT_EQ(Decode(int16_t(off.left[n - 1]), int16_t(off.right[n - 1])), firstHeard + 70 * kStep - 1);
    engine.Close();
}

TEST_F(DeckEngineChainTest, GainAndStereoModeShapeWhatTheDeckPlays)
{
    const std::string path = rig.dir.file("level.wav");
    std::vector<int> samples;
    for (int i = 0; i < kRate * 4; ++i) {
        samples.push_back(1000);
        samples.push_back(-3000);
    }
    pcmwav::Write(path, kRate, 2, 16, samples);

    CDeckEngine engine;
    engine.m_options = 13;
    engine.SetGain(6); // set before opening, as the media does
    ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    EXPECT_EQ(engine.NeedsDsp(), 1);
    engine.Play();
    Heard h = PlayRaw(engine, 4);
    EXPECT_EQ(h.left[100], 1995);
    EXPECT_EQ(h.right[100], -5985);

    // Swapped channels for everything written after the switch.
    engine.SetStereoMode(4);
    h = PlayRaw(engine, 20);
    EXPECT_EQ(h.left.back(), -5985);
    EXPECT_EQ(h.right.back(), 1995);

    // Processing switched off: the file's own samples.
    engine.EnableDsp(0);
    EXPECT_EQ(engine.NeedsDsp(), 0);
    h = PlayRaw(engine, 20);
    EXPECT_EQ(h.left.back(), 1000);
    EXPECT_EQ(h.right.back(), -3000);
    engine.Close();
}

// The renderer's reads end where the range's end point lies in the source,
// whatever its rate and pitch: 300 ms of source are 300 / (1 + p/100) ms of output.
TEST_F(DeckEngineChainTest, OfflineReadsEndAtTheRangeEndForEveryRateAndPitch)
{
    struct Case {
        uint32_t rate;
        double pitch;
    } cases[] = {{22050, 0}, {44100, 0}, {48000, 0}, {22050, 10}, {44100, -8}, {48000, 25}};
    for (const Case& c : cases) {
        CDeckEngine engine;
        engine.SetPitch(c.pitch);
        engine.m_offline = 1;
        engine.m_rangeStart = 100;
        engine.m_rangeEnd = 400;
        const std::string name = "offline" + std::to_string(c.rate) + "_" + std::to_string(int(c.pitch)) + ".wav";
        ASSERT_EQ(engine.Open(rig.File(name, c.rate, c.rate).c_str(), nullptr, &media), 1);
        ASSERT_EQ(engine.m_stream->Start(c.pitch, 0, 0), 1);
        engine.Play();

        constexpr int kBlock = 441;
        std::vector<int16_t> pcm(2 * kBlock);
        int total = 0, first = -1, last = -1;
        while (engine.ReadMixSamples(pcm.data(), kBlock, 0, 0) > 0 && total < kRate * 2) {
            if (first < 0)
                first = Decode(pcm[0], pcm[1]);
            last = Decode(pcm[2 * kBlock - 2], pcm[2 * kBlock - 1]);
            total += kBlock;
        }
        const double expected = 0.3 * kRate / (1.0 + c.pitch / 100.0);
        EXPECT_NEAR(total, expected, kBlock) << c.rate << " Hz, pitch " << c.pitch;
        // What was heard is the range: from its start point to (a block past) its end point.
        const double sourcePerBlock = kBlock * c.rate * (1.0 + c.pitch / 100.0) / kRate;
        EXPECT_NEAR(first, 0.1 * c.rate, 2) << c.rate << " Hz, pitch " << c.pitch;
        EXPECT_NEAR(last, 0.4 * c.rate, sourcePerBlock + 2) << c.rate << " Hz, pitch " << c.pitch;
    }
}

TEST_F(DeckEngineChainTest, OfflineChainWorksOnTheResampledStereo)
{
    // An 8-bit mono file comes out of the resampler as 16-bit stereo; the chain
    // processes that, not the file's own format.
    const std::string path = rig.dir.file("eight.wav");
    pcmwav::Write(path, 22050, 1, 8, std::vector<int>(22050, 160));
    CDeckEngine engine;
    engine.SetGain(6);
    engine.m_offline = 1;
    ASSERT_EQ(engine.Open(path.c_str(), nullptr, &media), 1);
    ASSERT_EQ(engine.m_stream->Start(0.0, 0, 0), 1);
    engine.Play();
    std::vector<int16_t> pcm(2 * 1000);
    ASSERT_EQ(engine.ReadMixSamples(pcm.data(), 1000, 0, 0), 1000);
    const int expected = int(std::trunc((160 - 128) * 128 * std::pow(10.0, 6.0 / 20.0)));
    EXPECT_EQ(pcm[1000], expected);
    EXPECT_EQ(pcm[1001], expected);
}
