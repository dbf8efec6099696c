/*
 * Sends messages to a companion process over a Unix stream socket and waits for a 4-byte answer to
 * each. SocketPath() picks the path; Open() checks it with Listening(), connects and verifies the
 * user at the other end; Send() can then run repeatedly on the same link. Errors after that check
 * go through Fail(), which keeps the reason in m_error and closes the socket, so Open() must be
 * called again. One call to Open() or Send() shares a single deadline across its waits, which the
 * cancel flag can end early.
 */
#include "platform/win/CopyDataLink.h"

#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Null means the kernel is asked through RealPeerUid(). The setting holds for every link in the
// process.
CopyDataLink::PeerUidReader s_peerUidReader = nullptr;

// The kernel supplies the user id, not the peer. Failure gives -1, which matches no user, so
// Open() then refuses the link.
long RealPeerUid(int socket)
{
    ucred cred{};
    socklen_t length = sizeof cred;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return -1;
    return static_cast<long>(cred.uid);
}

// A monotonic clock, so changing the system time neither stretches nor cuts a deadline.
std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Keeps the permission bits and drops the file type: 040755 becomes "0755".
std::string Octal(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode & 07777);
    return text;
}

} // namespace

// Nothing is connected here. The cancel flag may be null; it is not copied, so it must outlive the
// link.
CopyDataLink::CopyDataLink(std::string socketPath, int timeoutMs, const std::atomic<bool>* cancel)
    : m_path(std::move(socketPath)), m_timeoutMs(timeoutMs), m_cancel(cancel)
{
}

CopyDataLink::~CopyDataLink() { Close(); }

void CopyDataLink::SetPeerUidReaderForTesting(PeerUidReader reader) { s_peerUidReader = reader; }

std::string CopyDataLink::SocketPath(const QString& receiverName, std::string* why)
{
    const std::string folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    struct stat st{};
    std::string problem;
    // The order matters: the owner and mode tests read what lstat filled in. lstat does not follow
    // links, so a symbolic link in place of the folder is refused as well.
    if (folder.empty() || lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        problem = "the user's runtime folder " + folder + " is missing";
    else if (st.st_uid != geteuid())
        problem = "the runtime folder " + folder + " belongs to another user";
    else if (st.st_mode & 077)
        problem = "the runtime folder " + folder + " is open to other users (mode " + Octal(st.st_mode) + ")";
    else if (receiverName.isEmpty() || receiverName.contains(QLatin1Char('/')))
        problem = "the companion name \"" + receiverName.toStdString() + "\" is not a plain name";
    if (!problem.empty()) {
        if (why)
            *why = problem;
        return {};
    }
    // The name was checked for slashes above, so the path cannot lead into another folder. An
    // empty return value means failure.
    return folder + "/" + receiverName.toStdString();
}

// Judges the file only: a socket file can outlast the process that made it, and then it is
// connect() in Open() that finds nobody listening.
bool CopyDataLink::Listening(const std::string& socketPath, std::string* why)
{
    struct stat st{};
    std::string problem;
    if (lstat(socketPath.c_str(), &st) != 0)
        problem = "no companion listens at " + socketPath;
    else if (!S_ISSOCK(st.st_mode))
        problem = socketPath + " is not a socket";
    else if (st.st_uid != geteuid())
        problem = "the socket " + socketPath + " belongs to another user";
    if (problem.empty())
        return true;
    if (why)
        *why = problem;
    return false;
}

// Returns false so that Open() can report and leave in one statement; Send() uses the comma
// operator to return 0 instead. The text is built before Close() runs, so an errno in it is still
// the original one.
bool CopyDataLink::Fail(const std::string& why)
{
    m_error = why;
    Close();
    return false;
}

void CopyDataLink::Close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // Marks the link as closed, so a second Close() cannot close a descriptor number that has
    // since been given to something else.
    m_socket = -1;
}

// Waits until the socket is ready for the given events. False means cancelled, out of time or a
// failed poll; the callers report all three as a timeout.
bool CopyDataLink::WaitFor(short events, std::int64_t deadlineMs)
{
    // Short slices, so a raised cancel flag ends the wait soon.
    for (;;) {
        if (m_cancel && m_cancel->load())
            return false;
        const std::int64_t left = deadlineMs - NowMs();
        if (left <= 0)
            return false;
        pollfd p{m_socket, events, 0};
        // At most 50 ms per slice, so a cancel is noticed within about that time however long the
        // deadline is.
        const int n = ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 50)));
        if (n > 0)
            return true; // ready, or an error the next call reports
        if (n < 0 && errno != EINTR)
            return false;
    }
}

