#pragma once
// Where the mixer table puts its strips, title and counter: the arithmetic of
// the layout and of the hit test, apart from any widget. Pure.
#include <QRect>
#include <QSize>

#include <array>

class CTableLayout {
public:
    static constexpr int kMaxStrips = 16;

    // Counts outside 2..16 are clamped.
    void SetStripCount(int count);
    int GetStripCount() const { return m_count; }
    void SetStripGeometry(int x, int y, int width, int height) { m_origin = {x, y}, m_strip = {width, height}; }
    void SetGaps(int horizontal, int vertical) { m_gapH = horizontal, m_gapV = vertical; }
    int GetStripWidth() const { return m_strip.width(); }
    int GetStripHeight() const { return m_strip.height(); }

    // One row up to 7 strips, two rows from 8 on.
    int StripsPerRow() const;
    // The table's size for the strips, raised to cover the given title and
    // counter rectangles (null when absent).
    QSize ComputeTableSize(const QRect* title, const QRect* counter) const;
    // Strip i's window rectangle; its frame (and hit area) is it grown by 3.
    QRect StripRect(int i) const;
    QRect StripFrame(int i) const { return StripRect(i).adjusted(-3, -3, 3, 3); }
    // The first strip whose frame holds the point; widen takes it 6 pixels
    // higher and 5 lower. -1 when none.
    int HitTest(const QPoint& point, bool widen) const;
    // The x that centres an item of the width over a table of the width.
    static int CentredX(int tableWidth, int itemWidth) { return tableWidth / 2 - itemWidth / 2; }

private:
    int m_count = 4;
    QPoint m_origin{4, 40};
    QSize m_strip{160, 326};
    int m_gapH = 10;
    int m_gapV = 10;
};
