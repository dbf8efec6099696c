// Cost of the deck engine's feeder: one pass (50 ms of stereo 44.1 kHz audio read
// from a WAV file into the frame), and the CPU share of 16 decks playing at once
// with their timed feeder threads (the processing chain not yet in the path).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/DeckEngine.h"
#include "audio/FeederThread.h"
#include "audio/SoundCard.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"

namespace {

struct BenchFiles {
    std::string dir;
    std::string wav;
    BenchFiles()
    {
        char tmpl[] = "/tmp/tavello-deckbench-XXXXXX";
        dir = mkdtemp(tmpl);
        wav = dir + "/ten-seconds.wav";
        const uint32_t frames = 441000, data = frames * 4;
        std::vector<uint8_t> b;
        auto put = [&](uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                b.push_back(uint8_t(v >> (8 * i)));
        };
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        put(36 + data, 4);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put(16, 4), put(1, 2), put(2, 2), put(44100, 4), put(176400, 4), put(4, 2), put(16, 2);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put(data, 4);
        for (uint32_t i = 0; i < frames * 2; ++i)
            put(uint32_t(int16_t((i * 37) & 0x7FFF)), 2);
        FILE* f = std::fopen(wav.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
    }
    ~BenchFiles()
    {
        std::remove(wav.c_str());
        std::remove(dir.c_str());
    }
};

const BenchFiles& Files()
{
    static BenchFiles files;
    return files;
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "tavello_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct VirtualRig {
    QObject window;
    CSoundCard card{0};
    VirtualRig()
    {
        EnsureApplication();
        setenv("TAVELLO_AUDIO", "virtual", 1);
        SoundSystem::setManualClock(true);
        card.Open(&window, -1, 44100, 2, 0);
    }
    VirtualOutput* Out() { return static_cast<VirtualOutput*>(card.GetSoundOutput()); }
};

// One feeder pass after 50 ms of play: reads and writes 8820 bytes.
void BM_DeckFeederPass(benchmark::State& state)
{
    CFeederThread::SetManualPacing(true);
    VirtualRig rig;
    CDeckEngine engine;
    engine.m_options = 13;
    if (!engine.Open(Files().wav.c_str(), &rig.card, nullptr)) {
        state.SkipWithError("open failed");
        return;
    }
    engine.m_loop = 1;
    engine.Play();
    for (auto _ : state) {
        rig.Out()->advance(2205);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine.FeederStep());
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 8820);
    engine.Close();
    CFeederThread::SetManualPacing(false);
}
BENCHMARK(BM_DeckFeederPass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Sixteen decks with their own timed feeder threads for one second of real
// time; this thread plays the card in 10 ms steps. "feeders_pct" is the CPU the
// feeder threads took as a share of one core; "mixer_pct" the card's mixing.
void BM_SixteenDecksCpuShare(benchmark::State& state)
{
    CFeederThread::SetManualPacing(false);
    VirtualRig rig;
    std::vector<std::unique_ptr<CDeckEngine>> decks;
    for (int d = 0; d < 16; ++d) {
        auto e = std::make_unique<CDeckEngine>();
        e->m_options = 13;
        if (!e->Open(Files().wav.c_str(), &rig.card, nullptr)) {
            state.SkipWithError("open failed");
            return;
        }
        e->m_loop = 1;
        e->SetVolume(-1200);
        e->Play();
        decks.push_back(std::move(e));
    }
    double feeders = 0, mixer = 0, wall = 0;
    for (auto _ : state) {
        const double p0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double m0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto w0 = std::chrono::steady_clock::now();
        auto next = w0;
        for (int step = 0; step < 100; ++step) {
            next += std::chrono::milliseconds(10);
            std::this_thread::sleep_until(next);
            rig.Out()->advance(441);
        }
        const double m1 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double p1 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double w = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        feeders += (p1 - p0) - (m1 - m0);
        mixer += m1 - m0;
        wall += w;
    }
    state.counters["feeders_pct"] = 100.0 * feeders / wall;
    state.counters["mixer_pct"] = 100.0 * mixer / wall;
    decks.clear();
}
BENCHMARK(BM_SixteenDecksCpuShare)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
