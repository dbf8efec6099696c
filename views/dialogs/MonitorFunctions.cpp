/*
 * Answers questions about the desktop's screens by asking Qt afresh on each call, so a monitor
 * plugged in or moved is seen at the next call. Lookups by rectangle go through HoldingScreen,
 * which picks the largest overlap, and lookups by point through NearestMonitor, which picks the
 * smallest distance. MonitorRects keeps the order of QGuiApplication::screens(), so an index from
 * HoldingScreen fits both lists.
 */
#include "views/dialogs/MonitorFunctions.h"

#include <QGuiApplication>
#include <QScreen>

#include <climits>

namespace {

std::vector<QRect> MonitorRects()
{
    std::vector<QRect> rects;
    for (const QScreen* s : QGuiApplication::screens())
        rects.push_back(s->geometry());
    return rects;
}

long long Area(const QRect& r)
{
    // An empty intersection is an invalid QRect and counts as 0. The cast widens the product
    // before it is formed, so it can't overflow an int.
    return r.isValid() ? static_cast<long long>(r.width()) * r.height() : 0;
}

// The index of the screen holding most of the rectangle, -1 when none holds any.
int HoldingScreen(const QRect& rect)
{
    const std::vector<QRect> monitors = MonitorRects();
    int best = -1;
    long long most = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const long long a = Area(monitors[i].intersected(rect));
        // The strict comparison keeps the earlier screen on a tie and leaves best at -1 when no
        // overlap has any area.
        if (a > most) {
            most = a;
            best = int(i);
        }
    }
    return best;
}

QRect VirtualDesktop()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect();
}

} // namespace

int GetMonitorRectOfRect(const QRect& rect, QRect* monitor)
{
    const int i = HoldingScreen(rect);
    if (i < 0)
        return 0;
    if (monitor)
        *monitor = MonitorRects()[size_t(i)];
    return 1;
}

int GetMonitorNameOfRect(const QRect& rect, QString* name)
{
    const int i = HoldingScreen(rect);
    if (i < 0)
        return 0;
    if (name) {
        *name = QGuiApplication::screens().at(i)->name();
        if (name->isEmpty())
            *name = QStringLiteral("Monitor %1").arg(i + 1);
    }
    return 1;
}

QRect NearestMonitor(const std::vector<QRect>& monitors, const QPoint& point)
{
    QRect best;
    long long nearest = LLONG_MAX;
    for (const QRect& m : monitors) {
        if (m.contains(point))
            return m;
        // The distance on each axis is 0 inside the monitor's span. For a monitor from x 0 to 1919
        // and a point at x 2000, dx is 81.
        const long long dx = point.x() < m.left() ? m.left() - point.x() : point.x() > m.right() ? point.x() - m.right() : 0;
        const long long dy = point.y() < m.top() ? m.top() - point.y() : point.y() > m.bottom() ? point.y() - m.bottom() : 0;
        // Squared distances order the same way as real ones, so no root is needed. An empty list
        // gives a null QRect.
        if (dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            best = m;
        }
    }
    return best;
}

QRect GetMonitorRectAtPoint(const QPoint& point)
{
    return NearestMonitor(MonitorRects(), point);
}

int CountDisplayDevices()
{
    return int(QGuiApplication::screens().size());
}

int GetMonitorCount()
{
    return int(QGuiApplication::screens().size());
}

QPoint GetVirtualScreenOrigin()
{
    return VirtualDesktop().topLeft();
}

int GetVirtualScreenWidth()
{
    return VirtualDesktop().width();
}

int GetVirtualScreenHeight()
{
    return VirtualDesktop().height();
}

void GetDefaultVideoRects(const std::vector<QRect>& monitors, QRect* rects, int count)
{
    QRect desktop;
    for (const QRect& m : monitors)
        desktop = desktop.united(m);
    // With monitors of unequal size this point can lie on none of them, hence the nearest. One
    // 1920 x 1080 monitor at 0,0 gives the point 1909,1069.
    const QRect monitor = NearestMonitor(monitors, desktop.bottomRight() - QPoint(10, 10));
    for (int i = 0; i < count; ++i) {
        // On that monitor each window is 960 x 540 at x 480, with tops at 0, 50 and 100.
        const int left = monitor.left() + monitor.width() / 4;
        const int top = monitor.top() + 50 * i;
        rects[i] = QRect(left, top, monitor.width() / 2, monitor.height() / 2);
    }
}

void GetDefaultVideoRects(QRect* rects, int count)
{
    GetDefaultVideoRects(MonitorRects(), rects, count);
}