bool CopyDataLink::Open()
{
    Close();
    m_error.clear();
    if (!Listening(m_path, &m_error))
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that exactly fills the field is refused too, since the terminating zero needs a byte.
    if (m_path.size() >= sizeof address.sun_path)
        return Fail("the companion's socket path " + m_path + " is too long");
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    // Non-blocking, so that connecting, sending and receiving cannot outstay the deadline or
    // ignore the cancel flag.
    m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return Fail(std::string("no socket: ") + std::strerror(errno));
    const std::int64_t deadline = NowMs() + m_timeoutMs;
    // A full backlog refuses a non-blocking connect with EAGAIN: try again until the deadline.
    while (::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            if (!WaitFor(POLLOUT, deadline))
                return Fail("the companion at " + m_path + " did not take the link in time");
            // Being writable only means the connection attempt has finished; SO_ERROR tells
            // whether it succeeded.
            int error = 0;
            socklen_t length = sizeof error;
            getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error)
                return Fail("the companion at " + m_path + " refused the link: " + std::strerror(error));
            break;
        }
        if (errno != EAGAIN)
            return Fail(errno == ECONNREFUSED ? "no companion listens at " + m_path
                                              : "the companion at " + m_path + " cannot be reached: " + std::strerror(errno));
        // After EAGAIN no connection is under way that poll could wait for, so the cancel flag and
        // deadline are tested here between 10 ms sleeps.
        if ((m_cancel && m_cancel->load()) || NowMs() >= deadline)
            return Fail("the companion at " + m_path + " did not take the link in time");
        ::usleep(10000);
    }
    // Asked of the connected socket, so it tells who is really at the other end, even if the file
    // at the path changed after Listening() looked at it.
    const long uid = (s_peerUidReader ? s_peerUidReader : RealPeerUid)(m_socket);
    if (uid != static_cast<long>(geteuid()))
        return Fail("the companion at " + m_path + " runs as another user (uid " + std::to_string(uid) + ")");
    return true;
}

// Returns the companion's answer, or 0 on failure. Since 0 can also be an answer, m_error tells
// them apart: it is cleared here and filled only by a failure.
std::int32_t CopyDataLink::Send(std::uint64_t identifier, const void* data, std::uint32_t size)
{
    m_error.clear();
    if (m_socket < 0)
        return Fail("the companion link is not open"), 0;
    // Anything waiting before a message is sent was never asked for.
    unsigned char stray;
    // Such bytes would otherwise be taken for the answer to this message. The peek does not wait;
    // a link closed by the peer passes here and shows up in the calls below.
    if (::recv(m_socket, &stray, 1, MSG_DONTWAIT | MSG_PEEK) > 0)
        return Fail("the companion at " + m_path + " sent bytes it was not asked for; the link is dropped"), 0;
    // The header is 12 bytes, the identifier in 8 and the size in 4, lowest byte first whatever
    // the machine's byte order. A size of 258 is sent as 2, 1, 0, 0.
    unsigned char head[12];
    for (int i = 0; i < 8; ++i)
        head[i] = static_cast<unsigned char>(identifier >> (8 * i));
    for (int i = 0; i < 4; ++i)
        head[8 + i] = static_cast<unsigned char>(size >> (8 * i));
    // Covers sending and answering together: time spent on a slow send is no longer left for the
    // answer.
    const std::int64_t deadline = NowMs() + m_timeoutMs;
    const unsigned char* parts[2] = {head, static_cast<const unsigned char*>(data)};
    // With a size of 0 the second part's loop does not run, so data is not read and may be null.
    const std::size_t lengths[2] = {sizeof head, size};
    for (int part = 0; part < 2; ++part) {
        std::size_t done = 0;
        while (done < lengths[part]) {
            // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished peer
            // into an error instead of a SIGPIPE that would end the process.
            const ssize_t n = ::send(m_socket, parts[part] + done, lengths[part] - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return Fail("the companion at " + m_path + " went away"), 0;
            if (!WaitFor(POLLOUT, deadline))
                return Fail("the companion at " + m_path + " did not take the message within "
                            + std::to_string(m_timeoutMs) + " ms"),
                       0;
        }
    }
    // The answer: exactly 4 bytes. Reading one byte more tells a chattering peer.
    unsigned char answer[5];
    std::size_t got = 0;
    // The answer may arrive in pieces, so reading goes on until 4 bytes are there.
    while (got < 4) {
        const ssize_t n = ::recv(m_socket, answer + got, sizeof answer - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return Fail("the companion at " + m_path + " closed the link without answering"), 0;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return Fail("the companion at " + m_path + " went away"), 0;
        if (!WaitFor(POLLIN, deadline))
            return Fail("the companion at " + m_path + " did not answer within " + std::to_string(m_timeoutMs)
                        + " ms"),
                   0;
    }
    // Catches only an extra byte that came along with the answer; one arriving later is found by
    // the check at the start of the next Send().
    if (got > 4)
        return Fail("the companion at " + m_path + " answered more than 4 bytes; the link is dropped"), 0;
    // Lowest byte first, like the header. The bytes are widened to unsigned before shifting so
    // that a high top byte does not overflow an int; four bytes of 255 give -1.
    return static_cast<std::int32_t>(std::uint32_t(answer[0]) | std::uint32_t(answer[1]) << 8
                                     | std::uint32_t(answer[2]) << 16 | std::uint32_t(answer[3]) << 24);
}
