/*
 * Turns the file URLs of a payload into path strings, skipping other URLs; a null payload gives an
 * empty list.
 */
#include "platform/win/DroppedFiles.h"

#include <QMimeData>
#include <QUrl>

std::vector<std::string> DroppedLocalFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}
