/*
 * Finds LADSPA libraries and tries their plug-ins in child processes, so that a crash or hang
 * there becomes a refusal text instead of reaching this program. ScanLibraries makes two passes
 * through RunAll: one child per library to list its plug-ins, then one child per plug-in to host
 * it. RunAll spawns a few children at a time, gathers each one's report from a pipe into its Task
 * and has Finish record how it ended. Verdict then turns the ending and the report into a reason,
 * empty for a pass. The second pass depends on the first, as its tasks are built from the parsed
 * lists.
 */
#include "platform/media/LadspaScanner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

// Output past this size is still read, so the child does not block on a full pipe, but it is
// dropped: it no longer counts as progress, and an end line in it is not seen.
constexpr size_t kOutputCap = 1u << 20;

// One child of the scan: its arguments after the report descriptor, and how it ended.
struct Task {
    std::vector<std::string> args;
    // NotStarted has a second use: passed to Finish as the forced ending, it means the wait status
    // decides.
    enum class End { NotStarted, Exited, Signalled, TimedOut, Cancelled } end = End::NotStarted;
    int code = 0;  // exit status or signal
    std::string output;
};

// Copied freely into and within the running list; the descriptors are plain numbers, closed by
// Drain or Finish, which set them to -1.
struct Child {
    size_t task = 0;
    pid_t pid = -1;
    int pipe = -1;
    int pidfd = -1;  // -1 where the kernel has none: the exit is then polled
    std::chrono::steady_clock::time_point deadline;
};

bool Spawn(const std::string& program, const Task& task, Child& child) {
    int fds[2];
    // Close-on-exec keeps these ends out of other children. A write end held by one of them would
    // keep this pipe from reaching its end. The copy on descriptor 3 does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The report comes on descriptor 3; stdout and stdin go nowhere.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A group of its own, so whatever a plug-in forks goes with it; signals as a fresh program has them.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Group 0 makes the child's own pid its group id, which is what Finish relies on when it kills
    // the negative pid.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The argv pointers refer into these strings, so the list must be complete before they are
    // taken and must live until posix_spawn returns. The "3" names the descriptor set up above; a
    // listing runs as: program, 3, list, library.
    std::vector<std::string> words{program, "3"};
    words.insert(words.end(), task.args.begin(), task.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&child.pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the pipe would never report its end after the
    // child is gone.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        child.pid = -1;
        return false;
    }
    child.pipe = fds[0];
    // Non-blocking, so Drain can read until nothing is left and return; a blocking read would hold
    // up every other child and the deadlines.
    fcntl(child.pipe, F_SETFL, fcntl(child.pipe, F_GETFL) | O_NONBLOCK);
    child.pidfd = static_cast<int>(syscall(SYS_pidfd_open, child.pid, 0));
    return true;
}

