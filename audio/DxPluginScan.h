#pragma once
// The plug-in scan run in the background: LadspaScanner's children are
// started and judged on a thread of our own, so neither the interface nor a
// deck ever waits for them. Progress and the end come as signals on the
// thread that made the object (the interface thread).
// Contract: Start, Wait, Cancel and TakeResult on the interface thread; the
// destructor stops a running scan (its children are killed) and waits for it.
#include "audio/DxPluginVerdicts.h"
#include "platform/media/LadspaScanner.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

class CDxPluginScan : public QObject {
    Q_OBJECT
public:
    CDxPluginScan() = default;
    ~CDxPluginScan() override;
    CDxPluginScan(const CDxPluginScan&) = delete;
    CDxPluginScan& operator=(const CDxPluginScan&) = delete;

    struct Outcome {
        LadspaScanResult result;     // every library of the folders, tried now or before
        CDxPluginVerdicts verdicts;  // the known ones with this scan's added
    };

    // Starts a scan of the plug-in folders; false when one is running already.
    // With reuse, a library the known verdicts hold unchanged is not tried again.
    bool Start(int timeoutMs, CDxPluginVerdicts known, bool reuse);
    // The outcome made from known verdicts alone (no child, a few file times
    // read), when every library in the folders has one and is unchanged.
    static std::optional<Outcome> FromKnown(const CDxPluginVerdicts& known);
    bool IsRunning() const { return m_thread.joinable() && !m_ended.load(); }
    // Blocks until a started scan has ended (for the exit and for tests).
    void Wait();
    // Stops a running scan; it ends with what it had (Finished still comes).
    void Cancel();
    // The last scan's result, once: empty while it runs or when already taken.
    std::optional<Outcome> TakeResult();
    bool WasCancelled() const { return m_cancel.load(); }

signals:
    // Children judged so far, of the total known so far.
    void Progress(int done, int total);
    // The scan ended; TakeResult has its result (unless someone took it).
    void Finished();

private:
    void Join();

    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_ended{false};
    std::mutex m_lock;  // guards m_result
    std::optional<Outcome> m_result;
};
