// Feeder-pass cost of one deck's processing chain. Each iteration runs one second
// of stereo 44.1 kHz audio through the chain in feeder chunks (four 50 ms
// intervals), under the engine lock as the feeder does. "audio_s" is seconds of
// audio processed per second of wall time; sixteen decks fit in a quarter of a
// core when it is at least 64 ("decks_per_quarter_core" = audio_s / 4).
#include "audio/Effects.h"
#include "audio/EqBank.h"
#include "audio/FilterDesign.h"
#include "audio/ProcessingChain.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = kRate * 200 / 1000;

std::vector<int16_t> StereoNoise(int frames)
{
    std::vector<int16_t> pcm(2 * size_t(frames));
    uint32_t seed = 7;
    for (auto& s : pcm) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(int32_t(seed >> 16) / 4);
    }
    return pcm;
}

// Stands in for a delay effect (the effect kinds come with their own work): a
// per-channel delay line with feedback and a wet/dry mix, which is the shape of
// the per-sample work of the echo, flanger and chorus.
class DelayLineStandIn : public CEffects {
public:
    explicit DelayLineStandIn(int delayFrames) : m_line(2 * size_t(delayFrames), 0.0) {}
    int Init(int, int, int channels) override
    {
        m_channels = channels;
        m_initialised = 1;
        m_enabled = 1;
        return 1;
    }
    void Process(int16_t* samples, unsigned count) override
    {
        if (!IsActive())
            return;
        const double wet = 0.4, dry = 0.6, feedback = 0.35;
        for (unsigned i = 0; i + 1 < count; i += 2) {
            for (int c = 0; c < 2; ++c) {
                double& slot = m_line[m_at + c];
                const double in = samples[i + c];
                const double out = in * dry + slot * wet;
                slot = in + slot * feedback;
                samples[i + c] = static_cast<int16_t>(ClampSample(out));
            }
            m_at += 2;
            if (m_at >= m_line.size())
                m_at = 0;
        }
    }

private:
    std::vector<double> m_line;
    size_t m_at = 0;
};

struct Deck {
    std::recursive_mutex lock;
    CProcessingChain chain{lock};
    CFilterDesign kill, bands[3];
    DelayLineStandIn e1{kRate * 300 / 1000}, e2{kRate * 17 / 1000}, e3{kRate * 45 / 1000};

    explicit Deck(bool tenBand)
    {
        // The document's default designs: bass kill high pass at 200 Hz, the three bands.
        kill.Set(0x1442, 2, 200, 0, 0, 0);
        kill.Design();
        const double corners[3][2] = {{20, 500}, {200, 5000}, {2000, 20000}};
        for (int b = 0; b < 3; ++b) {
            bands[b].Set(0x1482, 2, corners[b][0], corners[b][1], 0, 0);
            bands[b].Design();
        }
        chain.SetFormat(16, 2, kRate * 4);
        chain.SetGain(3);
        chain.SetKills(1, &kill, 0, nullptr, 0, nullptr);
        chain.SetEqualizer(1, 30, &bands[0], -20, &bands[1], 40, &bands[2]);
        CEffects* effects[] = {&e1, &e2, &e3};
        for (CEffects* e : effects)
            chain.InitEffect(e);
        chain.SetEffects(3, effects);
        if (tenBand) {
            SetupEqualizerBands();
            chain.EnableEqualizerBank(1);
            for (int i = 0; i < CProcessingChain::kBankSections; ++i)
                chain.SetBankGain(i, (i % 5) * 20 - 40);
        }
    }
};

void RunDeck(benchmark::State& state, bool tenBand)
{
    Deck deck(tenBand);
    const std::vector<int16_t> source = StereoNoise(kRate);
    std::vector<int16_t> pcm(source.size());
    for (auto _ : state) {
        pcm = source;
        for (int at = 0; at < kRate; at += kChunkFrames) {
            const int frames = std::min(kChunkFrames, kRate - at);
            std::lock_guard<std::recursive_mutex> pass(deck.lock);
            if (deck.chain.IsRunning())
                deck.chain.ProcessBlock(pcm.data() + 2 * at, unsigned(frames) * 4);
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["audio_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["decks_per_quarter_core"] =
        benchmark::Counter(0.25, benchmark::Counter::kIsIterationInvariantRate);
}

// Gain, bass kill, three-band equaliser and three effects.
void BM_DeckChainFull(benchmark::State& state) { RunDeck(state, false); }
BENCHMARK(BM_DeckChainFull)->Unit(benchmark::kMillisecond);

// The same with the ten-band graphic equaliser switched on.
void BM_DeckChainFullWithTenBand(benchmark::State& state) { RunDeck(state, true); }
BENCHMARK(BM_DeckChainFullWithTenBand)->Unit(benchmark::kMillisecond);

// A deck that needs nothing: the feeder skips the chain.
void BM_DeckChainIdle(benchmark::State& state)
{
    std::recursive_mutex lock;
    CProcessingChain chain(lock);
    chain.SetFormat(16, 2, kRate * 4);
    chain.UpdateNeeded();
    std::vector<int16_t> pcm = StereoNoise(kRate);
    for (auto _ : state) {
        for (int at = 0; at < kRate; at += kChunkFrames) {
            std::lock_guard<std::recursive_mutex> pass(lock);
            if (chain.IsRunning())
                chain.ProcessBlock(pcm.data() + 2 * at, unsigned(kChunkFrames) * 4);
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["audio_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DeckChainIdle)->Unit(benchmark::kMicrosecond);

} // namespace
