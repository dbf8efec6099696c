// Time from Speak to the first sample of the message on the card, for a
// ten-word message: synthesis on the speech worker and the buffer handed to the
// card's mixer. Measured on a manual-clock virtual card (no device latency); a
// Voice action sounds on its time when this stays well under 150 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "audio/SpeechVoice.h"
#include "platform/sound/SoundSystem.h"

namespace {

void BM_SpeakToFirstSample(benchmark::State& state)
{
    setenv("TAVELLO_AUDIO", "virtual", 1);
    SoundSystem::setManualClock(true);
    auto output = SoundSystem::openOutput({}, SoundFormat::pcm(44100, 2, 16), 1);
    CSpeechVoice voice;
    if (!output || !voice.Open("", output.get())) {
        state.SkipWithError("no speech voice");
        return;
    }
    const std::string message = "The song is Alpha from author Beta, played tonight on the floor.";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        voice.Speak(message, 1);
        while (!voice.IsSounding())
            std::this_thread::yield();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        voice.Stop();
    }
    voice.Close();
    output.reset();
    SoundSystem::setManualClock(false);
}

BENCHMARK(BM_SpeakToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
