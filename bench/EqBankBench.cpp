// Cost of the equalisers on stereo 44.1 kHz audio. "audio_s" is seconds of audio
// processed per second of wall time; its inverse is the cost per second of audio.
#include "audio/EqBank.h"
#include "audio/FilterDesign.h"
#include "audio/IirFilter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The fixed seed makes each run filter the same samples. The 32-bit product wraps by design, and
// the upper 16 bits become the sample, so the noise spans the full int16 range and the boosted
// sums can exceed it.
std::vector<int16_t> StereoNoise(int frames) {
    std::vector<int16_t> pcm(2 * frames);
    uint32_t seed = 1;
    for (auto& s : pcm) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(seed >> 16);
    }
    return pcm;
}

// Brings a sum back into int16 range before the cast, because converting an out-of-range double to
// int16_t is undefined. A sum of 40000 becomes 32767.
double Limit(double a) { return a > 32767.0 ? 32767.0 : (a < -32768.0 ? -32768.0 : a); }

// Three-band equaliser of a deck: per channel the sum of three four-pole band passes.
void BM_ThreeBandEqualiserStereo(benchmark::State& state) {
    CFilterDesign bands[3];
    bands[0].Set(0x1482, 2, 20, 500, 0, 0);
    bands[1].Set(0x1482, 2, 200, 5000, 0, 0);
    bands[2].Set(0x1482, 2, 2000, 20000, 0, 0);
    // Each band needs a separate filter for each channel, since a filter carries state from sample
    // to sample. Index 2 * band + side puts the third band's right channel at 5.
    CIirFilter sections[6];
    for (int i = 0; i < 3; ++i) {
        bands[i].Design();
        for (int side = 0; side < 2; ++side) {
            CIirFilter& f = sections[2 * i + side];
            f.Reset();
            f.SetDesign(&bands[i]);
            // The three bands get -30, 0 and 30, so one is lowered, one left level and one raised.
            f.SetGainDb(30 * (i - 1));
        }
    }
    const int frames = 44100;
    std::vector<int16_t> source = StereoNoise(frames), pcm(source.size());
    for (auto _ : state) {
        // The loop below filters in place, so each iteration starts from a fresh copy; otherwise
        // it would filter its own earlier output. The copy is part of the timed work, while filter
        // state carries over between iterations.
        pcm = source;
        for (int n = 0; n < frames; ++n) {
            for (int side = 0; side < 2; ++side) {
                const double s = pcm[2 * n + side];
                double a = sections[side].StepBandPass4(s) + sections[2 + side].StepBandPass4(s) +
                           sections[4 + side].StepBandPass4(s);
                pcm[2 * n + side] = static_cast<int16_t>(Limit(a));
            }
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    // One iteration handles 44100 frames, which is one second of audio. The library multiplies by
    // the iteration count and divides by time, so 20 ms per iteration reports 50.
    state.counters["audio_s"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ThreeBandEqualiserStereo)->Unit(benchmark::kMillisecond);

// Ten-band graphic equaliser bank over 60 s of stereo audio.
void BM_TenBandBankStereo(benchmark::State& state) {
    // Must come first, since the loop below hands out pointers into the global band table.
    SetupEqualizerBands();
    CIirFilter bank[20];
    for (int i = 0; i < 20; ++i) {
        bank[i].Reset();
        bank[i].ResetTo(&g_EqualizerBands[i % 10]);
        bank[i].SetDesign(&g_EqualizerBands[i % 10]);
        // Filters 0 to 9 serve the left channel and 10 to 19 the right, with gains from -100 to 80
        // in steps of 20. Filter 13 is the right channel's band 3, at -40.
        bank[i].SetGainDb(((i % 10) - 5) * 20);
    }
    const int frames = 44100;
    std::vector<int16_t> source = StereoNoise(frames), pcm(source.size());
    for (auto _ : state) {
        // Replays one second of noise 60 times instead of holding a minute of samples, which is
        // why the counter below uses 60.0.
        for (int second = 0; second < 60; ++second) {
            pcm = source;
            for (int n = 0; n < frames; ++n) {
                for (int side = 0; side < 2; ++side) {
                    const double s = pcm[2 * n + side];
                    double a = 0.0;
                    for (int b = 0; b < 10; ++b) a += bank[side * 10 + b].StepBandPass(s);
                    pcm[2 * n + side] = static_cast<int16_t>(Limit(a));
                }
            }
            benchmark::DoNotOptimize(pcm.data());
        }
    }
    state.counters["audio_s"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TenBandBankStereo)->Unit(benchmark::kMillisecond);

}  // namespace
