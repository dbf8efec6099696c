#include "audio/DxPluginScan.h"

#include <QMetaObject>

CDxPluginScan::~CDxPluginScan() {
    m_cancel = true;
    Join();
}

void CDxPluginScan::Join() {
    if (m_thread.joinable()) m_thread.join();
}

bool CDxPluginScan::Start(int timeoutMs) {
    if (IsRunning()) return false;
    Join();
    m_cancel = false;
    m_ended = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_result.reset();
    }
    m_thread = std::thread([this, timeoutMs] {
        LadspaScanner::Options options;
        options.timeoutMs = timeoutMs;
        options.cancel = &m_cancel;
        options.progress = [this](size_t done, size_t total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit Progress(static_cast<int>(done), static_cast<int>(total)); },
                Qt::QueuedConnection);
        };
        LadspaScanResult result = LadspaScanner::Scan(options);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_result = std::move(result);
        }
        m_ended = true;
        QMetaObject::invokeMethod(this, [this] { emit Finished(); }, Qt::QueuedConnection);
    });
    return true;
}

void CDxPluginScan::Wait() { Join(); }

void CDxPluginScan::Cancel() { m_cancel = true; }

std::optional<LadspaScanResult> CDxPluginScan::TakeResult() {
    std::lock_guard<std::mutex> hold(m_lock);
    std::optional<LadspaScanResult> out = std::move(m_result);
    m_result.reset();
    return out;
}
