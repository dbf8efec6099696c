#pragma once
// The one QApplication the widget benchmarks share, made on first use
// (offscreen unless the caller chose a platform).
#include <QApplication>
#include <cstdlib>

inline QApplication& BenchApp()
{
    static int argc = 1;
    static char name[] = "tavello-bench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = QApplication::instance() ? static_cast<QApplication*>(QApplication::instance())
                                                        : new QApplication(argc, argv);
    return *app;
}
