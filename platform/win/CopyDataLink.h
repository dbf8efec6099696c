#pragma once
// The Linux form of handing a block of data to another program's window by its
// title (WM_COPYDATA): a local socket to the server that program listens on
// under that title. Each message is {identifier u64, size u32, size bytes of
// data}, little-endian; the receiver answers each one with a 32-bit result.
// Contract: called on the user-interface thread, which it blocks; every wait
// (connecting, writing, the answer) is bounded by the timeout, so a missing or
// silent receiver gives 0 and never freezes the caller for longer. Not shared
// between threads.
#include <QString>

#include <cstdint>
#include <memory>

class QLocalSocket;

class CopyDataLink {
public:
    static constexpr int kDefaultTimeoutMs = 2000;

    explicit CopyDataLink(const QString& receiverName, int timeoutMs = kDefaultTimeoutMs);
    ~CopyDataLink();
    CopyDataLink(const CopyDataLink&) = delete;
    CopyDataLink& operator=(const CopyDataLink&) = delete;

    // Connects to the receiver; false when none listens under the name.
    bool Open();
    // Sends one message and waits for the receiver's answer; the result, or 0
    // when the link is not open, the receiver went away or did not answer in time.
    std::int32_t Send(std::uint64_t identifier, const void* data, std::uint32_t size);

private:
    QString m_name;
    int m_timeoutMs;
    std::unique_ptr<QLocalSocket> m_socket;
};
