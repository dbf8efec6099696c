/*
 * Opens and reads files by path while refusing pipes, devices, folders and sockets, and gives the
 * reason in words through an optional string. Check looks at the path alone, whereas Open examines
 * the descriptor it has just obtained, so the file tested is the very one later read. Read builds
 * on Open and adds a size bound that holds even if the file grows while it is read.
 */
#include "platform/win/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Links have no case of their own, since stat and open follow them to their target.
std::string KindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a pipe (FIFO)";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

void Say(std::string* why, const std::string& text)
{
    if (why)
        *why = text;
}

} // namespace

bool RegularFile::Check(const std::string& path, std::string* why)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        Say(why, path + " cannot be opened: " + std::strerror(errno));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        Say(why, path + " is " + KindOf(st.st_mode) + ", not a regular file");
        return false;
    }
    return true;
}

// The caller owns the returned descriptor and must close it. O_NONBLOCK matters only while opening
// and is cleared before returning.
int RegularFile::Open(const std::string& path, std::string* why)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Say(why, path + " cannot be opened: " + std::strerror(errno));
        return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Say(why, path + " is " + KindOf(st.st_mode) + ", not a regular file");
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// On every false return out is empty.
bool RegularFile::Read(const std::string& path, std::size_t maxBytes, std::vector<char>& out, std::string* why,
                       bool* opened)
{
    out.clear();
    if (opened)
        *opened = false;
    const int fd = Open(path, why);
    if (fd < 0) {
        struct stat st{};
        // A path that Open refused but stat can reach, such as a folder, still sets *opened to
        // true.
        if (opened)
            *opened = ::stat(path.c_str(), &st) == 0;
        return false;
    }
    if (opened)
        *opened = true;
    struct stat st{};
    ::fstat(fd, &st);
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        Say(why, path + " holds " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes)
                     + " it may have");
        ::close(fd);
        return false;
    }
    // Read up to one byte past the bound: a file that grew meanwhile is refused too.
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        // The buffer must have room before each read, because a read of length 0 returns 0 and
        // would pass for the end of the file. With a bound of 100 and a file of 10 bytes that
        // grew, the 11 bytes fill up and the buffer goes to min(101, 4118) = 101.
        if (got == out.size()) {
            if (out.size() > maxBytes)
                break;
            out.resize(std::min(maxBytes + 1, out.size() * 2 + 4096));
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        // A signal interrupted the call before any byte arrived, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Say(why, path + " cannot be read: " + std::strerror(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Only the extra byte can bring got past the bound, which proves the file is too long without
    // reading the rest.
    if (got > maxBytes) {
        Say(why, path + " holds more than the " + std::to_string(maxBytes) + " bytes it may have");
        out.clear();
        return false;
    }
    // Cuts off the spare room, leaving exactly the bytes read, fewer than st_size if the file
    // shrank.
    out.resize(got);
    return true;
}
