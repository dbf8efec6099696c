#pragma once
// Makes a music's peak cache file on a worker thread, from a temporary copy of
// the media, so the desk (and the action engine's tick) keeps running while a
// long track is decoded. Progress and the end arrive as queued signals on the
// thread that started it. Cancel (or destroying the maker) stops the work and
// leaves no file: the cache is written whole at the end or not at all.
// Started and destroyed on the UI thread.
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CMusic;

class CPeakFileMaker : public QObject {
    Q_OBJECT
public:
    // source: the media whose file is read; its settings are copied at once.
    explicit CPeakFileMaker(const CMusic& source, QObject* parent = nullptr);
    ~CPeakFileMaker() override;

    void Start();
    void Cancel();
    // The peak maximum the file was made with (after finished(true)).
    int GetPeakMaximum() const { return m_peakMaximum.load(std::memory_order_acquire); }

signals:
    void progress(int percent);
    void finished(bool ok);

private:
    void Run();

    std::unique_ptr<CMusic> m_copy;
    std::int64_t m_total = 0;
    std::atomic<bool> m_cancel{false};
    // Set by the worker before it queues finished(); release/acquire states that
    // hand-over where the race detector can see it (Qt's queue lock it cannot).
    std::atomic<int> m_peakMaximum{0};
    std::thread m_worker;
};
