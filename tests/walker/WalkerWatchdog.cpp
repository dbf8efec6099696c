/*
 * Measures the interface thread's tick from a second thread. Beat() and Arm() store three
 * baselines (steady time, the thread's processor time, its run queue wait), and Run() wakes about
 * every 50 ms to see how far the present has moved from them. The baselines and counters are
 * atomics. The step's name and the stop flag belong to m_lock, which Run() lets go while it
 * samples so that Report() can take it.
 */
#include "walker/WalkerWatchdog.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <pthread.h>
#include <unistd.h>

// Must run on the interface thread: pthread_self() and gettid() name the calling thread as the one
// to watch.
WalkerWatchdog::WalkerWatchdog(int stallMs, int hangMs, long maxRssMb, int gapMs)
    : m_stallMs(stallMs), m_gapMs(gapMs), m_hangMs(hangMs), m_maxRssKb(maxRssMb * 1024), m_uiThread(pthread_self())
{
    pthread_getcpuclockid(m_uiThread, &m_uiClock);
    m_uiSchedStat = "/proc/self/task/" + std::to_string(gettid()) + "/schedstat";
    // Started last, because Run() reads the clock and the path set above.
    m_thread = std::thread([this] { Run(); });
}

namespace {

std::int64_t CpuMicroseconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    // For example, 2 s and 500000 ns give 2000500.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

} // namespace

WalkerWatchdog::~WalkerWatchdog()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // m_stop is a plain bool, so it is written under the lock Run() reads it under. The lock
        // is released before the join, since Run() must take it again to leave its wait.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::int64_t WalkerWatchdog::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t WalkerWatchdog::WaitMs() const
{
    // Fields: time on a processor, time waiting on the run queue (ns), slices.
    std::ifstream stat(m_uiSchedStat);
    // If the file cannot be read these stay 0, and the whole gap then counts as work.
    long long running = 0, waiting = 0;
    stat >> running >> waiting;
    return waiting / 1000000;
}

void WalkerWatchdog::Beat()
{
    // This clock is the caller's own, which is why Beat() belongs on the interface thread; Run()
    // reads the same time through m_uiClock.
    const std::int64_t now = NowMs(), wait = WaitMs(), cpu = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
    const std::int64_t last = m_lastBeat.load();
    if (m_armed.load() && last > 0) {
        // A stall is reported while it lasts (so a hang still names its step);
        // here, when the tick runs again, it gets its whole length.
        const long gap = static_cast<long>(now - last);
        const long waited = static_cast<long>(wait - m_lastBeatWait.load());
        // With gapMs 20 and stallMs 200 the threshold is 20; with gapMs 0 it is 200.
        const long threshold = m_gapMs > 0 ? std::min(m_gapMs, m_stallMs) : m_stallMs;
        if (gap - waited > threshold) {
            std::string step;
            {
                std::lock_guard<std::mutex> hold(m_lock);
                step = m_step;
            }
            std::printf("tick gap of %ld ms: the interface thread worked %ld ms and waited %ld ms for a processor "
                        "(during %s)\n",
                        gap, static_cast<long>((cpu - m_lastBeatCpu.load()) / 1000), waited, step.c_str());
            std::fflush(stdout);
        }
    }
    m_lastBeatWait.store(wait);
    m_lastBeatCpu.store(cpu);
    m_lastBeat.store(now);
}

void WalkerWatchdog::Arm(bool on)
{
    // Read through m_uiClock, so the figure is the interface thread's whichever thread calls.
    m_lastBeatCpu.store(CpuMicroseconds(m_uiClock));
    m_lastBeatWait.store(WaitMs());
    m_lastBeat.store(on ? NowMs() : 0);
    // A step that restarted the program counts from the end of the start, which
    // is not the tick's (the walk notes a slow start itself).
    if (on && m_stepStart.load() > 0)
        m_stepStart.store(NowMs());
    // Set after the baselines, so that Run() does not measure a newly armed walk from an old beat.
    m_armed.store(on);
}

void WalkerWatchdog::SetStep(const std::string& text)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_step = text;
    // Restarts the time that the stuck check in Run() measures, even when the text is the same.
    m_stepStart.store(NowMs());
}

long WalkerWatchdog::RssKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    // statm counts pages: with 4096-byte pages, 1000 resident pages are 4000 KB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Takes m_lock, which is not recursive, so the caller must not hold it.
void WalkerWatchdog::Report(const std::string& kind, const std::string& text)
{
    std::string step;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        step = m_step;
    }
    ++m_findings;
    std::printf("FINDING %s: %s (during %s)\n", kind.c_str(), text.c_str(), step.c_str());
    std::fflush(stdout);
}

void WalkerWatchdog::Run()
{
    // stalled clears once the tick is back, so each stall is reported once; the other two stay set
    // for the rest of the run.
    bool stalled = false, memoryReported = false, hangReported = false;
    int sample = 0;
    std::unique_lock<std::mutex> hold(m_lock);
    while (!m_stop) {
        m_wake.wait_for(hold, std::chrono::milliseconds(50));
        if (m_stop)
            break;
        hold.unlock();
        const std::int64_t last = m_lastBeat.load();
        if (m_armed.load() && last > 0) {
            const long gap = static_cast<long>(NowMs() - last);
            if (gap > m_maxGap.load())
                m_maxGap.store(gap);
            // The gap less the time the interface thread waited for a processor.
            const long waited = static_cast<long>(WaitMs() - m_lastBeatWait.load());
            // With a bound of 500, a gap of 900 ms of which 700 were waited counts as 200 and is
            // no stall.
            if (gap - waited > m_stallMs && !stalled) {
                stalled = true;
                const long busy = static_cast<long>((CpuMicroseconds(m_uiClock) - m_lastBeatCpu.load()) / 1000);
                Report("stall", "the 50 ms tick has not run for " + std::to_string(gap) + " ms (the interface thread worked " +
                                    std::to_string(busy) + " ms of it and waited " + std::to_string(waited) +
                                    " ms for a processor)");
            } else if (gap <= m_stallMs && stalled) {
                stalled = false;
            }
            // Judged on the whole gap, waiting included, unlike the stall.
            if (gap > m_hangMs && !hangReported) {
                hangReported = true;
                Report("hang", "no tick for " + std::to_string(gap) + " ms; aborting the interface thread");
                // Sent to that one thread, so a handler runs on the stack that hangs.
                pthread_kill(m_uiThread, SIGABRT);
            }
        }
        // One step that never ends (a window nobody can answer, a loop that never returns).
        const std::int64_t stepStart = m_stepStart.load();
        // Catches a step that goes on while ticks still arrive, as in a nested event loop. It
        // shares hangReported with the check above, so only one abort is sent.
        if (m_armed.load() && stepStart > 0 && NowMs() - stepStart > 2 * m_hangMs && !hangReported) {
            hangReported = true;
            Report("stuck", "one step has lasted " + std::to_string(NowMs() - stepStart) +
                                " ms; aborting the interface thread");
            pthread_kill(m_uiThread, SIGABRT);
        }
        // Every tenth sample, roughly each 500 ms, and also while not armed.
        if (++sample % 10 == 0) {
            const long rss = RssKb();
            if (rss > m_peakRssKb.load())
                m_peakRssKb.store(rss);
            if (rss > m_maxRssKb && !memoryReported) {
                memoryReported = true;
                Report("memory", "resident memory " + std::to_string(rss / 1024) + " MB past the bound of " +
                                     std::to_string(m_maxRssKb / 1024) + " MB");
            }
        }
        hold.lock();
    }
}
