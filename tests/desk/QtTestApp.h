#pragma once
#include <QApplication>

// The widget tests need one QApplication per process (offscreen in tests).
inline QApplication& QtTestApp()
{
    static int argc = 1;
    static char name[] = "tavello-tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = QApplication::instance()
        ? static_cast<QApplication*>(QApplication::instance())
        : new QApplication(argc, argv);
    return *app;
}
