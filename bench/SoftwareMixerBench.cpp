// Cost of the software mixer: 16 stereo 44.1 kHz buffers into one 44.1 kHz
// stereo device, one second of audio per iteration, in 512-frame callbacks.
// "audio_x_realtime" is seconds of audio mixed per second of CPU: 100 or more
// means under 1 % of one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/sound/SoftwareMixer.h"

namespace {

void mixSixteenDecks(benchmark::State& state, uint32_t frequency)
{
    const SoundFormat format = SoundFormat::pcm(44100, 2, 16);
    SoftwareMixer mixer(format);
    std::vector<std::unique_ptr<SoundBuffer>> decks;
    for (int d = 0; d < 16; ++d) {
        auto b = mixer.createBuffer(format, 44100 / 2 * 4); // a 500 ms frame, as the decks use
        void* p;
        uint32_t n;
        b->lock(0, b->size(), &p, &n, nullptr, nullptr);
        auto* s = static_cast<int16_t*>(p);
        for (uint32_t i = 0; i < n / 2; ++i)
            s[i] = static_cast<int16_t>(8000 * std::sin(0.01 * i * (d + 1)));
        b->setVolume(-600 - 50 * d);
        b->setPan(-8000 + 1000 * d);
        if (frequency)
            b->setFrequency(frequency);
        b->play();
        decks.push_back(std::move(b));
    }
    std::vector<int16_t> out(2 * SoftwareMixer::kBlockFrames);
    for (auto _ : state) {
        for (uint32_t done = 0; done < 44100; done += SoftwareMixer::kBlockFrames)
            mixer.mix(out.data(), SoftwareMixer::kBlockFrames);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_x_realtime"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}

void BM_MixSixteenDecks(benchmark::State& state) { mixSixteenDecks(state, 0); }
// Every deck pitched up 6 %: the interpolating path.
void BM_MixSixteenPitchedDecks(benchmark::State& state) { mixSixteenDecks(state, 46746); }

BENCHMARK(BM_MixSixteenDecks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixSixteenPitchedDecks)->Unit(benchmark::kMillisecond);

} // namespace
