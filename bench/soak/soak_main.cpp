// tavello_soak: the underrun soak, run by hand.
//   tavello_soak [--seconds 600] [--buffer 500] [--interval 50] [--decks 16]
//                [--seed 1] [--report 10] [--manual] [--move-min 5] [--move-max 60]
// Prints a line of figures every report period and a summary with each deck's
// figures at the end; the exit status is 0 without underruns, 2 with some,
// 1 when the soak cannot start.
#include "DeckSoak.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool TakeNumber(int& i, int argc, char** argv, const char* name, double& value)
{
    if (std::strcmp(argv[i], name) != 0 || i + 1 >= argc)
        return false;
    value = std::atof(argv[++i]);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    SoakSettings settings;
    double seconds = 600, report = 10;
    for (int i = 1; i < argc; ++i) {
        double v = 0;
        if (TakeNumber(i, argc, argv, "--seconds", seconds) || TakeNumber(i, argc, argv, "--report", report))
            continue;
        if (TakeNumber(i, argc, argv, "--buffer", v))
            settings.frameMs = int(v);
        else if (TakeNumber(i, argc, argv, "--interval", v))
            settings.intervalMs = int(v);
        else if (TakeNumber(i, argc, argv, "--decks", v))
            settings.decks = int(v);
        else if (TakeNumber(i, argc, argv, "--move-min", v))
            settings.moveMinMs = int(v);
        else if (TakeNumber(i, argc, argv, "--move-max", v))
            settings.moveMaxMs = int(v);
        else if (TakeNumber(i, argc, argv, "--seed", v))
            settings.seed = unsigned(v);
        else if (std::strcmp(argv[i], "--manual") == 0)
            settings.manualClock = true;
        else {
            std::fprintf(stderr, "tavello_soak: unknown option %s\n", argv[i]);
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    DeckSoak soak(settings);
    std::string error;
    std::printf("soak: %d decks, buffer %d ms, interval %d ms, %.0f s, seed %u, %s clock, %u cores\n", settings.decks,
                settings.frameMs, settings.intervalMs, seconds, settings.seed,
                settings.manualClock ? "manual" : "real-time", std::thread::hardware_concurrency());
    if (!soak.Start(&error)) {
        std::fprintf(stderr, "tavello_soak: %s\n", error.c_str());
        return 1;
    }
    soak.Run(seconds, stdout, report);
    const SoakFigures f = soak.Figures();
    std::printf("summary (feeders at %s priority):\n", soak.RaisedPriority() ? "real-time" : "normal");
    DeckSoak::PrintLine(stdout, f, settings.intervalMs);
    soak.PrintDecks(stdout);
    return f.underruns == 0 ? 0 : 2;
}
