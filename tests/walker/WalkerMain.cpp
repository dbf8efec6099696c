// The random DJ: tavello_walker [--seed N] [--seconds S] [--steps K] [--minimise]
//   [--stall-ms MS] [--hang-ms MS] [--max-rss-mb MB] [--gap-ms MS] [--quiet]
// Runs the walk in a child process and watches it from here: every line of its
// output and of its error stream is collected, sanitizer reports and crashes
// become findings, and a walk that never ends is stopped. With --minimise a
// failing walk is cut to its shortest failing prefix (the same seed with fewer
// steps). The last line is "RESULT seed=... steps=... findings=... classes=...".
// Exit code 0 only for a clean walk.
#include "walker/DeskWalker.h"
#include "walker/WalkerBase.h"

#include <QApplication>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Shared by both roles of the program: the parent passes the walk options on, and the child
// receives them with --child set.
struct Arguments {
    DeskWalker::Options walk;
    bool child = false;
    bool minimise = false;
    bool quiet = false;
};

Arguments Parse(int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Looked up for each argument but used up, through ++i, only by the options that take one.
        // An option at the end of the line without its value reads as 0, and so does text that is
        // not a number.
        const char* value = i + 1 < argc ? argv[i + 1] : "0";
        if (arg == "--child")
            a.child = true;
        else if (arg == "--minimise")
            a.minimise = true;
        else if (arg == "--quiet")
            a.quiet = true;
        else if (arg == "--seed")
            a.walk.seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10)), ++i;
        else if (arg == "--seconds")
            a.walk.seconds = std::atoi(value), ++i;
        else if (arg == "--steps")
            a.walk.steps = std::atol(value), ++i;
        else if (arg == "--stall-ms")
            a.walk.stallMs = std::atoi(value), ++i;
        else if (arg == "--hang-ms")
            a.walk.hangMs = std::atoi(value), ++i;
        else if (arg == "--gap-ms")
            a.walk.gapMs = std::atoi(value), ++i;
        else if (arg == "--max-rss-mb")
            a.walk.maxRssMb = std::atol(value), ++i;
        else {
            std::fprintf(stderr, "walker: unknown argument %s\n", arg.c_str());
            std::exit(2);
        }
    }
    return a;
}

// The walk itself, in the child process. Returns 0 for no findings, 1 for some and 3 when the
// scratch folder could not be filled; Walk() turns a non-zero code without a reported finding into
// one of its own.
int RunChild(int argc, char** argv, const Arguments& a)
{
    // Set before the application object, which reads the platform name as it is built. The last
    // argument 0 keeps a value already in the environment, so a walk can be watched on a real
    // display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TAVELLO_AUDIO", "virtual", 0);
    setenv("TAVELLO_MIDI", "virtual", 0);
    WalkerBase base;
    if (!base.Prepare())
        return 3;
    // Names typed into dialogs may be relative: whatever they make lands in the scratch folder.
    std::error_code ec;
    std::filesystem::current_path(base.Root(), ec);
    QApplication qtApp(argc, argv);
    qtApp.setApplicationName(QStringLiteral("Tavello PRO"));
    qtApp.setOrganizationName(QStringLiteral("Kelvarn"));
    // The walk closes windows and starts the program again, so the last window to close must not
    // make Qt quit the event loop.
    qtApp.setQuitOnLastWindowClosed(false);
    int findings = 0;
    {
        // The walker goes first, then the application object, then the folder: widgets need a
        // living QApplication, and the files stay until nothing uses them.
        DeskWalker walker(a.walk, base);
        findings = walker.Run();
    }
    return findings ? 1 : 0;
}

