// The desk's own start-up, as app/main.cpp runs it, timed to the first frame
// of its main window (bench/startup_side_by_side.sh).
// Usage: tavello_startup [BASE]            start (with BASE opened) and report
//        tavello_startup --make-base N BASE   write a media base of N media
#include "BigBase.h"
#include "FirstShow.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

int MakeBase(int count, const char* path)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "tavello_startup";
    char* argv[] = {name, nullptr};
    QApplication qtApp(argc, argv);
    CDeckoraDoc doc;
    FillBigBase(doc, count);
    const int saved = doc.OnSaveDocument(path);
    doc.DeleteContents();
    return saved == 1 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-base") == 0)
        return MakeBase(std::atoi(argv[2]), argv[3]);
    QApplication qtApp(argc, argv);
    qtApp.setApplicationName(QStringLiteral("Tavello PRO"));
    qtApp.setOrganizationName(QStringLiteral("Kelvarn"));
    qtApp.setQuitOnLastWindowClosed(true);
    new FirstShowReporter(&qtApp);

    std::vector<std::string> arguments;
    for (const QString& arg : QApplication::arguments().mid(1))
        arguments.push_back(arg.toStdString());
    CDeckoraApp app;
    if (!app.InitInstance(arguments)) {
        std::fprintf(stderr, "start-up failed\n");
        return 1;
    }
    QApplication::exec();
    return 1;
}
