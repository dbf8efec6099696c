// Cost of each built-in effect on stereo 44.1 kHz audio, run through a deck's
// processing chain in feeder-sized blocks (the chain flushes denormals as it does
// on the feeder). "ms_per_audio_s" is the wall time for one second of audio; the
// goal is under 5 ms. The Tail benchmarks play one second of noise and then a
// minute of silence, where a decaying tail would crawl through denormals.
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "audio/ProcessingChain.h"

#include "EffectBenchRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = kRate / 20; // one 50 ms feeder pass

struct Rig {
    benchrig::Owner owner;
    std::recursive_mutex lock;
    CProcessingChain chain{lock};
    std::unique_ptr<CEffects> effect;

    explicit Rig(int type) : effect(CreateEffect(type))
    {
        effect->m_owner = &owner;
        effect->m_enabled = 1;
        chain.SetFormat(16, 2, kRate * 4);
        chain.InitEffect(effect.get());
        CEffects* lent = effect.get();
        chain.SetEffects(1, &lent);
    }
    void Run(int16_t* pcm, int frames)
    {
        for (int at = 0; at < frames; at += kChunkFrames) {
            const int n = std::min(kChunkFrames, frames - at);
            std::lock_guard<std::recursive_mutex> pass(lock);
            chain.ProcessBlock(pcm + 2 * size_t(at), unsigned(n) * 4);
        }
    }
};

void BM_Effect(benchmark::State& state)
{
    Rig rig(int(state.range(0)));
    const std::vector<int16_t> source = benchrig::StereoNoise(kRate, 3u);
    std::vector<int16_t> pcm(source.size());
    for (auto _ : state) {
        pcm = source;
        rig.Run(pcm.data(), kRate);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["ms_per_audio_s"] =
        benchmark::Counter(1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A burst, then a minute of silence: the cost per second of the whole.
void BM_EffectTail(benchmark::State& state)
{
    Rig rig(int(state.range(0)));
    const std::vector<int16_t> burst = benchrig::StereoNoise(kRate, 3u);
    std::vector<int16_t> pcm(burst.size());
    for (auto _ : state) {
        pcm = burst;
        rig.Run(pcm.data(), kRate);
        for (int s = 0; s < 60; ++s) {
            std::fill(pcm.begin(), pcm.end(), int16_t(0));
            rig.Run(pcm.data(), kRate);
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["ms_per_audio_s"] =
        benchmark::Counter(61e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void EffectTypes(benchmark::internal::Benchmark* b)
{
    for (int type : {CEffects::typeEcho, CEffects::typeFlanging, CEffects::typeChorus, CEffects::typeModulation,
                     CEffects::typePhasing, CEffects::typeFilter, CEffects::typeReverb})
        b->Arg(type);
}

BENCHMARK(BM_Effect)->Apply(EffectTypes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectTail)->Apply(EffectTypes)->Unit(benchmark::kMillisecond);

} // namespace
