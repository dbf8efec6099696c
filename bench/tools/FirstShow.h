// Start-up timing shared by the desk and the bare window it is measured beside
// (bench/startup_side_by_side.sh): once a main window has been exposed and its
// first frame painted, prints the milliseconds since TAVELLO_T0 (nanoseconds
// of the real-time clock, taken by the script just before it started us), the
// CPU milliseconds spent so far and the peak memory in MB, then ends the
// process at once (tearing down is not part of starting).
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

class FirstShowReporter : public QObject {
public:
    explicit FirstShowReporter(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_seen && event->type() == QEvent::Expose) {
            auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed() && IsMainWindow(window)) {
                m_seen = true;
                // The expose paints and flushes the window before the loop runs again.
                QTimer::singleShot(0, [] { Report(); });
            }
        }
        return false;
    }

private:
    static bool IsMainWindow(QWindow* window)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window && qobject_cast<QMainWindow*>(w))
                return true;
        return false;
    }

    static void Report()
    {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        const char* t0Text = std::getenv("TAVELLO_T0");
        const long long t0 = t0Text ? std::atoll(t0Text) : 0;
        const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                             + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        std::printf("%.1f %.1f %.1f\n", t0 ? (nowNs - t0) / 1e6 : -1.0, cpuMs, usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
        _exit(0);
    }

    bool m_seen = false;
};
