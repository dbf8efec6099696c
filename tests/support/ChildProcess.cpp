/*
 * Forks the test process so that a body can meet a full disk or a sudden kill without harming the
 * tests. For the full disk, the child first tries a small tmpfs in its own mount namespace and
 * falls back to a file size limit, then reports through one pipe which it got and sends stderr
 * through another. The parent drains both before reaping the child. Bodies work on a copy of
 * memory, so their results come back only through files, stderr or the exit code.
 */
#include "support/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

bool WriteText(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The kernel takes an id map in a single write, so a short write counts as failure.
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// In the child: a private mount namespace (inside a user namespace when not root)
// with a small tmpfs over the folder.
bool MountSmallTmpfs(const std::filesystem::path& folder)
{
    // Read before `unshare`: in the new user namespace the ids are unmapped until the maps are
    // written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (uid != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        // An unprivileged process may write `gid_map` only after this.
        WriteText("/proc/self/setgroups", "deny");
        // For user 1000 the text is `0 1000 1`: one id, seen as root inside.
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // Otherwise the tmpfs could propagate to the mounts of the rest of the system.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string options = "size=" + std::to_string(kFullDiskBytes) + ",mode=0777";
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

int Reap(pid_t pid)
{
    int status = 0;
    // Tries again when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}

ChildResult RunOnFullDisk(const std::filesystem::path& folder, const std::function<int(bool realDiskFull)>& body,
                          bool* realDiskFull)
{
    int output[2];
    int mounted[2];
    ChildResult result;
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(mounted, O_CLOEXEC) != 0)
        return result;
    // Text still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], 2);
        const char real = MountSmallTmpfs(folder) ? 1 : 0;
        if (!real) {
            // The signal's default action would kill the child; ignored, it lets the write fail
            // with an error.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kFullDiskBytes, kFullDiskBytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Sent before the body runs, so the parent learns it even if the body crashes.
        [[maybe_unused]] const ssize_t n = ::write(mounted[1], &real, 1);
        const int code = body(real != 0);
        // `_exit` does not flush stdio, so it is done by hand.
        std::fflush(nullptr);
        ::_exit(code);
    }
    ::close(output[1]);
    ::close(mounted[1]);
    char real = 0;
    // If the child dies before reporting, the read meets end of file and the caller's flag keeps
    // its value.
    if (pid > 0 && ::read(mounted[0], &real, 1) == 1 && realDiskFull)
        *realDiskFull = real != 0;
    char buffer[4096];
    // Read to the end before reaping: a child blocked on a full pipe would never exit.
    for (ssize_t n; pid > 0 && (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        result.errorOutput.append(buffer, static_cast<size_t>(n));
    ::close(output[0]);
    ::close(mounted[0]);
    if (pid > 0) {
        const int status = Reap(pid);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

bool RunAndKill(const std::function<void()>& body, std::chrono::microseconds after)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    if (pid < 0)
        return false;
    std::this_thread::sleep_for(after);
    ::kill(pid, SIGKILL);
    const int status = Reap(pid);
    // A body that ended early stays unreaped until now, so the kill cannot hit a reused pid and
    // the status still shows its own ending.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
