#pragma once
// Finds the LADSPA plug-ins usable as deck effects without running any of
// their code in this process: each library is loaded, and each candidate
// instantiated and run for 1024 frames of a test signal, by our scanner
// program in a child process of its own. A library whose child crashes, or
// has not finished within the time-out (it is then killed), gives nothing.
// Contract: UI thread; blocks while the children run (a few at a time, each
// at most the time-out); touches no plug-in state of the program.
#include <string>
#include <vector>

struct LadspaScanEntry {
    std::string library;      // path of the shared library
    unsigned long uniqueId = 0;
    std::string name;         // the plug-in's Name, at most 255 bytes, no control characters
};

class LadspaScanner {
public:
    static constexpr int kDefaultTimeoutMs = 10000;  // generous: a busy machine is slow, not broken

    // LADSPA_PATH (colon separated) when set and not empty, else the system's folders.
    static std::vector<std::string> SearchFolders();
    // The shared libraries in the search folders, each once, in folder then name order.
    static std::vector<std::string> Libraries();
    // Every usable plug-in of every library, in library order then the library's own order.
    static std::vector<LadspaScanEntry> Scan(int timeoutMs = kDefaultTimeoutMs);
    static std::vector<LadspaScanEntry> ScanLibraries(const std::vector<std::string>& libraries, int timeoutMs);
    // The scanner program: beside the running program, else where the build put it.
    static std::string ScannerProgram();

    // The scanner program's report on its private output: one line per usable
    // plug-in, "P <id> <name>" separated by tabs, then "E" once the library is done.
    static bool ParseReport(const std::string& library, const std::string& report, std::vector<LadspaScanEntry>* out);
};
