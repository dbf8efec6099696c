// Feeder-pass cost of one deck's processing chain. Each iteration runs one second
// of stereo 44.1 kHz audio through the chain in feeder chunks (four 50 ms
// intervals), under the engine lock as the feeder does. "audio_s" is seconds of
// audio processed per second of wall time; "core_share_16_decks" is the share of
// one core sixteen such decks take (goal: under 0.4 with reverb, phaser and swept filter).
#include "audio/EqBank.h"
#include "audio/FXFilter.h"
#include "audio/FilterDesign.h"
#include "audio/Phasing.h"
#include "audio/ProcessingChain.h"
#include "audio/Reverb.h"

#include "EffectBenchRig.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = kRate * 200 / 1000;

struct Deck {
    std::recursive_mutex lock;
    CProcessingChain chain{lock};
    benchrig::DeskDesigns designs;
    CFilterDesign& kill = designs.kill;
    CFilterDesign* bands = designs.bands;
    benchrig::Owner owner;
    // Three slot effects with long lines and filter memories.
    CReverb e1;
    CPhasing e2;
    CFXFilter e3;

    explicit Deck(bool tenBand)
    {
        chain.SetFormat(16, 2, kRate * 4);
        chain.SetGain(3);
        chain.SetKills(1, &kill, 0, nullptr, 0, nullptr);
        chain.SetEqualizer(1, 30, &bands[0], -20, &bands[1], 40, &bands[2]);
        CEffects* effects[] = {&e1, &e2, &e3};
        for (CEffects* e : effects) {
            e->m_owner = &owner;
            e->m_enabled = 1;
            chain.InitEffect(e);
        }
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
    const std::vector<int16_t> source = benchrig::StereoNoise(kRate, 7u);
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
    // Share of one core that sixteen such decks take in real time.
    state.counters["core_share_16_decks"] = benchmark::Counter(
        1.0 / 16, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Gain, bass kill, three-band equaliser and the reverb, phaser and swept filter.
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
    std::vector<int16_t> pcm = benchrig::StereoNoise(kRate, 7u);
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
