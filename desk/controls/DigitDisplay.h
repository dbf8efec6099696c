#pragma once
// A counter of fixed-width cells (the strip's times, the mixer's counter):
// digits drawn as slanted seven-segment figures, separators as dots. A new text
// repaints only the cells whose character changed; a double click reports 1037 (1).
// UI thread only; the owner sets the text on the tick.
#include "desk/controls/DigitLayout.h"
#include "desk/controls/SkinWnd.h"

#include <QPixmap>
#include <QPolygonF>

#include <array>

class CDigitDisplay : public CSkinWnd {
    Q_OBJECT
public:
    // The font (copied; null for the widget's), the cell width in pixels, the
    // template such as "00:00.0", its full-width character and the message flag
    // (report double clicks as a window message to the parent).
    CDigitDisplay(const QFont* font, int cellWidth, const QString& pattern, QChar fullWidth = QLatin1Char('0'), int messageFlag = 0);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetText(const QString& text) override;
    void Reset() override { SetText(QString()); }
    // ct the figures' colour, cb their ground and the fill.
    void SetColors(int ct, int cb, int co) override;
    void SetFont(const QFont* font) override;
    const QString& GetText() const { return m_text; }
    const CDigitLayout& GetLayout() const { return m_layout; }
    // Where full cell k (0 = rightmost) is drawn.
    QRect CellRect(int k) const;

    // The width of a text laid in this display's cells.
    static int DigitTextWidth(const QString& text, QChar fullWidth, int cellWidth)
    {
        return CDigitLayout::TextWidth(text, fullWidth, cellWidth);
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Enter does what a double click does.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnRescale() override;

private:
    // The segments and the pictures of the figures, made once per size, font and colours.
    void ReportDoubleClick();
    void MakeSegments();
    void MakeFigures();
    void DrawFigure(QPainter& painter, const QRect& cell, QChar c, const QColor& lit, const QColor& unlit) const;

    int m_cellWidth;
    int m_baseCellWidth; // in description units
    QString m_pattern;
    QChar m_fullWidth;
    int m_messageFlag;
    QString m_text;
    QString m_shown; // the character of each full cell, rightmost first
    CDigitLayout m_layout;
    int m_cellHeight = 0;
    std::array<QPolygonF, 7> m_segments; // a b c d e f g, relative to a cell's corner
    std::array<QPixmap, 12> m_figures;   // "0" to "9", "-" and the blank
};
