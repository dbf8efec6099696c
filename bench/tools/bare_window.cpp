// A bare Qt main window of the desk's size with a menu bar, a tool bar and a
// status bar: what start-up is measured against (bench/startup_side_by_side.sh).
#include "FirstShow.h"

#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    new FirstShowReporter(&app);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* text : {"&New", "&Open...", "&Save", "Save &As...", "E&xit"})
        file->addAction(QString::fromLatin1(text));
    window.menuBar()->addMenu(QStringLiteral("&Edit"))->addAction(QStringLiteral("&Copy"));
    window.menuBar()->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
    QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
    for (const char* text : {"New", "Open", "Save", "Play", "Stop"})
        tools->addAction(QString::fromLatin1(text));
    window.setCentralWidget(new QWidget);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1024, 720);
    window.show();
    return QApplication::exec();
}
