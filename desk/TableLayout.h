#pragma once
// Where the mixer table puts its strips, title and counter: the arithmetic of
// the layout, of the hit test and of the one scale factor that fits the desk
// to its pane, apart from any widget. The description's units times the
// factor are the canvas's pixels. Pure.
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
    // The factor from description units to pixels (1 until set).
    void SetScale(double factor) { m_scale = factor; }
    double GetScale() const { return m_scale; }

    // One row up to 7 strips, two rows from 8 on.
    int StripsPerRow() const;
    // The table's size for the strips, raised to cover the given title and
    // counter rectangles (null when absent); in description units.
    QSize ComputeTableSize(const QRect* title, const QRect* counter) const;
    // Strip i's window rectangle in description units, and on the canvas (scaled);
    // its frame (and hit area) is it grown by 3.
    QRect DescriptionStripRect(int i) const;
    QRect StripRect(int i) const;
    QRect StripFrame(int i) const;
    // The first strip whose frame holds the canvas point; widen takes it 6
    // units higher and 5 lower. -1 when none.
    int HitTest(const QPoint& point, bool widen) const;
    // The largest factor, within kMinimum..kMaximum, at which a row of strips
    // (with the title and counter above) fits the pane's height and all columns
    // its width; when the table is then taller than the pane, its width leaves
    // room for the vertical scroll bar.
    double FitScale(const QSize& pane, int scrollBarWidth, const QSize& table) const;
    // The x that centres an item of the width over a table of the width.
    static int CentredX(int tableWidth, int itemWidth) { return tableWidth / 2 - itemWidth / 2; }

private:
    int m_count = 4;
    QPoint m_origin{4, 40};
    QSize m_strip{160, 326};
    int m_gapH = 10;
    int m_gapV = 10;
    double m_scale = 1.0;
};
