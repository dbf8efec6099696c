/*
 * Small desktop helpers: they open files and links through Qt's desktop services and place context
 * menus.
 */
#include "views/ShellHelpers.h"

#include "app/DeckoraApp.h"
#include "app/MediaListWindow.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>
#include <QWidget>

void OpenInNotepad(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool OpenUrlInDesktop(const std::string& url)
{
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

QPoint ShowContextMenu(QWidget* window, int x, int y, QMenu* menu)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!window || !menu || (app && app->m_pMediaView && app->m_pMediaView->IsDragging()))
        return {};
    QPoint point(x, y);
    if (x == -1 && y == -1)
        point = window->mapToGlobal(QPoint(0, 0)) + QPoint(5, 5);
    // popup() returns at once while the menu is still open, so the menu object must outlive this
    // call.
    menu->popup(point);
    return point;
}
