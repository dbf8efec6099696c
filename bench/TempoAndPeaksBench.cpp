// Reading a whole music ahead of play, on a five-minute MP3 (a drum pattern at
// 124 BPM, 128 kbit/s, made once with the lame command): the tempo detection
// that loading runs on the interface thread with ABM on (mode "autobpm", range
// 95..140; goal under 300 ms), and the peak file of the wave editor
// ("x_real_time": seconds of music per second of work; goal at least 200).
#include <benchmark/benchmark.h>

#include "app/Music.h"
#include "app/TempoDetection.h"
#include "audio/BeatDetector.h"
#include "tests/audio/BeatSignals.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 300.0;

struct Mp3File {
    std::string dir, wav, mp3;
    bool made = false;
    Mp3File()
    {
        char tmpl[] = "/tmp/tavello-tempobench-XXXXXX";
        dir = mkdtemp(tmpl);
        wav = dir + "/drums.wav";
        mp3 = dir + "/drums.mp3";
        const std::vector<double> mono = beatsignals::DrumPattern(124.0, kSeconds, 44100.0);
        const uint32_t data = uint32_t(mono.size() * 4);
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
        b.reserve(b.size() + data);
        for (double v : mono) {
            const auto s = uint32_t(uint16_t(beatsignals::ToSample(v)));
            put(s, 2), put(s, 2);
        }
        FILE* f = std::fopen(wav.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fclose(f);
        const std::string command = "lame --quiet -b 128 '" + wav + "' '" + mp3 + "'";
        made = std::system(command.c_str()) == 0 && std::filesystem::exists(mp3);
    }
    ~Mp3File() { std::filesystem::remove_all(dir); }
};

const Mp3File& File()
{
    static Mp3File file;
    return file;
}

void BM_AutoDetectBpm_FiveMinuteMp3(benchmark::State& state)
{
    if (!File().made) {
        state.SkipWithError("the lame command could not make the MP3");
        return;
    }
    SetBeatFilterCutoff(90);
    CMusic music;
    music.SetFile(File().mp3, "drums", 44100, int(kSeconds * 1000), 0);
    float bpm = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(bpm = music.DetectBpm(95.0f, 140.0f, CTempoDetection::kAutoBpm));
    state.counters["bpm"] = bpm;
}
BENCHMARK(BM_AutoDetectBpm_FiveMinuteMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeakFile_FiveMinuteMp3(benchmark::State& state)
{
    if (!File().made) {
        state.SkipWithError("the lame command could not make the MP3");
        return;
    }
    CMusic media;
    media.SetFile(File().mp3, "drums", 44100, int(kSeconds * 1000), 0);
    for (auto _ : state) {
        std::filesystem::remove(media.GetPeakFileName());
        CMusic copy;
        copy.CopyFrom(media);
        if (copy.CreatePeakFile() == 1) {
            while (copy.WritePeakChunk() != 0) {
            }
            copy.WritePeakTrailer();
        }
        copy.ClosePeakFile();
        copy.Unload();
    }
    state.counters["x_real_time"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PeakFile_FiveMinuteMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
