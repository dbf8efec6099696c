/*
 * Reads and writes a regular file through a POSIX descriptor, which the object owns and closes.
 * Open reports a refused path by its result, while the other operations pass errno to Fail, which
 * throws with the path of the last successful Open. Seek, Read and Write share the descriptor's
 * one file position, so each transfer starts where the previous call left it.
 */
#include "platform/afx/FileStream.h"

#include "platform/win/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileStream::~FileStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FileStream::Open(const std::string& path, unsigned flags, FileException* error)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Cleared at once, so that if the new open fails the stream is closed and the old
        // descriptor is not closed again.
        m_fd = -1;
    }
    // Non-blocking while it opens: a pipe in a file's place would wait for its other end.
    int oflags = O_CLOEXEC | O_NONBLOCK;
    if (flags & ModeReadWrite)
        oflags |= O_RDWR;
    else if (flags & ModeWrite)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;
    // ModeCreate | ModeWrite (0x1001) opens with O_WRONLY, O_CREAT and O_TRUNC; adding
    // ModeNoTruncate drops only O_TRUNC.
    if (flags & ModeCreate) {
        oflags |= O_CREAT;
        if (!(flags & ModeNoTruncate))
            oflags |= O_TRUNC;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), oflags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (error)
            *error = FileException::FromErrno(errno, path);
        return false;
    }
    struct stat st {};
    // A read-only open of a directory succeeds, so it has to be refused here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (error)
            *error = FileException(FileException::BadPath, EISDIR, path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        std::string why;
        // The reason Check gives is used only when it refuses the path and fills one in; otherwise
        // the general wording applies.
        if (RegularFile::Check(path, &why) || why.empty())
            why = path + " is not a regular file";
        if (error)
            *error = FileException(FileException::BadPath, EINVAL, path, why);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The members change only after every check has passed, so a failed Open leaves the stream
    // closed.
    m_fd = fd;
    m_path = path;
    return true;
}

void FileStream::Close()
{
    if (m_fd < 0)
        return;
    // The member is cleared before closing, so the destructor cannot close the same number again
    // even when Fail throws. A second Close does nothing.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        Fail(errno);
}

size_t FileStream::Read(void* buffer, size_t count)
{
    if (m_fd < 0)
        Fail(EBADF);
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    // One read may return less than asked, so the loop goes on until count bytes are in or read
    // returns 0 at the end of the file. A signal (EINTR) only repeats the call.
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

void FileStream::Write(const void* buffer, size_t count)
{
    if (m_fd < 0)
        Fail(EBADF);
    const auto* in = static_cast<const char*>(buffer);
    size_t done = 0;
    // The system may take part of the data; the rest is sent from in + done.
    while (done < count) {
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        done += static_cast<size_t>(n);
    }
}

void FileStream::Flush()
{
    // Unbuffered: data already reached the system.
}

uint64_t FileStream::Seek(int64_t offset, SeekFrom from)
{
    if (m_fd < 0)
        Fail(EBADF);
    const int whence = from == Begin ? SEEK_SET : from == Current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        Fail(errno);
    return static_cast<uint64_t>(pos);
}

uint64_t FileStream::GetPosition() const
{
    if (m_fd < 0)
        Fail(EBADF);
    // Moving by 0 from the current place reports the position without changing it.
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    if (pos < 0)
        Fail(errno);
    return static_cast<uint64_t>(pos);
}

uint64_t FileStream::GetLength() const
{
    if (m_fd < 0)
        Fail(EBADF);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        Fail(errno);
    return static_cast<uint64_t>(st.st_size);
}

void FileStream::Fail(int err) const
{
    throw FileException::FromErrno(err, m_path);
}
