#include "app/DeckoraApp.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    qtApp.setApplicationName(QStringLiteral("Tavello PRO"));
    qtApp.setOrganizationName(QStringLiteral("Kelvarn"));
    // The frame closes itself through its own close handler; the loop ends with its window.
    qtApp.setQuitOnLastWindowClosed(true);

    std::vector<std::string> arguments;
    for (const QString& arg : QApplication::arguments().mid(1))
        arguments.push_back(arg.toStdString());

    CDeckoraApp app;
    if (!app.InitInstance(arguments))
        return app.ExitInstance();
    QApplication::exec();
    return app.ExitInstance();
}
