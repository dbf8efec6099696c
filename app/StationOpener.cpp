/*
 * Opens media on worker threads, one per job, and reports results through a callback. Start lists
 * a job and starts its thread, which opens the file, sets done and posts Finish to the opener's
 * own thread; a timer aborts a job that exceeds the limit. Finish removes the job, joins the
 * thread, puts an opened file in PreopenedMedia and calls back. The worker touches its own job and
 * not the list, which therefore has no lock and belongs to the opener's thread.
 */
#include "app/StationOpener.h"

#include "app/FileNames.h"
#include "platform/media/MediaFile.h"
#include "platform/media/MediaInput.h"
#include "platform/media/PreopenedMedia.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> g_timeLimitMs{0};

} // namespace

// done is atomic because it is read while the worker still runs. opened is a plain bool: the
// worker writes it and Finish reads it only after joining.
struct CStationOpener::Job {
    CMedia* media = nullptr;
    std::string path;
    std::unique_ptr<MediaFile> file;
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> timedOut{false};
    bool opened = false;
    bool cancelled = false;

    void Abort()
    {
        if (file)
            file->abort();
    }
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }
};

CStationOpener::CStationOpener(Done done)
    : m_done(std::move(done))
{
}

CStationOpener::~CStationOpener()
{
    CancelAll();
}

bool CStationOpener::OpensSlowly(const std::string& path)
{
    return IsUrl(path) != 0;
}

int CStationOpener::TimeLimit()
{
    const int set = g_timeLimitMs.load();
    return set > 0 ? set : 2 * MediaInput::networkTimeout();
}

void CStationOpener::SetTimeLimitForTesting(int ms)
{
    g_timeLimitMs.store(std::max(0, ms));
}

void CStationOpener::Start(CMedia* media, const std::string& path)
{
    if (!media || IsOpening(media))
        return;
    auto job = std::make_unique<Job>();
    job->media = media;
    job->path = path;
    job->file = std::make_unique<MediaFile>();
    Job* raw = job.get();
    m_jobs.push_back(std::move(job));
    QPointer<CStationOpener> self(this);
    raw->thread = std::thread([raw, self] {
        raw->opened = raw->file->open(raw->path, true, false);
        raw->done.store(true);
        // Dropped when the opener is gone; its destructor has joined us by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, raw] {
                if (self)
                    self->Finish(raw);
            },
            Qt::QueuedConnection);
    });
    // The bound of the whole opening: the network time-out bounds each wait, not their sum.
    QTimer::singleShot(TimeLimit(), this, [this, raw] {
        // raw may be gone when the timer fires, so its address is looked up in the list before it
        // is used.
        for (const auto& j : m_jobs)
            if (j.get() == raw && !raw->done.load()) {
                raw->timedOut.store(true);
                raw->Abort();
            }
    });
}

bool CStationOpener::IsOpening(const CMedia* media) const
{
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [media](const auto& j) { return j->media == media && !j->cancelled; });
}

void CStationOpener::Cancel(const CMedia* media)
{
    for (const auto& j : m_jobs)
        if (j->media == media && !j->cancelled) {
            // The job stays listed until its thread ends and Finish drops it without a report;
            // IsOpening already ignores it, so the same media can be started again.
            j->cancelled = true;
            j->Abort();
        }
}

void CStationOpener::CancelAll()
{
    // All are told to stop before the first is waited for, so the waits overlap.
    for (const auto& j : m_jobs) {
        j->cancelled = true;
        j->Abort();
    }
    // An abort that came before the thread began its opening is cleared by it: repeated until it ends.
    for (const auto& j : m_jobs) {
        while (!j->done.load()) {
            j->Abort();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        j->Join();
    }
    m_jobs.clear();
}

void CStationOpener::Finish(Job* job)
{
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const auto& j) { return j.get() == job; });
    if (it == m_jobs.end())
        return;
    // Taken out before the callback, so a callback that starts the same media again does not find
    // this job still listed.
    std::unique_ptr<Job> finished = std::move(*it);
    m_jobs.erase(it);
    finished->Join();
    if (finished->cancelled)
        return;
    std::string why;
    if (finished->opened) {
        PreopenedMedia::put(finished->path, std::move(finished->file));
    } else if (finished->timedOut.load()) {
        // Rounded up to whole seconds: 1500 ms gives 2.
        why = "no answer within " + std::to_string((TimeLimit() + 999) / 1000) + " s";
    } else {
        why = "the station refused it, did not answer in time or sent no sound";
    }
    if (m_done)
        m_done(finished->media, finished->opened, why);
}
