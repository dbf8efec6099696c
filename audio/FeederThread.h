#pragma once
// The worker thread of a deck engine: runs one pass function, then sleeps a
// fixed interval, until asked to stop. It asks for the highest scheduling
// priority the process may take and quietly keeps normal priority without the
// rights. The sleep ends at once when the thread is stopped, so Stop() joins
// within one pass.
//
// Manual pacing (tests and benchmarks): threads started while it is on wait
// for Step() before each pass instead of sleeping, and Step() returns once
// that pass is over, so a test decides exactly when the feeder runs while the
// pass still happens on the feeder's own thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>

class CFeederThread {
public:
    // Returns false to end the thread.
    using Pass = std::function<bool()>;

    CFeederThread() = default;
    ~CFeederThread();
    CFeederThread(const CFeederThread&) = delete;
    CFeederThread& operator=(const CFeederThread&) = delete;

    // False when the thread could not be started or one already runs.
    bool Start(Pass pass, int intervalMs);
    // Wakes the thread and waits for it to end; nothing to wait for when none runs.
    void Stop();
    bool IsRunning() const;
    void SetInterval(int intervalMs);
    // True when the last Start got a raised priority.
    bool HasRaisedPriority() const { return m_raised; }

    // Timing of the passes since Start, for the soak harness and diagnostics:
    // the longest pass (waiting for the engine lock included) and the longest
    // time from one pass's start to the next (the interval plus any lateness).
    int64_t WorstPassNs() const { return m_worstPassNs.load(std::memory_order_relaxed); }
    int64_t WorstPeriodNs() const { return m_worstPeriodNs.load(std::memory_order_relaxed); }
    uint64_t PassCount() const { return m_passes.load(std::memory_order_relaxed); }
    void ResetTiming();
    // CPU time the running thread has used, in seconds; -1 when no thread runs.
    double CpuSeconds() const;

    static void SetManualPacing(bool on);
    static bool IsManualPacing();
    // Manual pacing: runs one pass on the thread and returns when it is over;
    // false when the thread has ended (or does not run manually).
    bool Step();

private:
    void Run();
    void NoteTiming(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::duration took);
    static bool RaisePriority(std::thread& t);

    Pass m_pass;
    std::thread m_thread;
    pthread_t m_handle{}; // of m_thread, for its CPU clock
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_running = false;
    bool m_manual = false;
    uint64_t m_requested = 0; // manual passes asked for
    uint64_t m_finished = 0;  // manual passes run
    int m_intervalMs = 50;
    bool m_raised = false;
    std::atomic<int64_t> m_worstPassNs{0};
    std::atomic<int64_t> m_worstPeriodNs{0};
    std::atomic<uint64_t> m_passes{0};
    std::chrono::steady_clock::time_point m_lastStart; // feeder thread only
};
