#include "platform/win/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kTempMark = ".saving.";
constexpr size_t kSuffixLength = 6;
constexpr int kMaxLinkHops = 40;

int WriteAll(int fd, std::string_view content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

// The file a save must replace: links followed to their end. A dangling link gives
// the path it names, so the save creates the file the link expects.
fs::path FollowLinks(fs::path file, int& error)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(file, ec)))
            return file;
        const fs::path to = fs::read_symlink(file, ec);
        if (ec) {
            error = ec.value();
            return {};
        }
        file = to.is_absolute() ? to : file.parent_path() / to;
    }
    error = ELOOP;
    return {};
}

std::string FolderName(const fs::path& folder)
{
    return folder.empty() ? std::string(".") : folder.string();
}

// ".<name>.saving." inside the target's folder; six characters complete a temporary name.
std::string TempPrefix(const fs::path& target)
{
    return (target.parent_path() / ("." + target.filename().string() + kTempMark)).string();
}

std::string RandomSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 rng{std::random_device{}()};
    std::string s(kSuffixLength, 'x');
    for (char& c : s)
        c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

// Removes what interrupted saves of the target left: regular files of the temporary
// name that no living saver holds locked.
void RemoveLeftovers(const fs::path& target)
{
    const std::string prefix = "." + target.filename().string() + kTempMark;
    std::error_code ec;
    for (fs::directory_iterator it(FolderName(target.parent_path()), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        AtomicFile::RemoveIfUnheld(it->path().string());
    }
}

// The temporary file of one save: open, locked once it has a name, removed unless renamed.
class TempFile {
public:
    ~TempFile()
    {
        if (!m_name.empty())
            ::unlink(m_name.c_str());
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // A file without a name in the folder; false where the file system has none.
    bool OpenUnnamed(const fs::path& folder)
    {
        m_fd = ::open(FolderName(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }

    int OpenNamed(const std::string& prefix)
    {
        std::string name = prefix + std::string(kSuffixLength, 'X');
        m_fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (m_fd < 0)
            return errno;
        m_name = std::move(name);
        ::flock(m_fd, LOCK_EX);
        return 0;
    }

    int Write(std::string_view content, mode_t mode)
    {
        if (::fchmod(m_fd, mode) != 0)
            return errno;
        if (const int error = WriteAll(m_fd, content))
            return error;
        return ::fsync(m_fd) == 0 ? 0 : errno;
    }

    // Names an unnamed file, locked first so that no other save takes it for a leftover.
    int Link(const std::string& prefix)
    {
        ::flock(m_fd, LOCK_EX);
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = prefix + RandomSuffix();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_name = std::move(name);
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int RenameTo(const fs::path& target)
    {
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

private:
    int m_fd = -1;
    std::string m_name;
};

void SyncFolder(const fs::path& folder)
{
    const int dir = ::open(FolderName(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int ReplaceResolved(const fs::path& target, std::string_view content, mode_t newFileMode)
{
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty())
        fs::create_directories(folder, ec); // a failure shows when the temporary file is made
    RemoveLeftovers(target);

    // Keep the mode of the file being replaced.
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : newFileMode;
    const std::string prefix = TempPrefix(target);
    {
        TempFile temp;
        if (temp.OpenUnnamed(folder)) {
            if (const int error = temp.Write(content, mode))
                return error;
            // Without /proc the unnamed file cannot be named: write a named one instead.
            if (temp.Link(prefix) == 0) {
                const int error = temp.RenameTo(target);
                if (!error)
                    SyncFolder(folder);
                return error;
            }
        }
    }
    TempFile temp;
    int error = temp.OpenNamed(prefix);
    if (!error)
        error = temp.Write(content, mode);
    if (!error)
        error = temp.RenameTo(target);
    if (!error)
        SyncFolder(folder);
    return error;
}

}

namespace AtomicFile {

bool Replace(const fs::path& file, std::string_view content, fs::perms newFileMode, int* error)
{
    int cause = 0;
    const fs::path target = FollowLinks(file, cause);
    if (!cause)
        cause = ReplaceResolved(target, content, static_cast<mode_t>(newFileMode));
    if (!cause)
        return true;
    std::fprintf(stderr, "Could not save %s: %s\n", file.c_str(), CauseText(cause).c_str());
    if (error)
        *error = cause;
    return false;
}

void RemoveIfUnheld(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held {}, named {};
    // Still the file of that name once locked: a writer may have renamed it meanwhile.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        ::unlink(path.c_str());
    ::close(fd);
}

std::string CauseText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "disk full";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "read-only file system";
    default:
        return std::generic_category().message(error);
    }
}

std::optional<std::string> ReadAll(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return content;
}

}
