// The other formats: how many times real time the media-framework stream decodes
// WMA, AIFF and an AVI's sound (the goal is over 100x), and how much of one core
// a 1280x720, 25 pictures/s video with sound takes to play (the goal is under
// 50 %): decoding, picture conversion and the card's mixing, on a manual-clock
// virtual card, all on the measuring thread. The files are made with ffmpeg at
// the first run.
#include "audio/DShowStream.h"
#include "platform/media/PlaybackGraph.h"
#include "platform/sound/VirtualOutput.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSoundSeconds = 60;
constexpr int kVideoSeconds = 10;

std::string BenchFile(const std::string& name, const std::string& recipe)
{
    const std::string folder = (std::filesystem::temp_directory_path() / "tavello-bench-media").string();
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    if (!std::filesystem::exists(path)) {
        const std::string command = "ffmpeg -nostdin -v quiet -y " + recipe + " '" + path + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return path;
}

std::string Tone(const char* name, const char* codec)
{
    return BenchFile(name, "-f lavfi -i \"sine=frequency=440:sample_rate=44100:duration=" + std::to_string(kSoundSeconds)
                               + "\" -ac 2 " + codec);
}

void DecodeSound(benchmark::State& state, const std::string& path)
{
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    std::vector<uint8_t> block(65536);
    double seconds = 0;
    for (auto _ : state) {
        CDShowStream stream;
        if (!stream.OpenFile(path)) {
            state.SkipWithError("the file does not open");
            return;
        }
        uint64_t bytes = 0;
        int n;
        while ((n = stream.Read(block.data(), uint32_t(block.size()))) > 0)
            bytes += uint64_t(n);
        seconds = double(bytes) / stream.GetBytesPerSec();
        benchmark::DoNotOptimize(bytes);
    }
    // Seconds of sound decoded per second: times real time.
    state.counters["x_real_time"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

void DShowStreamWma(benchmark::State& state)
{
    DecodeSound(state, Tone("tone60.wma", "-c:a wmav2 -b:a 128k -f asf"));
}

void DShowStreamAiff(benchmark::State& state)
{
    DecodeSound(state, Tone("tone60.aif", "-c:a pcm_s16be -f aiff"));
}

void DShowStreamAviSound(benchmark::State& state)
{
    DecodeSound(state, BenchFile("clip60.avi", "-f lavfi -i testsrc2=size=640x360:rate=25:duration="
                                                   + std::to_string(kSoundSeconds)
                                                   + " -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration="
                                                   + std::to_string(kSoundSeconds)
                                                   + "\" -c:v mpeg4 -q:v 4 -c:a libmp3lame -b:a 192k -f avi"));
}

void VideoWithSound720p(benchmark::State& state)
{
    const std::string path =
        BenchFile("clip720.avi", "-f lavfi -i testsrc2=size=1280x720:rate=25:duration=" + std::to_string(kVideoSeconds)
                                     + " -f lavfi -i \"sine=frequency=440:sample_rate=44100:duration="
                                     + std::to_string(kVideoSeconds)
                                     + "\" -c:v mpeg4 -q:v 4 -c:a libmp3lame -b:a 192k -f avi");
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the file");
        return;
    }
    VirtualOutput card("bench card", SoundFormat::pcm(44100, 2, 16), true, std::string());
    card.start();
    VirtualOutput* output = &card;
    std::vector<int16_t> block(441 * 2);
    int pictures = 0;
    for (auto _ : state) {
        PlaybackGraph graph;
        graph.setOutput(output);
        if (!graph.open(path, true, true)) {
            state.SkipWithError("the video does not open");
            break;
        }
        graph.run();
        // 10 ms of play at a time: the card mixes, the worker decodes, the window takes its picture.
        for (int t = 0; t < kVideoSeconds * 1000; t += 10) {
            output->advance(441, block.data());
            graph.service();
            VideoFrame picture;
            if (graph.takePicture(picture))
                ++pictures;
        }
        graph.close();
    }
    // The share of one core that playing takes: processor seconds per second of video.
    state.counters["core_percent"] = benchmark::Counter(
        kVideoSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pictures_per_s"] = benchmark::Counter(double(pictures) / double(state.iterations()) / kVideoSeconds);
}

} // namespace

BENCHMARK(DShowStreamWma)->Unit(benchmark::kMillisecond);
BENCHMARK(DShowStreamAiff)->Unit(benchmark::kMillisecond);
BENCHMARK(DShowStreamAviSound)->Unit(benchmark::kMillisecond);
// The decoder's own threads count too: the processor time of the whole process.
BENCHMARK(VideoWithSound720p)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime();
