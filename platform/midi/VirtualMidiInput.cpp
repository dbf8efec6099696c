/*
 * Passes messages from sending threads to the callback of the one open virtual input. Senders
 * append to a shared queue under its mutex and wake the input's thread, which takes messages from
 * the front and calls back with the mutex released. The open flag, set and cleared by the input's
 * constructor and destructor, decides whether a message is accepted and also ends the waits of the
 * delivery thread and of Flush.
 */
#include "platform/midi/VirtualMidiInput.h"

#include "platform/win/SystemClock.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct Queued {
    std::uint32_t message;
    std::uint32_t timeMs;
};

// What the open virtual input shares with its senders. One input at a time, as
// there is one device.
struct Channel {
    std::mutex mutex;
    std::condition_variable wake;    // the delivery thread: a message or the end
    std::condition_variable drained; // Flush: the queue went through
    std::deque<Queued> queue;
    bool open = false;
    // True while a message has left the queue but its callback has not returned; without it Flush
    // would return too early.
    bool delivering = false;
    std::uint32_t openedAt = 0;
};

Channel& channel()
{
    static Channel c;
    return c;
}

class VirtualPort : public MidiInput {
public:
    explicit VirtualPort(MidiMessageCallback callback) : m_callback(std::move(callback))
    {
        Channel& c = channel();
        {
            std::lock_guard lock(c.mutex);
            c.queue.clear();
            c.open = true;
            c.openedAt = SystemClock::Milliseconds();
        }
        m_thread = std::thread([this] { Run(); });
    }

    ~VirtualPort() override
    {
        Channel& c = channel();
        {
            std::lock_guard lock(c.mutex);
            c.open = false;
            // Messages not yet delivered are dropped; a callback already running is waited for by
            // the join.
            c.queue.clear();
        }
        c.wake.notify_all();
        m_thread.join();
        c.drained.notify_all();
    }

    std::string name() const override { return VirtualMidiInput::kName; }

private:
    void Run()
    {
        Channel& c = channel();
        std::unique_lock lock(c.mutex);
        for (;;) {
            c.wake.wait(lock, [&] { return !c.open || !c.queue.empty(); });
            if (!c.open)
                return;
            const Queued q = c.queue.front();
            c.queue.pop_front();
            c.delivering = true;
            // Released during the callback, so that senders need not wait for it and the callback
            // may itself call Send.
            lock.unlock();
            m_callback(q.message, q.timeMs);
            lock.lock();
            c.delivering = false;
            if (c.queue.empty())
                c.drained.notify_all();
        }
    }

    MidiMessageCallback m_callback;
    std::thread m_thread;
};

} // namespace

bool VirtualMidiInput::Send(std::uint32_t message)
{
    Channel& c = channel();
    std::uint32_t at;
    {
        std::lock_guard lock(c.mutex);
        if (!c.open)
            return false;
        at = c.openedAt;
    }
    // The lock is already released here, because SendAt takes the same non-recursive mutex. SendAt
    // tests the open flag again, in case the input closed in between.
    return SendAt(message, SystemClock::Elapsed(at, SystemClock::Milliseconds()));
}

bool VirtualMidiInput::SendAt(std::uint32_t message, std::uint32_t timeMs)
{
    Channel& c = channel();
    {
        std::lock_guard lock(c.mutex);
        if (!c.open)
            return false;
        c.queue.push_back({message, timeMs});
    }
    c.wake.notify_one();
    return true;
}

void VirtualMidiInput::Flush()
{
    Channel& c = channel();
    std::unique_lock lock(c.mutex);
    // Must not be called from the callback: delivering stays true until that callback returns.
    // Closing the input also ends the wait.
    c.drained.wait(lock, [&] { return !c.open || (c.queue.empty() && !c.delivering); });
}

bool VirtualMidiInput::IsOpen()
{
    Channel& c = channel();
    std::lock_guard lock(c.mutex);
    return c.open;
}

std::unique_ptr<MidiInput> VirtualMidiInput::Open(MidiMessageCallback callback)
{
    // A second input is refused while one is open, since both would take messages from the same
    // queue.
    if (!callback || IsOpen())
        return nullptr;
    return std::make_unique<VirtualPort>(std::move(callback));
}
