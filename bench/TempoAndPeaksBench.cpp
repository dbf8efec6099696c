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
#include "tests/audio/PcmWavFile.h"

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
        std::vector<int> samples;
        samples.reserve(mono.size() * 2);
        for (double v : mono) {
            samples.push_back(beatsignals::ToSample(v));
            samples.push_back(beatsignals::ToSample(v));
        }
        pcmwav::Write(wav, 44100, 2, 16, samples);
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