// What the parent learns from one child. The step count is the last step number seen plus one, and
// an empty pendingKind means that no report is waiting for its owner.
struct Outcome {
    long steps = 0;
    std::map<std::string, int> findings; // class -> count
    std::vector<std::string> firstFindings;
    std::map<std::string, int> stderrLines;
    std::vector<std::string> tickGaps;
    // A sanitizer report whose owner is not known yet (its first frame decides).
    std::string pendingKind, pendingLine;
    // Reports from inside third-party plug-in libraries, by their first line.
    std::map<std::string, int> pluginReports;
    std::string status;
    bool Clean() const { return findings.empty(); }
};

void AddFinding(Outcome& o, const std::string& kind, const std::string& line)
{
    // The first line of each class is kept however many there are; repeats are kept only while the
    // list has fewer than 12 lines. The count goes up in either case, as it stands on the left of
    // the test.
    if (o.findings[kind]++ == 0 || o.firstFindings.size() < 12)
        o.firstFindings.push_back(line);
}

// Sorts one complete line into the outcome. Standard output carries steps, findings and tick gaps.
// The error stream is read with a memory: a sanitizer's heading opens a pending report, and later
// lines decide whether it is counted or listed as a plug-in's.
void Classify(Outcome& o, const std::string& line, bool fromStderr)
{
    if (!fromStderr) {
        // Steps are numbered from 0, so "step 41" means that 42 have begun.
        if (line.rfind("step ", 0) == 0)
            o.steps = std::atol(line.c_str() + 5) + 1;
        // The watchdog's lines come from its own thread and may land in the middle of a step's line.
        if (const size_t at = line.find("FINDING "); at != std::string::npos) {
            const std::string finding = line.substr(at);
            const size_t colon = finding.find(':');
            // "FINDING " is 8 characters long. In "FINDING hang: text" the colon is at 12, so the
            // class is the 4 characters "hang"; without a colon the rest of the line is the class.
            AddFinding(o, finding.substr(8, colon == std::string::npos ? std::string::npos : colon - 8), finding);
        }
        if (const size_t gap = line.find("tick gap of "); gap != std::string::npos)
            o.tickGaps.push_back(line.substr(gap));
        return;
    }
    static const std::pair<const char*, const char*> reports[] = {
        {"ERROR: AddressSanitizer", "asan"},     {"ERROR: LeakSanitizer", "leak"},
        {"WARNING: ThreadSanitizer", "tsan"},   {"runtime error:", "ubsan"},
        {"ERROR: UndefinedBehaviorSanitizer", "ubsan"},
    };
    // A report is the program's unless the first frame outside the sanitizer's own
    // runtime lies in a LADSPA plug-in: those faults happen in the scanner's child
    // process, which exists to contain them (the plug-in is refused), so they are
    // listed apart rather than counted.
    if (!o.pendingKind.empty()) {
        const size_t hash = line.find(" #");
        const bool frame = hash != std::string::npos && line.find(" in ") != std::string::npos;
        const bool frameNoSymbol = hash != std::string::npos && line.find(" (/") != std::string::npos;
        // Frames inside the sanitizer's runtime are passed over and the report stays pending,
        // since they stand on top of the stack whoever is at fault.
        if ((frame || frameNoSymbol) && line.find("libsanitizer") == std::string::npos &&
            line.find("/libasan") == std::string::npos && line.find("/libtsan") == std::string::npos &&
            line.find("/libubsan") == std::string::npos) {
            if (line.find("/ladspa/") != std::string::npos)
                ++o.pluginReports[o.pendingLine.substr(0, 160)];
            else
                AddFinding(o, o.pendingKind, o.pendingLine);
            o.pendingKind.clear();
        } else if (line.find("SUMMARY:") != std::string::npos) {
            // The summary came before any deciding frame, so the report is counted as the
            // program's.
            AddFinding(o, o.pendingKind, o.pendingLine);
            o.pendingKind.clear();
        }
    }
    for (const auto& [pattern, kind] : reports)
        if (line.find(pattern) != std::string::npos) {
            // A second heading arrives while the first report has no owner yet. The first is
            // counted now, or it would be overwritten and lost.
            if (!o.pendingKind.empty())
                AddFinding(o, o.pendingKind, o.pendingLine);
            o.pendingKind = kind;
            o.pendingLine = line;
            return;
        }
    // The offscreen platform's notes on what it cannot do (raise, grab) say nothing about the program.
    if (line.rfind("This plugin does not support", 0) == 0)
        return;
    // Cut to 200 characters, so longer lines that differ only after that share one count.
    ++o.stderrLines[line.substr(0, 200)];
}

