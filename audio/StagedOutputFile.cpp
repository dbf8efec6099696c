/*
 * Stages an output file: Begin creates and locks a hidden temporary file, the caller writes to it
 * by descriptor or path, and Commit renames it onto the target or Discard deletes it. A non-empty
 * m_temp marks a staging in progress. The lock is kept through a second descriptor, so it outlasts
 * CloseFd.
 */
#include "audio/StagedOutputFile.h"

#include "platform/win/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

// Removes the temporary files of the target that no living writer holds locked.
void RemoveLeftovers(const std::string& folder, const std::string& prefix)
{
    std::error_code ec;
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    // An error while listing ends the sweep quietly; leftovers then remain but do not stop the new
    // staging.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        AtomicFile::RemoveIfUnheld(it->path().string());
    }
}

} // namespace

CStagedOutputFile::~CStagedOutputFile()
{
    Discard();
}

int CStagedOutputFile::Begin(const std::string& target)
{
    Discard();
    if (target.empty() || target.back() == '/')
        return 0;
    // A hidden name beside the target: the same file system, so the final move
    // is a rename. The mode is the usual one, the user's umask applied.
    const std::string::size_type slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    RemoveLeftovers(folder, "." + name + ".part-");
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        // For "/music/a.wav" in process 1234 the first try is "/music/.a.wav.part-1234-0". O_EXCL
        // refuses an existing name, and only that error moves on to the next number.
        std::snprintf(suffix, sizeof suffix, ".part-%ld-%d", long(getpid()), attempt);
        const std::string temp = folder + "." + name + suffix;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            // A flock belongs to the open file description that duplicates share, so it holds
            // until the last of them is closed.
            m_lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
            m_target = target;
            m_temp = temp;
            m_fd = fd;
            return 1;
        }
        if (errno != EEXIST)
            return 0;
    }
    return 0;
}

int CStagedOutputFile::CloseFd()
{
    if (m_fd < 0)
        return 1;
    const int r = ::close(m_fd);
    // Forgotten even when close fails, since the number may already belong to another file; a
    // second call returns 1.
    m_fd = -1;
    return r == 0 ? 1 : 0;
}

int CStagedOutputFile::Commit()
{
    if (m_temp.empty())
        return 0;
    // A close error does not stop the move, so callers that must know of it call CloseFd
    // themselves beforehand.
    CloseFd();
    // On failure m_temp stays set, so Discard or the destructor still removes the file.
    if (std::rename(m_temp.c_str(), m_target.c_str()) != 0)
        return 0;
    m_temp.clear();
    // Released only after the rename: an unlocked temporary file could be swept away by another
    // staging.
    ReleaseLock();
    return 1;
}

void CStagedOutputFile::Discard()
{
    CloseFd();
    if (!m_temp.empty())
        std::remove(m_temp.c_str());
    m_temp.clear();
    ReleaseLock();
}

void CStagedOutputFile::ReleaseLock()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}