// Reads what is there; closes the pipe at its end.
void Drain(Child& child, std::string& output) {
    if (child.pipe < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(child.pipe, buf, sizeof buf);
        if (n > 0) {
            if (output.size() < kOutputCap) output.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing more for now: the pipe stays open for the next round. End of file and other
        // errors fall through to the close.
        if (n < 0 && errno == EAGAIN) return;
        close(child.pipe);
        child.pipe = -1;
        return;
    }
}

// True once the child has ended (it stays a zombie, so its group id stays ours).
bool HasEnded(const Child& child) {
    // With WNOHANG, waitid also returns 0 when the child is still running; si_pid left at 0 tells
    // that case apart.
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
}

// Kills whatever is left of the child's group, reaps the child and records how it ended.
void Finish(Child& child, Task& task, Task::End forced) {
    // Must come before waitpid: until the child is reaped its pid cannot be given to another
    // process, so the group id still means this child's group. For a child that is still running,
    // the kill is also what lets the wait return.
    kill(-child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
    // A last read after the end picks up lines written just before the exit, such as the final
    // "E".
    Drain(child, task.output);
    if (child.pipe >= 0) close(child.pipe);
    if (child.pidfd >= 0) close(child.pidfd);
    child.pipe = child.pidfd = -1;
    // A forced ending wins over the status, which may show just the SIGKILL sent above.
    if (forced != Task::End::NotStarted) {
        task.end = forced;
    } else if (WIFEXITED(status)) {
        task.end = Task::End::Exited;
        task.code = WEXITSTATUS(status);
    } else {
        task.end = Task::End::Signalled;
        task.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
}

size_t Parallel() {
    const unsigned cores = std::thread::hardware_concurrency();
    // Half the cores, from 1 to 4: 16 cores give 4, 6 give 3, and an unknown count, reported as 0,
    // gives 1.
    return std::clamp<size_t>(cores / 2, 1, 4);
}

// Runs every task, a few at a time, each bounded by the time-out.
void RunAll(const std::string& program, std::vector<Task>& tasks, const LadspaScanner::Options& options,
            size_t doneBefore, size_t total) {
    const size_t parallel = Parallel();
    std::vector<Child> running;
    size_t next = 0, done = 0;
    auto cancelled = [&] { return options.cancel && options.cancel->load(); };
    while (next < tasks.size() || !running.empty()) {
        while (running.size() < parallel && next < tasks.size() && !cancelled()) {
            Child child;
            child.task = next;
            child.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeoutMs);
            // A task whose child cannot be spawned stays NotStarted, which Verdict reports as a
            // refusal, and the remaining tasks go on.
            if (Spawn(program, tasks[next], child)) running.push_back(child);
            else ++done;
            ++next;
        }
        if (cancelled()) {
            // Running children are killed and reaped before returning, so none is left behind.
            // Tasks that had already ended keep their results.
            for (Child& child : running) Finish(child, tasks[child.task], Task::End::Cancelled);
            for (; next < tasks.size(); ++next) tasks[next].end = Task::End::Cancelled;
            return;
        }
        // Reached when the last spawns all failed; running.front() below needs at least one child.
        if (running.empty()) break;
        std::vector<pollfd> fds;
        auto now = std::chrono::steady_clock::now();
        auto soonest = running.front().deadline;
        bool polled = false;
        for (const Child& child : running) {
            if (child.pipe >= 0) fds.push_back({child.pipe, POLLIN, 0});
            if (child.pidfd >= 0) fds.push_back({child.pidfd, POLLIN, 0});
            else polled = true;
            soonest = std::min(soonest, child.deadline);
        }
        // The cast drops the fraction, so 0.6 ms left would become 0 and the loop would spin up to
        // the deadline; the added 1 avoids that. A deadline already past gives a value the clamp
        // raises to 0.
        long long wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count() + 1;
        wait = std::clamp<long long>(wait, 0, polled ? 20 : 200);  // 200: a cancel is seen soon
        // The result is not needed: each child is drained and checked on every round, so a
        // time-out or an interrupted poll does no harm.
        poll(fds.data(), fds.size(), static_cast<int>(wait));
        now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < running.size();) {
            Child& child = running[i];
            Task& task = tasks[child.task];
            const size_t before = task.output.size();
            Drain(child, task.output);
            // A step reported is progress: the bound is on a step, so a busy machine slows a test without failing it.
            if (task.output.size() != before)
                child.deadline = now + std::chrono::milliseconds(options.timeoutMs);
            bool over = true;
            // The ending is tested before the deadline, so a child that finished just as its time
            // ran out is judged by its own exit.
            if (HasEnded(child)) Finish(child, task, Task::End::NotStarted);
            else if (now >= child.deadline) Finish(child, task, Task::End::TimedOut);
            else over = false;
            if (!over) {
                ++i;
                continue;
            }
            // The next child moves into slot i, so i is not advanced here. The child reference is
            // dead after this, while task refers into another list.
            running.erase(running.begin() + static_cast<long>(i));
            ++done;
            if (options.progress) options.progress(doneBefore + done, total);
        }
    }
}

std::string SignalText(int sig) {
    const char* what = sigdescr_np(sig);
    return "signal " + std::to_string(sig) + (what ? std::string(", ") + what : std::string());
}

bool HasLine(const std::string& output, const std::string& line) {
    // The line must stand alone and be ended by a newline: a plug-in named "E" does not match,
    // because a tab comes before its name.
    return output == line + "\n" || output.rfind(line + "\n", 0) == 0 || output.find("\n" + line + "\n") != std::string::npos;
}

// Why a child's verdict is a refusal, or empty when it passed.
std::string Verdict(const Task& task, int timeoutMs, const std::string& during, const char* what = "its test") {
    const std::string at = during.empty() ? std::string() : " " + during;
    switch (task.end) {
    case Task::End::NotStarted: return "the scanner program could not be started";
    case Task::End::Cancelled: return "the scan was stopped";
    case Task::End::TimedOut:
        // Seconds are rounded up, so a limit of 1500 ms reads as 2 s.
        return "hung" + at + " (no progress in " + std::to_string((timeoutMs + 999) / 1000) + " s of " + what + ")";
    case Task::End::Signalled: return "crashed" + at + " (" + SignalText(task.code) + ")";
    case Task::End::Exited:
        if (task.code != 0) return "ended the program" + at + " (exit status " + std::to_string(task.code) + ")";
        // Exit status 0 is not enough, since a plug-in may call exit itself; the "E" line shows
        // the child got to the end of its work.
        if (!HasLine(task.output, "E")) return "ended the program" + at + " before " + what + " was done";
        return {};
    }
    return {};
}

}  // namespace

