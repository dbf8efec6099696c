/*
 * Resolves the program to a full path, starts it with its output discarded and gives up silently
 * at the first step that fails.
 */
#include "setup/common/DesktopTools.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace DesktopTools {

void RunQuietly(const std::string& program, const std::vector<std::string>& arguments)
{
    const QString path = QStandardPaths::findExecutable(QString::fromStdString(program));
    if (path.isEmpty())
        return;
    QStringList args;
    for (const std::string& a : arguments)
        args << QString::fromStdString(a);
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, args);
    if (!process.waitForStarted(5000))
        return;
    if (!process.waitForFinished(10000)) {
        // The short second wait lets the killed process be collected before the QProcess is
        // destroyed.
        process.kill();
        process.waitForFinished(1000);
    }
}

}
