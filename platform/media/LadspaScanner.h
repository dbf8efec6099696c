#pragma once
// Finds the LADSPA plug-ins a deck can host without running any of their code
// in this process. Each library is listed by our scanner program in a child
// process of its own; then each plug-in it lists is hosted, in another child,
// the way a deck hosts it (every rate of kRates, mono and stereo, blocks of 1
// to 4410 frames, Clear, controls at their defaults and both bounds, a
// re-creation). The verdict is the child's own exit: a crash, a signal, an
// exit other than a finished test, or a step of it taking longer than the
// time-out (a hang: the child's process group is then killed) refuses the plug-in, with the reason and the
// step it was in. What a plug-in's own forked processes do with the report
// pipe does not matter, and they are killed with the group once it is judged.
// Contract: any thread, one scan at a time per caller; blocks while the
// children run (a few at a time); touches no plug-in state of the program.
#include <atomic>
#include <functional>
#include <string>
#include <vector>

struct LadspaScanEntry {
    std::string library;      // path of the shared library
    unsigned long uniqueId = 0;
    std::string name;         // the plug-in's Name, at most 255 bytes, no control characters
};

// A library or plug-in the scan leaves out. uniqueId 0 and an empty name: the
// whole library (it could not even be listed).
struct LadspaRefusal {
    std::string library;
    unsigned long uniqueId = 0;
    std::string name;
    std::string reason;
};

struct LadspaScanResult {
    std::vector<LadspaScanEntry> listed;   // one entry per unique id, in library order
    std::vector<LadspaRefusal> refused;
    std::vector<std::string> tried;        // the libraries judged whole (a stopped scan leaves some out)
};

class LadspaScanner {
public:
    // Per step a child reports (a plug-in's whole test, five steps per rate and
    // channel count, takes well under a second on an idle machine): a busy
    // machine is slow, not broken.
    static constexpr int kDefaultTimeoutMs = 30000;
    // The rates a deck may host a plug-in at (the MPEG audio rates, and 88.2 and 96 kHz).
    static constexpr unsigned long kRates[] = {8000, 11025, 12000, 16000, 22050, 24000,
                                               32000, 44100, 48000, 88200, 96000};
    static bool IsTriedRate(unsigned long rate);
    // Each hosting runs this many seconds of sound, at least kHostMinFrames frames.
    static constexpr unsigned long kHostSeconds = 10;
    static constexpr unsigned long kHostMinFrames = 400000;
    enum class HostStep { Start = 0, Defaults, Lower, Upper, Recreate };

    struct Options {
        int timeoutMs = kDefaultTimeoutMs;
        // Called on the scanning thread as children end: (done, total so far).
        std::function<void(size_t, size_t)> progress;
        // Set from any thread: the scan kills its children and returns what it has.
        const std::atomic<bool>* cancel = nullptr;
    };

    // LADSPA_PATH (colon separated) when set and not empty, else the system's folders.
    static std::vector<std::string> SearchFolders();
    // The shared libraries in the search folders, each once, in folder then name order.
    static std::vector<std::string> Libraries();
    static LadspaScanResult Scan(const Options& options);
    static LadspaScanResult ScanLibraries(const std::vector<std::string>& libraries, const Options& options);
    // The scanner program: beside the running program, else where the build put it.
    static std::string ScannerProgram();

    // The listing's report: one line per usable plug-in, "P <id> <name>"
    // separated by tabs, then "E" once the library is done.
    static bool ParseReport(const std::string& library, const std::string& report, std::vector<LadspaScanEntry>* out);
    // Where a hosting report stopped, in words: "at 48000 Hz, stereo, with its
    // controls at their upper bounds"; empty when it reported no step.
    static std::string LastStep(const std::string& report);
};
