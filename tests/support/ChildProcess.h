#pragma once
// Runs test code in a forked child, for what a test process cannot do to itself:
// being killed at a random moment, or saving onto a full disk.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

struct ChildResult {
    int exitCode = -1;       // -1 when the child did not exit by itself
    std::string errorOutput; // what it wrote to stderr
};

// Runs body in a child whose `folder` lies on a full file system: a 64 KiB tmpfs
// mounted over it in a private mount namespace. Where no file system can be mounted
// (no privilege for a namespace), every write past 64 KiB fails instead, with EFBIG.
// The body is told which of the two it was (true: a full tmpfs), and so is the caller
// through *realDiskFull. The body's result is the child's exit code.
ChildResult RunOnFullDisk(const std::filesystem::path& folder, const std::function<int(bool realDiskFull)>& body,
                          bool* realDiskFull);

// Starts body in a child, lets it run for `after`, kills it with SIGKILL and reaps it.
// True when the kill ended it, that is the body neither returned nor crashed before.
bool RunAndKill(const std::function<void()>& body, std::chrono::microseconds after);

// Filled to this size, a tmpfs of RunOnFullDisk has no room left.
constexpr size_t kFullDiskBytes = 64 * 1024;