// Runs one walk in a child; echo: print its lines as they come.
Outcome Walk(const char* self, const Arguments& a, long steps, bool echo)
{
    // --child makes the new process take the other branch in main(). --quiet and --minimise
    // concern the parent alone and are not passed on.
    std::vector<std::string> args = {self, "--child", "--seed", std::to_string(a.walk.seed), "--seconds",
                                     std::to_string(a.walk.seconds), "--stall-ms", std::to_string(a.walk.stallMs),
                                     "--hang-ms", std::to_string(a.walk.hangMs), "--max-rss-mb",
                                     std::to_string(a.walk.maxRssMb), "--gap-ms", std::to_string(a.walk.gapMs)};
    if (steps >= 0) {
        args.push_back("--steps");
        args.push_back(std::to_string(steps));
    }
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        execv(self, argv.data());
        // Reached only when execv() failed. _exit() leaves out the exit handlers and the flush of
        // the output buffers copied from the parent, which would print its pending text twice.
        _exit(127);
    }
    // A pipe reports its end only when all write ends are closed. With these left open in the
    // parent, the loop below would never finish.
    close(out[1]);
    close(err[1]);
    Outcome o;
    std::string pending[2];
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    const auto start = std::chrono::steady_clock::now();
    // A generous limit for a child that can no longer stop itself: 20 seconds of walk give 360,
    // and with 50 steps asked for, 410.
    const auto limit = std::chrono::seconds(static_cast<long>(a.walk.seconds) * 3 + 300 + (steps >= 0 ? steps : 0));
    bool killed = false;
    while (open > 0) {
        if (!killed && std::chrono::steady_clock::now() - start > limit) {
            AddFinding(o, "hang", "FINDING hang: the walk did not end in time; killed");
            // The loop goes on after the kill, so output still in the pipes is read until both
            // close.
            kill(pid, SIGKILL);
            killed = true;
        }
        // Wakes at least once a second, so the time limit is checked even when the child prints
        // nothing.
        if (poll(fds, 2, 1000) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[8192];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                // poll() ignores a negative descriptor, so the other stream can be read on its
                // own.
                fds[i].fd = -1;
                --open;
                continue;
            }
            // A read may end in the middle of a line. The rest waits here, separately for each
            // stream, until its line end arrives.
            pending[i].append(buffer, static_cast<size_t>(n));
            size_t eol;
            while ((eol = pending[i].find('\n')) != std::string::npos) {
                const std::string line = pending[i].substr(0, eol);
                pending[i].erase(0, eol + 1);
                Classify(o, line, i == 1);
                if (echo || line.find("FINDING ") != std::string::npos || line.find("tick gap of ") != std::string::npos)
                    std::printf("%s%s\n", i == 1 ? "stderr| " : "", line.c_str());
            }
        }
        std::fflush(stdout);
    }
    // The output ended before a frame or a summary settled the last report; it counts as the
    // program's.
    if (!o.pendingKind.empty())
        AddFinding(o, o.pendingKind, o.pendingLine);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        o.status = std::string("signal ") + strsignal(WTERMSIG(status));
        // A child killed above also ends by a signal, but it already has its hang finding. The
        // number is that of the last step seen, one less than the count.
        if (!killed)
            AddFinding(o, "crash", "FINDING crash: " + o.status + " after step " + std::to_string(o.steps - 1));
    } else {
        o.status = "exit " + std::to_string(WEXITSTATUS(status));
        // Catches an end that no line explained, such as 3 from RunChild() or 127 from a failed
        // execv().
        if (WEXITSTATUS(status) != 0 && o.findings.empty())
            AddFinding(o, "exit", "FINDING exit: the walk ended with " + o.status);
    }
    return o;
}

