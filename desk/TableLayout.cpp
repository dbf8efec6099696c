/*
 * Derives strip positions, the table size, the fitting factor and hit tests from the strip count,
 * origin, strip size and gaps. DescriptionStripRect is the common base: the canvas rectangles
 * scale it, and HitTest divides its point by the same factor, so drawing and hitting agree.
 * ComputeTableSize answers in unscaled units, which is what FitScale expects for its table.
 */
#include "desk/TableLayout.h"
#include "desk/controls/SkinScale.h"

#include <algorithm>

void CTableLayout::SetStripCount(int count)
{
    m_count = std::clamp(count, 2, kMaxStrips);
}

int CTableLayout::StripsPerRow() const
{
    return m_count > 7 ? (m_count + 1) / 2 : m_count;
}

QSize CTableLayout::ComputeTableSize(const QRect* title, const QRect* counter) const
{
    int columns = m_count;
    int rows = 1;
    if (m_count >= 8) {
        columns = (m_count + 1) / 2;
        // Comes to 2 for the whole clamped range: 8 strips give 9 / 4, 9 give 10 / 5 and 16 give
        // 17 / 8.
        rows = (m_count + 1) / columns;
    }
    int width = columns * (m_strip.width() + m_gapH) + 2 * m_origin.x();
    int height = m_origin.y() + rows * (m_strip.height() + 3) + 26;
    for (const QRect* item : {title, counter})
        if (item) {
            width = std::max(width, item->x() + item->width());
            height = std::max(height, item->y() + item->height());
        }
    return {width, height};
}

QRect CTableLayout::StripRect(int i) const
{
    return CSkinScale::Rect(DescriptionStripRect(i), m_scale);
}

QRect CTableLayout::StripFrame(int i) const
{
    return CSkinScale::Rect(DescriptionStripRect(i).adjusted(-3, -3, 3, 3), m_scale);
}

double CTableLayout::FitScale(const QSize& pane, int scrollBarWidth, const QSize& table) const
{
    if (table.width() <= 0 || table.height() <= 0 || pane.isEmpty())
        return 1.0;
    // One row: the title and counter above it, the strip, its frame and the margin below.
    const int row = std::min(table.height(), m_origin.y() + m_strip.height() + 3 + 26);
    const auto fit = [&](int paneWidth) {
        const double f = std::min(static_cast<double>(paneWidth) / table.width(), static_cast<double>(pane.height()) / row);
        return std::clamp(f, CSkinScale::kMinimum, CSkinScale::kMaximum);
    };
    double f = fit(pane.width());
    // A table too tall at the full width gets a vertical scroll bar, so the second try gives up
    // that width; it can keep the factor or lower it.
    if (table.height() * f > pane.height())
        f = fit(pane.width() - scrollBarWidth);
    return f;
}

QRect CTableLayout::DescriptionStripRect(int i) const
{
    const int perRow = StripsPerRow();
    const int column = i % perRow;
    const int row = i / perRow;
    return QRect(m_origin.x() + column * (m_strip.width() + m_gapH), m_origin.y() + row * (m_strip.height() + m_gapV),
                 m_strip.width(), m_strip.height());
}

int CTableLayout::HitTest(const QPoint& point, bool widen) const
{
    // In description units: the point taken back by the scale.
    const QPointF p(point.x() / m_scale, point.y() / m_scale);
    for (int i = 0; i < m_count; ++i) {
        QRect frame = DescriptionStripRect(i).adjusted(-3, -3, 3, 3);
        if (widen)
            frame.adjust(0, -6, 0, 5);
        // Left + width is spelt out because QRect::right() is one less and would lose fractional
        // points in the last unit. Widened frames of two rows overlap at the default gap of 10 (3
        // + 5 below, 3 + 6 above); the lower index wins.
        if (p.x() >= frame.left() && p.x() < frame.left() + frame.width() && p.y() >= frame.top()
            && p.y() < frame.top() + frame.height())
            return i;
    }
    return -1;
}
