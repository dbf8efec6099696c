#include "desk/TableLayout.h"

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
    const int perRow = StripsPerRow();
    const int column = i % perRow;
    const int row = i / perRow;
    return QRect(m_origin.x() + column * (m_strip.width() + m_gapH), m_origin.y() + row * (m_strip.height() + m_gapV),
                 m_strip.width(), m_strip.height());
}

int CTableLayout::HitTest(const QPoint& point, bool widen) const
{
    for (int i = 0; i < m_count; ++i) {
        QRect frame = StripFrame(i);
        if (widen)
            frame.adjust(0, -6, 0, 5);
        if (frame.contains(point))
            return i;
    }
    return -1;
}
