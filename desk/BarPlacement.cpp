/*
 * Finds the top-left corner for a bar among areas it should keep off. Areas are gathered first
 * through Avoid, then Place clamps the wanted spot, returns it if nothing is covered, and
 * otherwise searches the bounds on a grid. Place changes no state, so a placed bar counts for the
 * next one only after the caller passes it to Avoid.
 */
#include "desk/BarPlacement.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kStep = 8;

} // namespace

void CBarPlacement::Avoid(const QRect& area)
{
    if (area.isValid())
        m_avoid.push_back(area);
}

QPoint CBarPlacement::Clamp(const QSize& size, const QPoint& p) const
{
    // QRect::right() is left + width - 1, hence the + 1: bounds from 0 of width 100 and a bar of
    // 30 allow x up to 70. The inner max keeps the limits in order for a bar wider than the
    // bounds, which then starts at the left edge.
    const int x = std::clamp(p.x(), m_bounds.left(), std::max(m_bounds.left(), m_bounds.right() + 1 - size.width()));
    const int y = std::clamp(p.y(), m_bounds.top(), std::max(m_bounds.top(), m_bounds.bottom() + 1 - size.height()));
    return {x, y};
}

long long CBarPlacement::Overlap(const QRect& r) const
{
    long long area = 0;
    for (const QRect& a : m_avoid) {
        const QRect common = a.intersected(r);
        if (!common.isEmpty())
            area += static_cast<long long>(common.width()) * common.height();
    }
    return area;
}

QPoint CBarPlacement::Place(const QSize& size, const QPoint& wanted) const
{
    const QPoint start = Clamp(size, wanted);
    if (Overlap(QRect(start, size)) == 0)
        return start;
    // A walk over the bounds in steps: the least covered spot wins, the nearer
    // to the wanted one among equals.
    QPoint best = start;
    long long bestOverlap = std::numeric_limits<long long>::max();
    long long bestDistance = std::numeric_limits<long long>::max();
    const QPoint last = Clamp(size, QPoint(m_bounds.right(), m_bounds.bottom()));
    auto consider = [&](int x, int y) {
        const QPoint p(x, y);
        const long long overlap = Overlap(QRect(p, size));
        const long long dx = x - start.x(), dy = y - start.y();
        const long long distance = dx * dx + dy * dy;
        if (overlap < bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            best = p;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    };
    // The min makes the walk end exactly on the last spot: from 0 to 20 it tries 0, 8, 16 and 20.
    // Testing for the end after consider means at least one spot is tried.
    for (int y = m_bounds.top();; y = std::min(y + kStep, last.y())) {
        for (int x = m_bounds.left();; x = std::min(x + kStep, last.x())) {
            consider(x, y);
            if (x >= last.x())
                break;
        }
        if (y >= last.y())
            break;
    }
    return best;
}
