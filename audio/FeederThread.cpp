/*
 * Runs a caller's pass over and over on its own thread, either with a pause between passes or,
 * under manual pacing, once per Step call. One mutex guards the run state and request counters,
 * and two condition variables signal the thread and the callers waiting on it. The loop ends when
 * the pass returns false or Stop is called, after which Start may be used again.
 */
#include "audio/FeederThread.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sched.h>

namespace {

std::atomic<bool> g_manualPacing{false};

} // namespace

CFeederThread::~CFeederThread()
{
    Stop();
}

void CFeederThread::SetManualPacing(bool on)
{
    g_manualPacing.store(on);
}

bool CFeederThread::IsManualPacing()
{
    return g_manualPacing.load();
}

bool CFeederThread::Start(Pass pass, int intervalMs)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    if (m_running)
        return false;
    if (m_thread.joinable()) {
        // A thread that ended by itself is collected before a new one starts.
        guard.unlock();
        m_thread.join();
        guard.lock();
    }
    m_pass = std::move(pass);
    m_stop = false;
    // Fixed for this run: changing the global setting later affects only threads started
    // afterwards.
    m_manual = g_manualPacing.load();
    m_requested = m_finished = 0;
    ResetTiming();
    m_intervalMs = intervalMs > 0 ? intervalMs : 1;
    try {
        // Set before the thread exists; Run blocks on the mutex until Start returns, so it cannot
        // end before the handle is stored.
        m_running = true;
        m_thread = std::thread(&CFeederThread::Run, this);
    } catch (...) {
        m_running = false;
        return false;
    }
    m_handle = m_thread.native_handle();
    m_raised = RaisePriority(m_thread);
    return true;
}

bool CFeederThread::RaisePriority(std::thread& t)
{
    // A real-time class below the sound server's own threads; refused without
    // the rights, which leaves the thread at normal priority.
    sched_param param{};
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    // On Linux, where the lowest is 1, this asks for 11.
    param.sched_priority = lowest + 10 <= sched_get_priority_max(SCHED_FIFO) ? lowest + 10 : lowest;
    return pthread_setschedparam(t.native_handle(), SCHED_FIFO, &param) == 0;
}

void CFeederThread::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Changed under the lock so the thread cannot miss the wake-up between testing the flag
        // and going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    // Asked from inside a pass, the thread ends when the pass returns; the owner joins later.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CFeederThread::IsRunning() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_running;
}

void CFeederThread::SetInterval(int intervalMs)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Takes effect at the next pause; one already under way keeps its old length.
    m_intervalMs = intervalMs > 0 ? intervalMs : 1;
}

void CFeederThread::ResetTiming()
{
    m_worstPassNs.store(0, std::memory_order_relaxed);
    m_worstPeriodNs.store(0, std::memory_order_relaxed);
    m_passes.store(0, std::memory_order_relaxed);
}

double CFeederThread::CpuSeconds() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    clockid_t clock;
    timespec ts{};
    // Run clears m_running under this same lock, so while it is set the handle still names a live
    // thread.
    if (!m_running || !m_thread.joinable() || pthread_getcpuclockid(m_handle, &clock) != 0 ||
        clock_gettime(clock, &ts) != 0)
        return -1.0;
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Must not be called from inside a pass, which would then wait for its own end.
bool CFeederThread::Step()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_manual || !m_running || m_stop)
        return false;
    const uint64_t ticket = ++m_requested;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_finished >= ticket || !m_running; });
    // True even if that pass asked to end, since it is counted first; false if the thread stopped
    // before reaching the ticket.
    return m_finished >= ticket;
}

void CFeederThread::NoteTiming(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::duration took)
{
    // Only this thread writes the figures: plain loads and stores suffice.
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
    if (ns > m_worstPassNs.load(std::memory_order_relaxed))
        m_worstPassNs.store(ns, std::memory_order_relaxed);
    // The first pass after a reset has no earlier start to measure from.
    if (m_passes.load(std::memory_order_relaxed) > 0) {
        const int64_t period = std::chrono::duration_cast<std::chrono::nanoseconds>(start - m_lastStart).count();
        if (period > m_worstPeriodNs.load(std::memory_order_relaxed))
            m_worstPeriodNs.store(period, std::memory_order_relaxed);
    }
    m_lastStart = start;
    m_passes.fetch_add(1, std::memory_order_relaxed);
}

void CFeederThread::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (m_manual)
            m_wake.wait(lock, [&] { return m_stop || m_requested > m_finished; });
        if (m_stop)
            break;
        // Released during the pass, so other threads can call Stop or SetInterval without waiting
        // for it, and the pass can call them too.
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        const bool goOn = m_pass();
        NoteTiming(start, std::chrono::steady_clock::now() - start);
        lock.lock();
        if (m_manual) {
            ++m_finished;
            m_done.notify_all();
        }
        if (!goOn || m_stop)
            break;
        // The pause follows the pass, so a 2 ms pass with a 10 ms interval starts about every 12
        // ms; Stop cuts it short.
        if (!m_manual)
            m_wake.wait_for(lock, std::chrono::milliseconds(m_intervalMs), [&] { return m_stop; });
    }
    m_running = false;
    // Frees a Step whose ticket will no longer be served.
    m_done.notify_all();
}