// The classes in alphabetical order with their counts, such as "crashx1,hangx2", or "none".
std::string Classes(const Outcome& o)
{
    std::string text;
    for (const auto& [kind, count] : o.findings)
        text += (text.empty() ? "" : ",") + kind + "x" + std::to_string(count);
    return text.empty() ? "none" : text;
}

// True when the two walks share at least one class of finding; counts and texts are not compared.
// A shorter walk that fails in some other way only does not count as the same failure.
bool SameFault(const Outcome& first, const Outcome& again)
{
    for (const auto& [kind, count] : again.findings)
        if (first.findings.count(kind))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const Arguments a = Parse(argc, argv);
    if (a.child)
        return RunChild(argc, argv, a);
    // With SIGPIPE ignored, a reader that goes away makes writes fail instead of ending the
    // process. The setting survives fork() and exec, so the child has it too.
    signal(SIGPIPE, SIG_IGN);
    // /proc/self/exe names the running program whatever the current folder or the search path.
    const Outcome o = Walk("/proc/self/exe", a, a.walk.steps, !a.quiet);
    std::printf("---- seed %u: %ld steps, %s, findings: %s\n", a.walk.seed, o.steps, o.status.c_str(),
                Classes(o).c_str());
    for (const std::string& line : o.firstFindings)
        std::printf("  %s\n", line.c_str());
    for (const std::string& line : o.tickGaps)
        std::printf("  %s\n", line.c_str());
    for (const auto& [line, count] : o.pluginReports)
        std::printf("  plug-in fault in the scanner's child (not counted): %d x %s\n", count, line.c_str());
    if (!o.stderrLines.empty()) {
        int total = 0;
        for (const auto& [line, count] : o.stderrLines)
            total += count;
        std::printf("  %d stderr lines (%zu different):\n", total, o.stderrLines.size());
        int shown = 0;
        for (const auto& [line, count] : o.stderrLines) {
            if (++shown > 25)
                break;
            std::printf("    %4d x %s\n", count, line.c_str());
        }
    }
    long minimal = -1;
    if (!o.Clean() && a.minimise && o.steps > 0) {
        // Halves the range between lo, which did not show the fault (or is 0), and hi, which did.
        // From 40 steps: 20 fails, so hi is 20; 10 does not, so lo is 10; then 15, until the two
        // are neighbours. This relies on a fault seen after some number of steps also showing in
        // longer walks of the same seed. If no shorter walk fails, hi stays at the full length.
        long lo = 0, hi = o.steps;
        while (hi - lo > 1) {
            const long mid = (lo + hi) / 2;
            const Outcome again = Walk("/proc/self/exe", a, mid, false);
            std::printf("  minimise: %ld steps -> %s\n", mid, Classes(again).c_str());
            std::fflush(stdout);
            if (SameFault(o, again))
                hi = mid;
            else
                lo = mid;
        }
        minimal = hi;
        std::printf("  shortest failing walk: --seed %u --steps %ld\n", a.walk.seed, minimal);
    }
    // The count is the sum over all classes, not the number of classes. The temporary strings
    // behind the c_str() calls live until the whole printf() statement ends.
    std::printf("RESULT seed=%u steps=%ld findings=%d classes=%s status=%s%s\n", a.walk.seed, o.steps,
                [&] {
                    int n = 0;
                    for (const auto& [kind, count] : o.findings)
                        n += count;
                    return n;
                }(),
                Classes(o).c_str(), o.status.c_str(),
                minimal >= 0 ? (" minimal=" + std::to_string(minimal)).c_str() : "");
    return o.Clean() ? 0 : 1;
}
