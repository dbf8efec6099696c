/*
 * Start launches the thread and returns after run has called listen, so a test can send as soon as
 * it is back. From there run serves one link at a time: it gathers bytes until a message is whole,
 * stores it and, unless silent, answers. The list of messages is shared with the test's thread, so
 * both sides take the mutex. The destructor raises the stop flag and waits for run to leave its
 * loop.
 */
#pragma once
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The companion as a test sees it: a local server on its own thread that keeps
// each message and answers with a fixed result, or stays silent.
class CompanionPeer : public QThread {
public:
    struct Message {
        uint64_t id;
        QByteArray data;
    };
    CompanionPeer(const QString& name, int answer, bool silent, int answerBytes = 4)
        : m_name(name), m_answer(answer), m_silent(silent), m_answerBytes(answerBytes)
    {
    }
    ~CompanionPeer() override
    {
        m_stop = true;
        wait();
    }
    void Start()
    {
        start();
        m_ready.acquire();
    }
    std::vector<Message> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }

protected:
    void run() override
    {
        // A socket file left behind by an earlier peer of this name would make listen fail.
        QLocalServer::removeServer(m_name);
        QLocalServer server;
        server.listen(m_name);
        m_ready.release();
        QLocalSocket* socket = nullptr;
        QByteArray pending;
        while (!m_stop) {
            if (!socket) {
                // The short waits here and on reading let the loop look at m_stop about every 20
                // ms.
                if (server.waitForNewConnection(20))
                    socket = server.nextPendingConnection();
                continue;
            }
            socket->waitForReadyRead(20);
            pending += socket->readAll();
            if (socket->state() != QLocalSocket::ConnectedState && !socket->bytesAvailable()) {
                // The strip closes its link after each command: wait for the next one.
                delete socket;
                socket = nullptr;
                pending.clear();
                continue;
            }
            // A message is an 8-byte id and a 4-byte size, both lowest byte first, then the data;
            // with size 0 it is 12 bytes long.
            while (pending.size() >= 12) {
                uint64_t id = 0;
                uint32_t size = 0;
                for (int i = 0; i < 8; ++i)
                    id |= uint64_t(uint8_t(pending[i])) << (8 * i);
                for (int i = 0; i < 4; ++i)
                    size |= uint32_t(uint8_t(pending[8 + i])) << (8 * i);
                // The header stays in pending too, so the next read decodes it again with more
                // data behind it.
                if (pending.size() < 12 + qsizetype(size))
                    break;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_messages.push_back({id, pending.mid(12, size)});
                }
                pending.remove(0, 12 + size);
                if (!m_silent) {
                    // 77 goes out as 4D 00 00 00. The last four bytes are zero and serve tests
                    // that ask for up to 8 answer bytes.
                    const char answer[8] = {char(m_answer), char(m_answer >> 8), char(m_answer >> 16), char(m_answer >> 24)};
                    socket->write(answer, m_answerBytes);
                    socket->waitForBytesWritten(1000);
                }
            }
        }
        delete socket;
    }

private:
    QString m_name;
    int m_answer;
    bool m_silent;
    int m_answerBytes;
    std::atomic<bool> m_stop{false};
    QSemaphore m_ready;
    std::mutex m_mutex;
    std::vector<Message> m_messages;
};