bool LadspaScanner::IsTriedRate(unsigned long rate) {
    return std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
}

std::vector<std::string> LadspaScanner::SearchFolders() {
    std::string path;
    // An empty variable counts as unset. The order of the folders matters later, as the first
    // library holding an id wins.
    if (const char* env = std::getenv("LADSPA_PATH"); env && *env) path = env;
    else path = "/usr/local/lib/ladspa:/usr/lib/ladspa";
    std::vector<std::string> folders;
    std::stringstream in(path);
    for (std::string part; std::getline(in, part, ':');)
        if (!part.empty()) folders.push_back(part);
    return folders;
}

std::vector<std::string> LadspaScanner::Libraries() {
    std::vector<std::string> libraries;
    std::set<std::filesystem::path> seen;
    for (const std::string& folder : SearchFolders()) {
        std::error_code ec;
        std::vector<std::filesystem::path> here;
        // A folder that is missing or cannot be opened sets ec and yields no entries, so it is
        // passed over.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const auto& p = entry.path();
            if (p.extension() == ".so" && entry.is_regular_file(ec)) here.push_back(p);
        }
        // Directory order is unspecified; sorting inside each folder makes the scan order, and
        // with it the choice between equal ids, repeatable.
        std::sort(here.begin(), here.end());
        for (const auto& p : here) {
            // Links are resolved, so one file reached under two names is scanned once, under the
            // first path met.
            const auto real = std::filesystem::weakly_canonical(p, ec);
            if (seen.insert(ec ? p : real).second) libraries.push_back(p.string());
        }
    }
    return libraries;
}

std::string LadspaScanner::ScannerProgram() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = self.parent_path() / "tavello-ladspa-scan";
        if (access(beside.c_str(), X_OK) == 0) return beside.string();
    }
#ifdef TAVELLO_LADSPA_SCANNER_BUILT
    return TAVELLO_LADSPA_SCANNER_BUILT;
#else
    return "tavello-ladspa-scan";
#endif
}

bool LadspaScanner::ParseReport(const std::string& library, const std::string& report,
                                std::vector<LadspaScanEntry>* out) {
    std::vector<LadspaScanEntry> found;
    std::stringstream in(report);
    bool ended = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "E") {
            ended = true;
            break;
        }
        if (line.size() < 4 || line[0] != 'P' || line[1] != '\t') continue;
        const size_t tab = line.find('\t', 2);
        if (tab == std::string::npos) continue;
        char* end = nullptr;
        const std::string id = line.substr(2, tab - 2);
        const unsigned long value = std::strtoul(id.c_str(), &end, 10);
        // The whole field must be a number: "12x" leaves end on the x and the line is skipped.
        if (id.empty() || *end) continue;
        LadspaScanEntry e;
        e.library = library;
        e.uniqueId = value;
        e.name = line.substr(tab + 1, 255);
        if (!e.name.empty()) found.push_back(std::move(e));
    }
    // Without the end line the list may be cut short, so nothing is added to *out.
    if (!ended) return false;
    out->insert(out->end(), found.begin(), found.end());
    return true;
}

