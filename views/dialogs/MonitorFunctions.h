#pragma once
// The monitors of the desktop as the video windows and their dialog see them
// (Qt's screens): the monitor that holds a window, the one nearest to a point, the
// virtual desktop, and the default places of the video windows. UI thread only.
#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

// The rectangle of the monitor holding most of `rect`; 0 (and `monitor` unchanged)
// when no monitor holds any of it.
int GetMonitorRectOfRect(const QRect& rect, QRect* monitor);
// The device name of that monitor ("Monitor n" when the system gives it none);
// 0 when no monitor holds the rectangle.
int GetMonitorNameOfRect(const QRect& rect, QString* name);
// The rectangle of the monitor nearest to the point.
QRect GetMonitorRectAtPoint(const QPoint& point);
int CountDisplayDevices();
int GetMonitorCount();
QPoint GetVirtualScreenOrigin();
int GetVirtualScreenWidth();
int GetVirtualScreenHeight();

// The default rectangles of `count` video windows on the monitor nearest to the
// point 10 pixels inside the desktop's bottom-right corner: a quarter in from the
// left, half as wide and high as the monitor, each 50 pixels below the last.
void GetDefaultVideoRects(QRect* rects, int count);
// The same over the given monitors (the desktop is what they span).
void GetDefaultVideoRects(const std::vector<QRect>& monitors, QRect* rects, int count);
// The monitor of `monitors` nearest to the point (containing it when one does).
QRect NearestMonitor(const std::vector<QRect>& monitors, const QPoint& point);
