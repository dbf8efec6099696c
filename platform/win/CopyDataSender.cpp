/*
 * Post puts an exchange in the queue under the mutex; the single worker thread takes it out in Run
 * and carries it through a CopyDataLink that lives for that exchange, so both of its messages use
 * one connection. Follow and Done travel back as queued calls, so they run only while the owner's
 * event loop does. One condition variable serves both of the worker's waits: for a new exchange
 * and for the follow-up message.
 */
#include "platform/win/CopyDataSender.h"

#include "platform/win/CopyDataLink.h"

#include <QMetaObject>

CopyDataSender::CopyDataSender(QObject* parent) : QObject(parent) {}

CopyDataSender::~CopyDataSender()
{
    {
        // The link reads the flag without the mutex, hence the atomic; it is still set under the
        // mutex so that a worker between testing its condition and going to sleep cannot miss the
        // wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int CopyDataSender::Pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending;
}

bool CopyDataSender::Post(std::string socketPath, int timeoutMs, Message first, Follow follow, Done done,
                          std::string* why)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The count includes the exchange under way and those whose Done has not run yet: with
        // four of them, a fifth Post is refused.
        if (m_pending >= kMaxWaiting) {
            if (why)
                *why = "the companion has not yet taken the " + std::to_string(m_pending) + " messages sent before";
            return false;
        }
        m_queue.push_back({std::move(socketPath), timeoutMs, std::move(first), std::move(follow), std::move(done)});
        ++m_pending;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
    return true;
}

void CopyDataSender::Run()
{
    for (;;) {
        Exchange exchange;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            exchange = std::move(m_queue.front());
            m_queue.pop_front();
        }
        RunExchange(exchange);
    }
}

void CopyDataSender::RunExchange(Exchange& exchange)
{
    CopyDataLink link(exchange.path, exchange.timeoutMs, &m_stop);
    if (!link.Open())
        return Finish(exchange, 0, link.Error());
    const Message& first = exchange.first;
    std::int32_t result = link.Send(first.identifier, first.data.data(), static_cast<std::uint32_t>(first.data.size()));
    // The error text decides, not the result, since 0 may also be a genuine answer.
    if (!link.Error().empty() || !exchange.follow)
        return Finish(exchange, result, link.Error());
    exchange.first.data = {}; // taken: the record's memory goes now

    // The owner's thread makes the follow-up; this thread waits for it (or the end).
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_followUp.reset();
    }
    QMetaObject::invokeMethod(
        this,
        [this, follow = exchange.follow] {
            Message next = follow();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_followUp = std::move(next);
            }
            m_wake.notify_all();
        },
        Qt::QueuedConnection);
    Message next;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_followUp.has_value(); });
        // The object is being destroyed, so the exchange ends without Finish and its Done is not
        // called.
        if (m_stop)
            return;
        next = std::move(*m_followUp);
        m_followUp.reset();
    }
    result = link.Send(next.identifier, next.data.data(), static_cast<std::uint32_t>(next.data.size()));
    Finish(exchange, result, link.Error());
}

void CopyDataSender::Finish(const Exchange& exchange, std::int32_t result, const std::string& why)
{
    QMetaObject::invokeMethod(
        this,
        [this, done = exchange.done, result, why] {
            {
                // Counted down before Done runs, and the mutex is released again by then, so Done
                // may itself call Post or Pending without a deadlock and finds the slot free.
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_pending;
            }
            if (done)
                done(result, why);
            emit Finished(result, QString::fromStdString(why));
        },
        Qt::QueuedConnection);
}