std::string LadspaScanner::LastStep(const std::string& report) {
    const size_t at = report.rfind("C\t");
    // The mark counts only at the start of a line. Being the last one reported, it names the step
    // the child was in when it ended.
    if (at == std::string::npos || (at > 0 && report[at - 1] != '\n')) return {};
    std::stringstream in(report.substr(at + 2, report.find('\n', at) - at - 2));
    unsigned long rate = 0;
    int channels = 0, step = -1;
    if (!(in >> rate >> channels >> step)) return {};
    const std::string where = std::to_string(rate) + " Hz, " + (channels == 1 ? "mono" : "stereo");
    switch (static_cast<HostStep>(step)) {
    case HostStep::Start: return "while starting at " + where;
    case HostStep::Defaults: return "at " + where + ", with its controls at their defaults";
    case HostStep::Lower: return "at " + where + ", after Clear, with its controls at their lower bounds";
    case HostStep::Upper: return "at " + where + ", after Clear, with its controls at their upper bounds";
    case HostStep::Recreate: return "at " + where + ", when made again";
    }
    return {};
}

LadspaScanResult LadspaScanner::Scan(const Options& options) { return ScanLibraries(Libraries(), options); }

LadspaScanResult LadspaScanner::ScanLibraries(const std::vector<std::string>& libraries, const Options& options) {
    const std::string program = ScannerProgram();
    LadspaScanResult result;
    // First each library lists its plug-ins.
    std::vector<Task> lists(libraries.size());
    for (size_t i = 0; i < libraries.size(); ++i) lists[i].args = {"list", libraries[i]};
    RunAll(program, lists, options, 0, libraries.size());
    std::vector<LadspaScanEntry> candidates;
    std::set<unsigned long> ids;
    std::set<std::string> untried;
    for (size_t i = 0; i < libraries.size(); ++i) {
        if (lists[i].end == Task::End::Cancelled) untried.insert(libraries[i]);
        std::string why = Verdict(lists[i], options.timeoutMs, "while its plug-ins were listed", "the listing");
        std::vector<LadspaScanEntry> found;
        if (why.empty() && !ParseReport(libraries[i], lists[i].output, &found)) why = "gave no list of its plug-ins";
        // A refusal of a whole library carries id 0 and no name. A cancelled listing is no
        // refusal; the library just stays out of the tried list.
        if (!why.empty()) {
            if (lists[i].end != Task::End::Cancelled)
                result.refused.push_back({libraries[i], 0, {}, why});
            continue;
        }
        for (LadspaScanEntry& e : found)
            if (ids.insert(e.uniqueId).second) candidates.push_back(std::move(e));  // the first library with an id wins
    }
    // Then each plug-in is hosted as a deck hosts it.
    std::vector<Task> hosts(candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        hosts[i].args = {"host", candidates[i].library, std::to_string(candidates[i].uniqueId)};
    RunAll(program, hosts, options, libraries.size(), libraries.size() + candidates.size());
    // An id was claimed at the listing, so if its plug-in is refused here, another library's copy
    // of that id is not tried in its place.
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (hosts[i].end == Task::End::Cancelled) {
            untried.insert(candidates[i].library);
            continue;
        }
        const std::string why = Verdict(hosts[i], options.timeoutMs, LastStep(hosts[i].output));
        if (why.empty()) result.listed.push_back(candidates[i]);
        else result.refused.push_back({candidates[i].library, candidates[i].uniqueId, candidates[i].name, why});
    }
    // Tried means nothing of the library was cancelled, whatever the verdicts: a library that
    // crashed its listing is included, one with a single cancelled plug-in is not.
    for (const std::string& library : libraries)
        if (!untried.count(library)) result.tried.push_back(library);
    return result;
}
