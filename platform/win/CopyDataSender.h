#pragma once
// Sends the messages of CopyDataLink on a thread of its own, so that a slow,
// silent or hostile receiver never holds the thread that asks (the user
// interface). Exchanges go one after another in the order they were posted; an
// exchange is one message, optionally followed by a second one that the
// owner's thread makes once the receiver has answered the first (so it can
// tell what happened meanwhile). Made, used and destroyed on one thread (the
// owner's); its callbacks run there too, from the event loop. At most
// kMaxWaiting exchanges wait: more are refused, so memory stays bounded.
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CopyDataSender : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxWaiting = 4;

    struct Message {
        std::uint64_t identifier = 0;
        std::vector<std::uint8_t> data;
    };
    // Makes the message that follows an answered one (owner's thread).
    using Follow = std::function<Message()>;
    // Told when an exchange ends: the receiver's last answer, or 0 and why nothing (more) was sent.
    using Done = std::function<void(std::int32_t result, const std::string& why)>;

    explicit CopyDataSender(QObject* parent = nullptr);
    ~CopyDataSender() override;

    // Queues an exchange with the receiver at the socket path; false, with the
    // reason, when too many exchanges already wait.
    bool Post(std::string socketPath, int timeoutMs, Message first, Follow follow, Done done, std::string* why);
    // Exchanges posted and not yet ended.
    int Pending() const;

signals:
    // After each exchange's Done: its result and the reason when it failed.
    void Finished(int result, const QString& why);

private:
    struct Exchange {
        std::string path;
        int timeoutMs = 0;
        Message first;
        Follow follow;
        Done done;
    };
    void Run();
    void RunExchange(Exchange& exchange);
    void Finish(const Exchange& exchange, std::int32_t result, const std::string& why);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Exchange> m_queue;
    int m_pending = 0;
    // The follow-up message made on the owner's thread for the exchange under way.
    std::optional<Message> m_followUp;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
