#pragma once
// The Linux form of handing a block of data to another program's window by its
// title (WM_COPYDATA): a local socket named after that title in the user's
// runtime folder. Each message is {identifier u64, size u32, size bytes of
// data}, little-endian; the receiver answers each one with a 32-bit result.
// Only the user's own receiver is sent to: the folder must be the user's and
// closed to others, the socket the user's, and the peer must run as the user.
// Every wait (connecting, writing, the answer) is bounded by the timeout and
// stops early when the cancel flag is raised; only the 4 bytes of an answer
// are read, and a peer that sends more is dropped, so a hostile receiver can
// neither hold nor grow its caller. It blocks: CopyDataSender runs it off the
// user-interface thread. Not shared between threads.
#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

class CopyDataLink {
public:
    static constexpr int kDefaultTimeoutMs = 2000;

    CopyDataLink(std::string socketPath, int timeoutMs = kDefaultTimeoutMs,
                 const std::atomic<bool>* cancel = nullptr);
    ~CopyDataLink();
    CopyDataLink(const CopyDataLink&) = delete;
    CopyDataLink& operator=(const CopyDataLink&) = delete;

    // The socket of a receiver name: the user's runtime folder ($XDG_RUNTIME_DIR,
    // or Qt's per-user fallback) and the name. Empty, with the reason, when that
    // folder is missing, another user's or open to other users.
    static std::string SocketPath(const QString& receiverName, std::string* why);
    // Whether a socket of the user's own is there (quick, nothing connects); the reason when not.
    static bool Listening(const std::string& socketPath, std::string* why);

    // Connects to the receiver and checks that it runs as the user; false with Error() when not.
    bool Open();
    // Sends one message and waits for the receiver's answer; the result, or 0
    // with Error() when the link is not open, the receiver went away, did not
    // answer in time or answered more than 4 bytes (the link is then closed).
    std::int32_t Send(std::uint64_t identifier, const void* data, std::uint32_t size);
    // Why the last Open or Send failed; empty after a success.
    const std::string& Error() const { return m_error; }

    // Tests: reads the user id of the peer on a connected socket in place of
    // SO_PEERCRED (nullptr: the real one), to play a peer of another user.
    using PeerUidReader = long (*)(int socket);
    static void SetPeerUidReaderForTesting(PeerUidReader reader);

private:
    bool Fail(const std::string& why);
    void Close();
    // Waits for the socket to be ready for the events, within the deadline; false when the time ran out or the link was cancelled.
    bool WaitFor(short events, std::int64_t deadlineMs);

    std::string m_path;
    int m_timeoutMs;
    const std::atomic<bool>* m_cancel;
    int m_socket = -1;
    std::string m_error;
};
