#include "platform/media/LadspaScanner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

extern char** environ;

namespace {

constexpr size_t kParallel = 4;

struct Child {
    std::string library;
    pid_t pid = -1;
    int fd = -1;
    std::string output;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;
};

bool StartChild(const std::string& program, Child& child) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The report comes on descriptor 3; stdout and stdin go nowhere.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string fdArg = "3";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(fdArg.c_str()),
                    const_cast<char*>(child.library.c_str()), nullptr};
    const int rc = posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        child.pid = -1;
        return false;
    }
    child.fd = fds[0];
    return true;
}

// Reads what is there; false at the end of the output.
bool Drain(Child& child) {
    char buf[4096];
    for (;;) {
        const ssize_t n = read(child.fd, buf, sizeof buf);
        if (n > 0) {
            if (child.output.size() < (1u << 20)) child.output.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        return false;
    }
}

void Finish(Child& child, std::vector<LadspaScanEntry>* results) {
    close(child.fd);
    child.fd = -1;
    if (child.timedOut) kill(child.pid, SIGKILL);
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {}
    if (child.timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return;
    std::vector<LadspaScanEntry> found;
    if (LadspaScanner::ParseReport(child.library, child.output, &found))
        results->insert(results->end(), found.begin(), found.end());
}

}  // namespace

std::vector<std::string> LadspaScanner::SearchFolders() {
    std::string path;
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
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const auto& p = entry.path();
            if (p.extension() == ".so" && entry.is_regular_file(ec)) here.push_back(p);
        }
        std::sort(here.begin(), here.end());
        for (const auto& p : here) {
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
        if (id.empty() || *end) continue;
        LadspaScanEntry e;
        e.library = library;
        e.uniqueId = value;
        e.name = line.substr(tab + 1, 255);
        if (!e.name.empty()) found.push_back(std::move(e));
    }
    if (!ended) return false;
    out->insert(out->end(), found.begin(), found.end());
    return true;
}

std::vector<LadspaScanEntry> LadspaScanner::Scan(int timeoutMs) { return ScanLibraries(Libraries(), timeoutMs); }

std::vector<LadspaScanEntry> LadspaScanner::ScanLibraries(const std::vector<std::string>& libraries, int timeoutMs) {
    const std::string program = ScannerProgram();
    // Results keep library order whatever order the children end in.
    std::vector<std::vector<LadspaScanEntry>> perLibrary(libraries.size());
    std::vector<std::pair<size_t, Child>> running;
    size_t next = 0;
    while (next < libraries.size() || !running.empty()) {
        while (running.size() < kParallel && next < libraries.size()) {
            Child child;
            child.library = libraries[next];
            child.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            if (StartChild(program, child)) {
                fcntl(child.fd, F_SETFL, fcntl(child.fd, F_GETFL) | O_NONBLOCK);
                running.emplace_back(next, std::move(child));
            }
            ++next;
        }
        if (running.empty()) break;
        std::vector<pollfd> fds;
        auto now = std::chrono::steady_clock::now();
        auto soonest = running.front().second.deadline;
        for (auto& [index, child] : running) {
            fds.push_back({child.fd, POLLIN, 0});
            soonest = std::min(soonest, child.deadline);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(soonest - now).count();
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait) + 1));
        now = std::chrono::steady_clock::now();
        for (size_t i = 0; i < running.size();) {
            auto& [index, child] = running[i];
            bool done = false;
            if (fds[i].revents) done = !Drain(child);
            if (!done && now >= child.deadline) {
                child.timedOut = true;
                done = true;
            }
            if (done) {
                Finish(child, &perLibrary[index]);
                running.erase(running.begin() + static_cast<long>(i));
                fds.erase(fds.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }
    std::vector<LadspaScanEntry> all;
    for (auto& list : perLibrary) all.insert(all.end(), list.begin(), list.end());
    return all;
}
