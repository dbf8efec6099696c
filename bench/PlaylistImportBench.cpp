// Importing a 2000-line playlist of small WAV files into an empty media base
// (goal: under 10 s; probing each file dominates).
#include <benchmark/benchmark.h>

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "tests/audio/PcmWavFile.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 2000;

struct PlaylistFolder {
    std::string dir, playlist;
    PlaylistFolder()
    {
        char tmpl[] = "/tmp/tavello-playlistbench-XXXXXX";
        dir = mkdtemp(tmpl);
        playlist = dir + "/big.m3u";
        // A tenth of a second of stereo each: long enough to be taken as music.
        const std::vector<int> samples(4410 * 2, 0);
        std::ofstream list(playlist, std::ios::binary);
        list << "#EXTM3U\r\n";
        for (int i = 0; i < kLines; ++i) {
            const std::string name = "track" + std::to_string(i) + ".wav";
            pcmwav::Write(dir + "/" + name, 44100, 2, 16, samples);
            list << "#EXTINF:1,Track " << i << "\r\n" << name << "\r\n";
        }
    }
    ~PlaylistFolder() { std::filesystem::remove_all(dir); }
};

void BM_ImportPlaylist_2000SmallWavs(benchmark::State& state)
{
    static PlaylistFolder folder;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    for (auto _ : state) {
        CDeckoraApp app;
        app.m_settings.channelCount = 4;
        auto* doc = new CDeckoraDoc; // the application deletes it
        const int added = app.ImportPlaylist(folder.playlist);
        if (added != kLines)
            state.SkipWithError("not every line was added");
        state.PauseTiming();
        doc->DeleteContents();
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ImportPlaylist_2000SmallWavs)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
