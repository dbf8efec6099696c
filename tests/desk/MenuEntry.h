#pragma once
// Finding the entry a user would pick: in a menu as it shows (its aboutToShow
// fills and enables it), in a menu of the desk's menu bar, or in the popup a
// right click has just opened.
#include "desk/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

// The entry of the menu or one of its submenus that runs the command.
inline QAction* FindMenuEntry(QMenu* menu, int id)
{
    if (!menu)
        return nullptr;
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = FindMenuEntry(a->menu(), id))
                return inner;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// The menu bar's menu shown under the title (with its '&').
inline QMenu* MenuBarMenu(CMainFrame* frame, const char* title)
{
    for (QAction* a : frame->menuBar()->actions())
        if (a->text() == QLatin1String(title))
            return a->menu();
    return nullptr;
}

// A point of the widget's own face, off its child controls; (-1, -1) when none.
inline QPoint FacePoint(const QWidget* widget)
{
    for (int y = 2; y < widget->height(); y += 3)
        for (int x = 2; x < widget->width(); x += 3)
            if (!widget->childAt(x, y))
                return {x, y};
    return {-1, -1};
}

// The popup open now (a right click opened it), or none.
inline QMenu* OpenPopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}
