#pragma once
// The cells of a digit display, without pixels: a template such as "00:00.0"
// read from its end gives full-width cells for "0" and blanks and half-width
// separator cells for the rest, placed from the right edge. A text is laid
// into the full cells from its end. Pure; any thread.
#include <QString>

class CDigitLayout {
public:
    static constexpr int kMaxCells = 10, kMaxSeparators = 4;

    void Layout(const QString& pattern, int cellWidth, int clientWidth);

    int CellCount() const { return m_cells; }
    int SeparatorCount() const { return m_separators; }
    // The left edge of full cell k (0 = the rightmost) and of separator s.
    int CellX(int k) const { return m_rightEdge - m_cellOffset[k]; }
    int SeparatorX(int s) const { return m_rightEdge - m_separatorOffset[s]; }
    QChar SeparatorChar(int s) const { return m_separatorChar[s]; }
    QChar PatternChar(int k) const { return m_cellChar[k]; }
    int CellWidth() const { return m_cellWidth; }
    int Top() const { return 2; }

    static bool IsFullWidth(QChar c) { return c == QLatin1Char('0') || c == QLatin1Char(' '); }
    // The characters of a text for each full cell, rightmost first; a text longer
    // than the cells keeps its last characters. Cells beyond the text keep the pattern's.
    QString CellsOf(const QString& text) const;
    // The width of a text in cells: full for the full-width character, half for the others.
    static int TextWidth(const QString& text, QChar fullWidth, int cellWidth);

private:
    int m_rightEdge = 0, m_cellWidth = 0, m_cells = 0, m_separators = 0;
    int m_cellOffset[kMaxCells] = {};
    int m_separatorOffset[kMaxSeparators] = {};
    QChar m_cellChar[kMaxCells];
    QChar m_separatorChar[kMaxSeparators];
};
