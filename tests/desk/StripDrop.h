#pragma once
// A file dropped from a file manager onto a strip of the desk: the drag enters
// the table's canvas over the strip, then the drop; whether the entry was taken.
#include "desk/DTableView.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>

inline bool DropOnStrip(CDTableView* table, int strip, const std::string& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    const QPoint at = table->GetLayout().StripRect(strip).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->GetCanvas(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->GetCanvas(), &drop);
    return true;
}
