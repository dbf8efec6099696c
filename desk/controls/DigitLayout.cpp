/*
 * Turns a template into cell offsets measured back from the right edge, then fits texts to those
 * cells. CellsOf relies on the cells the last Layout stored, so Layout comes first.
 */
#include "desk/controls/DigitLayout.h"

void CDigitLayout::Layout(const QString& pattern, int cellWidth, int clientWidth)
{
    m_cellWidth = cellWidth;
    m_rightEdge = clientWidth - cellWidth;
    m_cells = m_separators = 0;
    int offset = 0;
    for (int i = pattern.size() - 1; i >= 0; --i) {
        const QChar c = pattern[i];
        if (IsFullWidth(c)) {
            if (m_cells < kMaxCells) {
                m_cellChar[m_cells] = c;
                m_cellOffset[m_cells++] = offset;
            }
            offset += cellWidth;
        } else {
            if (m_separators < kMaxSeparators) {
                m_separatorChar[m_separators] = c;
                // The offset grows even when an array is full, so what follows keeps its place.
                // With cells of 12 and "00:00.0", the dot gets 12 - 4 = 8 and the next digit 18.
                m_separatorOffset[m_separators++] = offset - cellWidth / 3;
            }
            offset += cellWidth / 2;
        }
    }
}

QString CDigitLayout::CellsOf(const QString& text) const
{
    QString cells(m_cells, QChar());
    for (int k = 0; k < m_cells; ++k)
        cells[k] = m_cellChar[k];
    int k = 0;
    for (int i = text.size() - 1; i >= 0 && k < m_cells; --i) {
        const QChar c = text[i];
        // Separators keep their own cells; every other character takes the next full one.
        if (c == QLatin1Char(':') || c == QLatin1Char('.'))
            continue;
        // In "00:00.0" the text "5.3" gives 3, 5, 0, 0, 0.
        cells[k++] = c;
    }
    return cells;
}

int CDigitLayout::TextWidth(const QString& text, QChar fullWidth, int cellWidth)
{
    int width = 0;
    for (QChar c : text)
        width += c == fullWidth ? cellWidth : cellWidth / 2;
    return width;
}
