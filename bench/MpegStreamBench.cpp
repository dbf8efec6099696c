// MP3 files as a deck opens, seeks and decodes them: 10-minute files (constant
// rate with its "Info" frame, variable rate with "Xing") made once with sox and
// lame and kept in TMPDIR. Side by side:
// - opening for play (the frame index starts on its own thread) and opening for
//   information only (no index, as every opening was before);
// - a seek and the first 100 ms after it, from the frame index (exact, with the
//   decoded run-in dropped) and as a deck did before: from the header's estimate
//   34 ms early, that run-in decoded and dropped;
// - building the whole frame index of a file (the background pass);
// - decoding the whole file, with the index being built meanwhile and without.
#include "audio/MpegFrameIndex.h"
#include "audio/MpegStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct BenchFile {
    const char* name;
    const char* lame;
};

const BenchFile kFiles[] = {
    {"tavello_bench_stream_cbr192_10min.mp3", "-b 192"},
    {"tavello_bench_stream_vbr4_10min.mp3", "-V 4"},
};

// The file's path, made on first use; empty when the tools failed.
std::string FilePath(int which)
{
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + kFiles[which].name;
    if (!std::filesystem::exists(path)) {
        const std::string part = path + ".part";
        const std::string command = "sox -R -n -r 44100 -c 2 -b 16 -t wav - synth 600 pinknoise gain -6 2>/dev/null | "
                                    "lame --quiet " + std::string(kFiles[which].lame) + " - '" + part + "' 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return {};
        std::filesystem::rename(part, path);
    }
    return path;
}

// range(0): the file; range(1): 1 opens for play (with the index), 0 for information.
void BM_MpegOpen(benchmark::State& state)
{
    const std::string path = FilePath(int(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("sox or lame could not make the file");
        return;
    }
    for (auto _ : state) {
        auto stream = std::make_unique<CMpegStream>();
        const int ok = state.range(1) ? stream->OpenFile(path) : stream->Open(path);
        benchmark::DoNotOptimize(ok);
        // Closing (and stopping an index still being built) is not part of opening.
        state.PauseTiming();
        stream.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MpegOpen)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// range(0): the file; range(1): 1 seeks from the (complete) frame index, 0 from the estimate.
void BM_MpegSeekAndRead(benchmark::State& state)
{
    const std::string path = FilePath(int(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("sox or lame could not make the file");
        return;
    }
    const bool indexed = state.range(1) != 0;
    // Held here, the index is built once and every stream on the file shares it.
    const std::shared_ptr<CMpegFrameIndex> index = CMpegFrameIndex::For(path);
    index->WaitForAll();
    CMpegStream stream;
    if ((indexed ? stream.OpenFile(path) : stream.Open(path)) != 1) {
        state.SkipWithError("the file does not open");
        return;
    }
    std::mt19937 random(54);
    std::uniform_int_distribution<int> at(100, 590000);
    std::vector<uint8_t> block(17640); // 100 ms
    std::vector<uint8_t> runIn(5996);  // 34 ms
    for (auto _ : state) {
        const int ms = at(random);
        if (indexed) {
            stream.Seek(ms);
        } else {
            // As a deck did before: from the estimate 34 ms early, the run-in decoded and dropped.
            stream.Seek(ms - 34);
            benchmark::DoNotOptimize(stream.Read(runIn.data(), uint32_t(runIn.size())));
        }
        benchmark::DoNotOptimize(stream.Read(block.data(), uint32_t(block.size())));
    }
}
BENCHMARK(BM_MpegSeekAndRead)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// range(0): the file. The whole background pass over the frame headers.
void BM_MpegFrameIndexWholeFile(benchmark::State& state)
{
    const std::string path = FilePath(int(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("sox or lame could not make the file");
        return;
    }
    for (auto _ : state) {
        CMpegFrameIndex index(path);
        benchmark::DoNotOptimize(index.WaitForAll());
    }
}
BENCHMARK(BM_MpegFrameIndexWholeFile)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// range(0): the file; range(1): 1 opens for play (the index built meanwhile), 0 without.
void BM_MpegDecodeWholeFile(benchmark::State& state)
{
    const std::string path = FilePath(int(state.range(0)));
    if (path.empty()) {
        state.SkipWithError("sox or lame could not make the file");
        return;
    }
    std::vector<uint8_t> block(262144);
    for (auto _ : state) {
        CMpegStream stream;
        if ((state.range(1) ? stream.OpenFile(path) : stream.Open(path)) != 1) {
            state.SkipWithError("the file does not open");
            return;
        }
        uint64_t total = 0;
        int n;
        while ((n = stream.Read(block.data(), uint32_t(block.size()))) > 0)
            total += uint64_t(n);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_MpegDecodeWholeFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
