// The processing chain inside a playing deck and offline reads through it.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"
#include "PcmWavFile.h"

#include "audio/EqBank.h"
#include "audio/Effects.h"
#include "audio/FilterDesign.h"
#include "audio/PcmStream.h"

#include <cmath>
#include <functional>

using namespace deckrig;

namespace {

constexpr int kRate = 44100;
constexpr int kStep = 2205; // one 50 ms feeder interval of frames

// Writes its marker into every right-hand sample; the marker travels with the settings.
class MarkerEffect : public CEffects {
public:
    MarkerEffect() { m_enabled = 1; }
    void Process(int16_t* samples, unsigned count) override
    {
        if (!m_enabled)
            return;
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

// Every chain move is heard within one mix block of the card, whatever the frame
// length: the frame ahead of the cursor is processed again. Each move runs twice,
// with and without it, and the two recordings part within a block of the move.
// Moves that leave the left channel alone keep its frame numbers running without
// a gap or a repeat, on the pre-listen card too.
TEST_F(DeckEngineChainTest, EveryChainMoveIsHeardWithinOneMixBlock)
{
    constexpr int kMixBlock = 512; // the software mixer's block
    constexpr int kFeed = 882;     // 20 ms between feeder passes
    constexpr int kBefore = 50;    // passes before the move
    constexpr int kAfter = 120;    // and after it
    CFilterDesign* design = &g_EqualizerBands[2];
    CFilterDesign highPass; // a kill section whose effect shows at once
    highPass.m_flags = CFilterDesign::optHighPass;
    highPass.m_gain = 4.0;
    highPass.m_y[0] = -0.25;
    highPass.m_y[1] = 0.5;
    struct Move {
        const char* name;
        std::function<void(CDeckEngine&, MarkerEffect&)> before; // set up before playing
        std::function<void(CDeckEngine&, MarkerEffect&, MarkerEffect&)> move;
        bool leftKept;
    };
    auto lend = [](CDeckEngine& e, MarkerEffect& m) {
        CEffects* lent[] = {&m};
        e.SetEffects(1, lent);
        e.InitEffect(&m);
    };
    const std::vector<Move> moves = {
        {"effect in", nullptr, [&](CDeckEngine& e, MarkerEffect& m, MarkerEffect&) { lend(e, m); }, true},
        {"effect settings", lend,
         [](CDeckEngine& e, MarkerEffect& m, MarkerEffect& s) { e.ApplyEffectSettings(&m, &s); }, true},
        {"effect switched off", lend,
         [](CDeckEngine& e, MarkerEffect& m, MarkerEffect&) {
             m.m_enabled = 0;
             e.RefreshAhead();
         },
         true},
        {"effect out", lend, [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) { e.SetEffects(0, nullptr); }, true},
        {"gain", nullptr, [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) { e.SetGain(-6); }, false},
        {"kill", nullptr,
         [&](CDeckEngine& e, MarkerEffect&, MarkerEffect&) {
             e.SetKills(1, &highPass, 0, nullptr, 0, nullptr);
         },
         false},
        {"bass", [&](CDeckEngine& e, MarkerEffect&) { e.SetEqualizer(0, 0, design, 0, design, 0, design); },
         [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) { e.SetBassGain(60); }, false},
        {"direct", [](CDeckEngine& e, MarkerEffect&) { e.SetGain(-6); },
         [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) { e.EnableDsp(0); }, false},
        {"voice", nullptr, [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) { e.SetStereoMode(4); }, false},
        {"equaliser bar", nullptr,
         [](CDeckEngine& e, MarkerEffect&, MarkerEffect&) {
             e.EnableEqualizerBank(1);
             e.SetBankGain(2, 90);
         },
         false},
    };
    struct Frame {
        int openMs;
        int resizedMs; // 0: kept
        const char* name;
    } frames[] = {{100, 0, "100 ms"},
                  {500, 0, "500 ms"},
                  {2000, 0, "2000 ms"},
                  {500, 8000, "16 beats at 120 BPM"},
                  {2000, 500, "shrunk, its rest queued"}};
    const std::string path = rig.File("moves.wav", kRate * 8);

    struct Run {
        Heard main, prelisten;
    };
    auto run = [&](const Frame& f, const Move& m, bool moved) {
        CDeckEngine::SetDefaultTiming(f.openMs, 50);
        CDeckEngine engine;
        engine.m_options = 13;
        MarkerEffect marker, settings;
        marker.m_reservedC = 0x1111;
        settings.m_reservedC = 0x2222;
        if (m.before)
            m.before(engine, marker);
        EXPECT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
        EXPECT_EQ(engine.SetMonitorOutput(&rig.card2, 1), 1);
        engine.Play();
        Run r;
        std::vector<int16_t> a(kFeed * 2), b(kFeed * 2);
        for (int i = 0; i < kBefore + kAfter; ++i) {
            if (i == 10 && f.resizedMs) {
                EXPECT_EQ(engine.SetFrameLength(f.resizedMs), 1);
            }
            if (i == kBefore && moved)
                m.move(engine, marker, settings);
            Rig::Out(rig.card1)->advance(kFeed, a.data());
            Rig::Out(rig.card2)->advance(kFeed, b.data());
            for (int k = 0; k < kFeed; ++k) {
                r.main.left.push_back(a[2 * k]);
                r.main.right.push_back(a[2 * k + 1]);
                r.prelisten.left.push_back(b[2 * k]);
                r.prelisten.right.push_back(b[2 * k + 1]);
            }
            engine.GetFeederThread().Step();
        }
        engine.Close();
        return r;
    };

    const size_t at = size_t(kBefore) * kFeed;
    for (const Frame& f : frames) {
        for (const Move& m : moves) {
            SCOPED_TRACE(std::string(f.name) + ", " + m.name);
            const Run without = run(f, m, false);
            const Run with = run(f, m, true);
            for (Heard Run::*card : {&Run::main, &Run::prelisten}) {
                const Heard& h0 = without.*card;
                const Heard& h1 = with.*card;
                ASSERT_EQ(h0.left.size(), h1.left.size());
                size_t onset = at;
                while (onset < h1.left.size() && h1.left[onset] == h0.left[onset] && h1.right[onset] == h0.right[onset])
                    ++onset;
                EXPECT_TRUE(std::equal(h0.left.begin(), h0.left.begin() + at, h1.left.begin()));
                EXPECT_LE(onset - at, size_t(kMixBlock)) << "heard " << onset - at << " frames after the move";
                // Still heard at the end, after the frame and any queued sound played out.
                const size_t end = h1.left.size();
                EXPECT_TRUE(h1.left[end - 1] != h0.left[end - 1] || h1.right[end - 1] != h0.right[end - 1]);
                if (m.leftKept)
                    ExpectContinuous(h1.left, 0);
            }
        }
    }
    CDeckEngine::SetDefaultTiming(500, 50);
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

TEST_F(DeckEngineChainTest, OfflineChainWorksOnTheDecodedSoundAsLive)
{
    // An 8-bit mono file at 22050 Hz: the chain meets it in its own format, before
    // the resampler widens it, offline as live, so the render sounds as the deck.
    const std::string path = rig.dir.file("eight.wav");
    pcmwav::Write(path, 22050, 1, 8, std::vector<int>(22050, 160));
    std::vector<int> heard;
    for (int offline : {0, 1}) {
        CDeckEngine engine;
        engine.SetGain(6);
        engine.m_offline = offline;
        ASSERT_EQ(engine.Open(path.c_str(), offline ? nullptr : &rig.card1, &media), 1);
        if (offline) {
            ASSERT_EQ(engine.m_stream->Start(0.0, 0, 0), 1);
            engine.Play();
            std::vector<int16_t> pcm(2 * 1000);
            ASSERT_EQ(engine.ReadMixSamples(pcm.data(), 1000, 0, 0), 1000);
            heard.push_back(pcm[1000]);
            heard.push_back(pcm[1001]);
        } else {
            engine.Play();
            const Heard h = PlayRaw(engine, 4);
            heard.push_back(h.left[2000]);
            heard.push_back(h.right[2000]);
        }
    }
    // Gained as a byte, then widened (the card by 256, the render's resampler by
    // 128): not the widened sample gained.
    const int gained = int(std::trunc((160 - 128) * std::pow(10.0, 6.0 / 20.0)));
    ASSERT_NE(gained * 128, int(std::trunc((160 - 128) * 128 * std::pow(10.0, 6.0 / 20.0))));
    EXPECT_EQ(heard, (std::vector<int>{gained * 256, gained * 256, gained * 128, gained * 128}));
}
