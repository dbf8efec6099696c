// Building and opening big media bases: inserting N media through the
// document (each gets a free id, as a scan adds them) and opening a saved base
// of N media. Linear growth is the goal: compare the 50,000 figure with five
// times the 10,000 one.
//
// Both sizes are timed on a warm heap (a warm-up run first, freed memory kept in
// the process): otherwise the 50,000 run, which the library times once, pays the
// kernel's first touch of 80 MB of fresh pages while the 10,000 run, repeated,
// reuses its memory, and the growth measures the machine's page faults (ten
// times the document's own work on a loaded virtual machine) instead of the
// document.
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "tools/BigBase.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// Keeps freed memory in the process for the benchmark's run (glibc's default trims it back to
// the system once 128 kB are free at the top of the heap).
class KeepFreedMemory {
public:
    KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, 1 << 30); }
    ~KeepFreedMemory() { mallopt(M_TRIM_THRESHOLD, 128 * 1024); }
};

void BM_InsertMedia(benchmark::State& state)
{
    KeepFreedMemory keep;
    for (auto _ : state) {
        CDeckoraDoc doc;
        FillBigBase(doc, static_cast<int>(state.range(0)));
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertMedia)->Arg(10000)->Arg(50000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

void BM_OpenBase(benchmark::State& state)
{
    KeepFreedMemory keep;
    const std::string path = (std::filesystem::temp_directory_path()
                              / ("tavello-bench-" + std::to_string(getpid()) + ".tvl"))
                                 .string();
    {
        CDeckoraDoc doc;
        FillBigBase(doc, static_cast<int>(state.range(0)));
        if (doc.OnSaveDocument(path) != 1) {
            state.SkipWithError("could not write the base");
            return;
        }
        doc.DeleteContents();
    }
    for (auto _ : state) {
        CDeckoraDoc doc;
        if (doc.OnOpenDocument(path) != 1) {
            state.SkipWithError("could not open the base");
            break;
        }
        state.PauseTiming();
        doc.DeleteContents();
        state.ResumeTiming();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenBase)->Arg(10000)->Arg(50000)->MinWarmUpTime(0.5)->Unit(benchmark::kMillisecond);

} // namespace
