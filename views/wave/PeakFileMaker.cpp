/*
 * Decodes a private copy of a music on a worker thread and writes its peaks chunk by chunk. The
 * constructor copies the media and estimates the total bytes on the caller's thread; after
 * Start(), Run() is the one that works on the copy. The worker posts its signals to this object's
 * thread, and an atomic flag from Cancel() ends its loop between chunks.
 */
#include "views/wave/PeakFileMaker.h"

#include "app/Music.h"

#include <QMetaObject>

#include <algorithm>

CPeakFileMaker::CPeakFileMaker(const CMusic& source, QObject* parent)
    : QObject(parent)
    , m_copy(std::make_unique<CMusic>())
{
    m_copy->CopyFrom(source);
    const int bytesPerSecond = const_cast<CMusic&>(source).GetBytesPerSecond();
    // Expected decoded bytes, worked out in 64 bits: 180000 ms at 176400 bytes per second is
    // 31752000000 before the division, too much for an int.
    m_total = std::int64_t(std::max(source.GetLength(), 0)) * std::max(bytesPerSecond, 0) / 1000;
}

CPeakFileMaker::~CPeakFileMaker()
{
    // The flag must be set before the join, or the destructor would wait for the whole track. The
    // join keeps m_copy alive until Run() has left it.
    Cancel();
    if (m_worker.joinable())
        m_worker.join();
}

void CPeakFileMaker::Start()
{
    // A thread stays joinable after Run() returns, so one maker does one run.
    if (m_worker.joinable())
        return;
    emit progress(0);
    m_worker = std::thread([this] { Run(); });
}

void CPeakFileMaker::Cancel()
{
    m_cancel = true;
}

void CPeakFileMaker::Run()
{
    bool ok = m_copy->CreatePeakFile() == 1;
    std::int64_t read = 0;
    int shown = 0;
    while (ok && !m_cancel) {
        const int bytes = m_copy->WritePeakChunk();
        if (bytes <= 0)
            break;
        read += bytes;
        const int percent = m_total > 0 ? int(std::min<std::int64_t>(read * 100 / m_total, 100)) : 0;
        if (percent != shown) {
            shown = percent;
            QMetaObject::invokeMethod(this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
        }
    }
    if (ok && !m_cancel)
        ok = m_copy->WritePeakTrailer() == 1;
    m_copy->ClosePeakFile();
    m_peakMaximum.store(m_copy->GetPeakMaximum(), std::memory_order_release);
    m_copy->Unload();
    const bool result = ok && !m_cancel;
    if (!m_cancel)
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (result)
                    emit progress(100);
                emit finished(result);
            },
            Qt::QueuedConnection);
}
