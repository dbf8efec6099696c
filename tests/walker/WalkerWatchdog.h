#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <time.h>

// Watches the walk from a thread of its own: the frame's 50 ms tick (a gap
// longer than the stall bound is a finding; a gap past the hang bound aborts
// the interface thread so the sanitizers print where it stood) and the
// process's resident memory (past its bound is a finding). Beat() is called on
// the interface thread at each tick; everything else may be called anywhere.
class WalkerWatchdog {
public:
    // gapMs > 0: every tick gap the interface thread spends longer than that
    // working (not waiting for a processor) is printed with its figures.
    WalkerWatchdog(int stallMs, int hangMs, long maxRssMb, int gapMs = 0);
    ~WalkerWatchdog();
    WalkerWatchdog(const WalkerWatchdog&) = delete;
    WalkerWatchdog& operator=(const WalkerWatchdog&) = delete;

    void Beat();
    // The tick is watched only while armed (not while the program starts or stops).
    void Arm(bool on);
    // What the walk does now, named in a finding.
    void SetStep(const std::string& text);
    long PeakRssMb() const { return m_peakRssKb.load() / 1024; }
    long MaxGapMs() const { return m_maxGap.load(); }
    int Findings() const { return m_findings.load(); }

private:
    void Run();
    static long RssKb();
    std::int64_t WaitMs() const;
    static std::int64_t NowMs();
    void Report(const std::string& kind, const std::string& text);

    const int m_stallMs;
    const int m_gapMs;
    const int m_hangMs;
    const long m_maxRssKb;
    const pthread_t m_uiThread;
    std::atomic<std::int64_t> m_lastBeat{0};
    std::atomic<std::int64_t> m_stepStart{0};
    // The interface thread's own processor time at the last beat (µs): a stall
    // says how much of it that thread spent working rather than waiting.
    std::atomic<std::int64_t> m_lastBeatCpu{0};
    // And the time it had waited for a processor (ms): a gap spent waiting for
    // one on a loaded machine is the machine's, not the program's.
    std::atomic<std::int64_t> m_lastBeatWait{0};
    clockid_t m_uiClock{};
    std::string m_uiSchedStat;
    std::atomic<bool> m_armed{false};
    std::atomic<long> m_peakRssKb{0};
    std::atomic<long> m_maxGap{0};
    std::atomic<int> m_findings{0};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::string m_step;
    std::thread m_thread;
};
