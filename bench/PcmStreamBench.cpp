// Offline resampling cost: how long the resampler takes for one second of source audio.
#include "audio/PcmStream.h"
#include "tests/audio/MemoryPcmStream.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Seconds of noise in the stream's format.
std::vector<uint8_t> NoiseBytes(uint32_t rate, uint16_t channels, uint16_t bits, int seconds)
{
    std::vector<uint8_t> data(size_t(rate) * channels * (bits / 8) * seconds);
    uint32_t x = 12345;
    for (auto& b : data) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 16);
    }
    return data;
}

void Resample(benchmark::State& state, uint32_t rate, uint16_t channels, uint16_t bits, double pitch, int gain, int pan)
{
    constexpr int kSeconds = 60;
    MemoryPcmStream stream(rate, channels, bits, NoiseBytes(rate, channels, bits, kSeconds));
    std::vector<int16_t> out(44 * 2 * 1000);
    for (auto _ : state) {
        stream.Seek(0);
        stream.ResetResampler();
        if (!stream.Start(pitch, 0, 0)) {
            state.SkipWithError("rate refused");
            return;
        }
        int64_t frames = 0;
        int n;
        // 44 frames per call, as the mix renderer asks for them.
        while ((n = stream.ReadStereo(out.data(), 44, gain, pan)) > 0)
            frames += n;
        benchmark::DoNotOptimize(frames);
        benchmark::ClobberMemory();
    }
    // Seconds of source audio handled per second of CPU; its inverse is the cost per second.
    state.counters["audio_s_per_s"] = benchmark::Counter(double(kSeconds), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(Resample, stereo16_48k_unity, 48000, 2, 16, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, stereo16_48k_pitch8_gain_pan, 48000, 2, 16, 8.0, -30, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, stereo16_44k_unity, 44100, 2, 16, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, mono8_22k_unity, 22050, 1, 8, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
