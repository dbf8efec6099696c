// The plug-in host: its cost beyond the plug-in on stereo 44.1 kHz audio (goal
// under 1 ms per second of audio), the scan of the system's plug-ins and the
// loading of the list file. "ms_per_audio_s" is wall time for one second of audio.
#include "audio/DxEffects.h"
#include "audio/DxPluginList.h"
#include "audio/EffectFactory.h"
#include "platform/media/LadspaEffectInstance.h"
#include "platform/media/LadspaPlugin.h"

#include "EffectBenchRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = kRate / 20;  // one feeder pass

void Report(benchmark::State& state) {
    state.counters["ms_per_audio_s"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The stereo amplifier through the whole host: 16-bit in and out, controls copied per run.
void BM_HostedStereoAmp(benchmark::State& state) {
    benchrig::Owner owner;
    std::unique_ptr<CEffects> effect(CreateEffect(CEffects::typeDx1));
    effect->SetParamValue(2, "Stereo Amplifier");
    effect->m_owner = &owner;
    effect->m_enabled = 1;
    GetDxPluginList().Enumerate();  // a deck hosts only what a scan passed
    GetDxPluginList().WaitForScan();
    if (effect->Init(kRate * 4, 16, 2) != 1) {
        state.SkipWithError("Stereo Amplifier not found (ladspa-sdk)");
        return;
    }
    std::vector<int16_t> pcm(kRate * 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
    for (auto _ : state) {
        for (int at = 0; at < kRate; at += kBlockFrames)
            effect->Process(pcm.data() + at * 2, static_cast<unsigned>(kBlockFrames * 2));
        benchmark::DoNotOptimize(pcm.data());
    }
    Report(state);
}
BENCHMARK(BM_HostedStereoAmp)->Unit(benchmark::kMillisecond);

// The same plug-in called directly on float buffers in the host's chunk size: the
// plug-in's own share of the hosted figure.
void BM_BareStereoAmp(benchmark::State& state) {
    std::vector<std::shared_ptr<const LadspaPlugin>> all = LadspaPlugin::LoadAll("/usr/lib/ladspa/amp.so", nullptr);
    std::shared_ptr<const LadspaPlugin> amp;
    for (auto& p : all)
        if (p->UniqueId() == 1049) amp = p;
    if (!amp) {
        state.SkipWithError("Stereo Amplifier not found (ladspa-sdk)");
        return;
    }
    const LADSPA_Descriptor* d = amp->Descriptor();
    LADSPA_Handle h = d->instantiate(d, kRate);
    float gain = 1.0f;
    constexpr unsigned kChunk = LadspaEffectInstance::kChunkFrames;
    std::vector<float> in[2] = {std::vector<float>(kChunk, 0.25f), std::vector<float>(kChunk, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(kChunk), std::vector<float>(kChunk)};
    d->connect_port(h, amp->Controls()[0].port, &gain);
    for (int c = 0; c < 2; ++c) {
        d->connect_port(h, amp->AudioInputs()[c], in[c].data());
        d->connect_port(h, amp->AudioOutputs()[c], out[c].data());
    }
    if (d->activate) d->activate(h);
    for (auto _ : state) {
        for (int at = 0; at < kRate; at += static_cast<int>(kChunk))
            d->run(h, std::min<unsigned long>(kChunk, static_cast<unsigned long>(kRate - at)));
        benchmark::DoNotOptimize(out[0].data());
    }
    if (d->deactivate) d->deactivate(h);
    d->cleanup(h);
    Report(state);
}
BENCHMARK(BM_BareStereoAmp)->Unit(benchmark::kMillisecond);

// Scanning the system's plug-in folders: each library listed, and each plug-in
// hosted as a deck hosts it, in scanner processes.
void BM_ScanSystemPlugins(benchmark::State& state) {
    CDxPluginList list;
    for (auto _ : state) {
        list.EnumerateAgain();  // every library tried, none taken from a kept verdict
        list.WaitForScan();
        state.counters["plugins"] = static_cast<double>(list.GetEntries().size());
    }
}
BENCHMARK(BM_ScanSystemPlugins)->Unit(benchmark::kMillisecond)->Iterations(2);

// Loading the list file of the system's plug-ins.
void BM_LoadListFile(benchmark::State& state) {
    CDxPluginList scanned;
    scanned.Enumerate();
    scanned.WaitForScan();
    const std::string path = (std::filesystem::temp_directory_path() / "tavello-bench-tldxlist.dat").string();
    if (!scanned.Save(path)) {
        state.SkipWithError("no plug-ins to save");
        return;
    }
    for (auto _ : state) {
        CDxPluginList list;
        list.Load(path);
        benchmark::DoNotOptimize(list.GetEntries().size());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadListFile)->Unit(benchmark::kMicrosecond);

}  // namespace
