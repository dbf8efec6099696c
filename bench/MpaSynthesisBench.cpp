/*
 * Times the synthesis of one second of interleaved stereo from random subband values. Two
 * synthesis objects, one per channel, are set up once outside the timed loop and keep their state
 * across iterations. Each slot hands 32 values to the left object, then 32 to the right. Three
 * thin wrappers choose the reduction and the equaliser.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "mpegaudio/MpaSynthesis.h"

namespace {

// One second of stereo audio at 44100 Hz: 1378 slots of 32 samples per channel, interleaved.
constexpr int kSlotsPerSecond = 44100 / 32;

void SynthesiseOneSecond(benchmark::State& state, int reduction, bool equaliser)
{
    MpaSynthesis* left = MpaSynthesisCreate();
    MpaSynthesis* right = MpaSynthesisCreate();
    if (equaliser) {
        int8_t bytes[32];
        // Gains climb from -64 at k = 0 to 60 at k = 31, so they fit int8_t.
        for (int k = 0; k < 32; ++k)
            bytes[k] = int8_t(k * 4 - 64);
        MpaSynthesisSetGains(left, bytes);
        MpaSynthesisSetGains(right, bytes);
    }
    left->reduction = right->reduction = reduction;
    // The fixed seed gives every variant the same input.
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> dist(-0.05f, 0.05f);
    std::vector<float> subbands(64 * 64);
    for (float& x : subbands)
        x = dist(rng);
    std::vector<int16_t> pcm(2 * 32 * kSlotsPerSecond);
    float input[2][32];
    for (auto _ : state) {
        // Set once per iteration, not per slot: the slot calls must move output forward
        // themselves. Right starts one sample later, and stride 2 interleaves the two.
        left->output = pcm.data();
        left->stride = 2;
        right->output = pcm.data() + 1;
        right->stride = 2;
        for (int slot = 0; slot < kSlotsPerSecond; ++slot) {
            // The table holds 64 rows of 32 left and 32 right values; slot 64 reuses row 0.
            const float* src = &subbands[(slot % 64) * 64];
            // Copying keeps the table unchanged whatever synthesis does to its input.
            std::memcpy(input[0], src, sizeof(input[0]));
            std::memcpy(input[1], src + 32, sizeof(input[1]));
            left->input = input[0];
            right->input = input[1];
            MpaSynthesizeSlot(left);
            MpaSynthesizeSlot(right);
        }
        benchmark::DoNotOptimize(pcm.data());
        benchmark::ClobberMemory();
    }
    // Items are seconds of audio: the report's rate reads as times faster than real time.
    state.SetItemsProcessed(state.iterations());
    MpaSynthesisFree(left);
    MpaSynthesisFree(right);
}

void BM_MpaSynthesisStereo44k(benchmark::State& state) { SynthesiseOneSecond(state, 0, false); }
void BM_MpaSynthesisStereo44kEqualiser(benchmark::State& state) { SynthesiseOneSecond(state, 0, true); }
void BM_MpaSynthesisStereo44kHalfRate(benchmark::State& state) { SynthesiseOneSecond(state, 1, false); }

} // namespace

// Each iteration synthesises one second of stereo 44.1 kHz audio.
BENCHMARK(BM_MpaSynthesisStereo44k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MpaSynthesisStereo44kEqualiser)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MpaSynthesisStereo44kHalfRate)->Unit(benchmark::kMicrosecond);
