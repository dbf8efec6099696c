#include "platform/win/CopyDataLink.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <cstring>

CopyDataLink::CopyDataLink(const QString& receiverName, int timeoutMs)
    : m_name(receiverName), m_timeoutMs(timeoutMs)
{
}

CopyDataLink::~CopyDataLink() = default;

bool CopyDataLink::Open()
{
    m_socket = std::make_unique<QLocalSocket>();
    m_socket->connectToServer(m_name);
    if (m_socket->waitForConnected(m_timeoutMs))
        return true;
    m_socket.reset();
    return false;
}

std::int32_t CopyDataLink::Send(std::uint64_t identifier, const void* data, std::uint32_t size)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return 0;
    unsigned char head[12];
    for (int i = 0; i < 8; ++i)
        head[i] = static_cast<unsigned char>(identifier >> (8 * i));
    for (int i = 0; i < 4; ++i)
        head[8 + i] = static_cast<unsigned char>(size >> (8 * i));
    QDeadlineTimer deadline(m_timeoutMs);
    if (m_socket->write(reinterpret_cast<const char*>(head), sizeof head) != qint64(sizeof head)
        || (size && m_socket->write(static_cast<const char*>(data), size) != qint64(size)))
        return 0;
    while (m_socket->bytesToWrite() > 0)
        if (deadline.hasExpired() || !m_socket->waitForBytesWritten(int(deadline.remainingTime())))
            return 0;
    while (m_socket->bytesAvailable() < 4)
        if (deadline.hasExpired() || !m_socket->waitForReadyRead(int(deadline.remainingTime())))
            return 0;
    unsigned char answer[4];
    if (m_socket->read(reinterpret_cast<char*>(answer), 4) != 4)
        return 0;
    return static_cast<std::int32_t>(std::uint32_t(answer[0]) | std::uint32_t(answer[1]) << 8
                                     | std::uint32_t(answer[2]) << 16 | std::uint32_t(answer[3]) << 24);
}
