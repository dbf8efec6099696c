#pragma once
// Where a floating bar goes: inside the frame and on the screen, off the
// strips and off the bars already placed, as near its wanted spot as it can.
// Pure arithmetic on screen rectangles; the frame measures them.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

class CBarPlacement {
public:
    // bounds: where a bar may stand (the frame's inside, cut to the screen's
    // available area).
    explicit CBarPlacement(const QRect& bounds) : m_bounds(bounds) {}

    // An area a bar should not cover (a visible strip, a bar already placed).
    void Avoid(const QRect& area);
    // The top-left of a bar of the size: the wanted spot when it covers none of
    // the areas to avoid, else the nearest spot that covers none, else the one
    // that covers the least. Always inside the bounds where the bar fits them.
    QPoint Place(const QSize& size, const QPoint& wanted) const;

private:
    QPoint Clamp(const QSize& size, const QPoint& p) const;
    long long Overlap(const QRect& r) const;

    QRect m_bounds;
    std::vector<QRect> m_avoid;
};
