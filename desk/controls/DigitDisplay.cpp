/*
 * Shows digits as slanted seven-segment figures in a row of cells laid out from a pattern. A
 * change of size, font or scale runs MakeSegments, which computes the seven polygons and then has
 * MakeFigures draw each known character into a pixmap; a change of colour needs only the second
 * step. SetText turns the text into cells and invalidates those that differ, and paintEvent copies
 * the pixmaps. Create has to run before the display is used, since it makes the first layout and
 * figures.
 */
#include "desk/controls/DigitDisplay.h"

#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Which of the segments a b c d e f g a character lights (bit 0 = a).
int SegmentsOf(QChar c)
{
    // Bit 1 is b and bit 2 is c, so 0x06 lights the two right uprights: the figure 1.
    static const int digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return digits[c.unicode() - '0'];
    if (c == QLatin1Char('-'))
        return 0x40;
    // A space gives 0 and is drawn with every segment unlit; -1 means there is no segment form,
    // and DrawFigure then uses the font.
    return c == QLatin1Char(' ') ? 0 : -1;
}

QColor Mix(const QColor& a, const QColor& b, double share)
{
    // A share of 0 gives a and 1 gives b; 0.12 of the way from black to white is a grey of about
    // 31 of 255.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * share, a.greenF() + (b.greenF() - a.greenF()) * share,
                            a.blueF() + (b.blueF() - a.blueF()) * share);
}

constexpr double kSlant = 0.12; // of the height, to the right at the top

} // namespace

CDigitDisplay::CDigitDisplay(const QFont* font, int cellWidth, const QString& pattern, QChar fullWidth, int messageFlag)
    : m_cellWidth(cellWidth), m_baseCellWidth(cellWidth), m_pattern(pattern), m_fullWidth(fullWidth), m_messageFlag(messageFlag), m_text(pattern)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    // Named with its class so that this class's SetFont does not build segments before Create has
    // laid out the cells.
    if (font)
        CSkinWnd::SetFont(font);
}

int CDigitDisplay::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    m_cellWidth = std::max(1, CSkinScale::Length(m_baseCellWidth, SkinScale()));
    // The layout comes before MakeSegments, which takes the top of the cells from it to limit
    // their height.
    m_layout.Layout(m_pattern, m_cellWidth, width());
    m_shown = m_layout.CellsOf(m_text);
    MakeSegments();
    return 1;
}

void CDigitDisplay::OnRescale()
{
    // Starts again from the unscaled width, so repeated rescales add up no rounding error.
    m_cellWidth = std::max(1, CSkinScale::Length(m_baseCellWidth, SkinScale()));
    m_layout.Layout(m_pattern, m_cellWidth, width());
    m_shown = m_layout.CellsOf(m_text);
    MakeSegments();
    update();
}

void CDigitDisplay::resizeEvent(QResizeEvent*)
{
    m_layout.Layout(m_pattern, m_cellWidth, width());
    m_shown = m_layout.CellsOf(m_text);
    MakeSegments();
}

void CDigitDisplay::MakeSegments()
{
    // The figure fills the font's character height; the segments are made once per size.
    m_cellHeight = std::max(6, std::min(QFontMetrics(font()).height(), height() - m_layout.Top()));
    // For a cell of 20 by 40, w is 15.6, h 34.4, x0 1.6, y0 2.8, the stroke about 3.4 and mid 20.
    const double w = m_cellWidth * 0.78, h = m_cellHeight * 0.86;
    const double x0 = m_cellWidth * 0.08, y0 = m_cellHeight * 0.07;
    const double t = std::max(1.6, w * 0.22); // stroke
    const double mid = y0 + h / 2;
    // Nothing shifts at the foot of the figure; at its top, in that 40-high cell, x moves right by
    // 34.4 x 0.12, about 4.1.
    const auto slant = [&](double x, double y) { return QPointF(x + (y0 + h - y) * kSlant, y); };
    const auto across = [&](double y) { // a horizontal bar centred on y
        // Both ends are pulled in by 0.4 of the stroke, as in the uprights below, which leaves a
        // thin gap where two bars meet.
        const double l = x0 + t * 0.4, r = x0 + w - t * 0.4;
        return QPolygonF({slant(l, y), slant(l + t / 2, y - t / 2), slant(r - t / 2, y - t / 2), slant(r, y),
                          slant(r - t / 2, y + t / 2), slant(l + t / 2, y + t / 2)});
    };
    const auto upright = [&](double x, double top, double bottom) { // a vertical bar centred on x
        top += t * 0.4;
        bottom -= t * 0.4;
        return QPolygonF({slant(x, top), slant(x + t / 2, top + t / 2), slant(x + t / 2, bottom - t / 2), slant(x, bottom),
                          slant(x - t / 2, bottom - t / 2), slant(x - t / 2, top + t / 2)});
    };
    const double left = x0 + t / 2, right = x0 + w - t / 2, top = y0 + t / 2, bottom = y0 + h - t / 2;
    // The order has to match the bits of SegmentsOf: top, upper right, lower right, bottom, lower
    // left, upper left, middle.
    m_segments = {across(top), upright(right, top, mid), upright(right, mid, bottom), across(bottom),
                  upright(left, mid, bottom), upright(left, top, mid), across(mid)};
    MakeFigures();
}

void CDigitDisplay::MakeFigures()
{
    const QColor ground = SkinColour(m_backColor, Qt::black);
    const QColor lit = SkinColour(m_textColor, Qt::white);
    const QColor unlit = Mix(ground, lit, 0.12);
    if (m_cellWidth <= 0 || m_cellHeight <= 0)
        return;
    // At a ratio of 1.5 a cell of 20 by 40 gets 30 by 60 real pixels but is still drawn in logical
    // units.
    const qreal dpr = devicePixelRatioF();
    // Must stay the same as the string in paintEvent, where a character's index selects its
    // pixmap.
    const QString figures = QStringLiteral("0123456789- ");
    for (int i = 0; i < static_cast<int>(m_figures.size()); ++i) {
        QPixmap figure(QSize(m_cellWidth, m_cellHeight) * dpr);
        figure.setDevicePixelRatio(dpr);
        figure.fill(ground);
        QPainter painter(&figure);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawFigure(painter, QRect(0, 0, m_cellWidth, m_cellHeight), figures[i], lit, unlit);
        painter.end();
        m_figures[i] = figure;
    }
}

QRect CDigitDisplay::CellRect(int k) const
{
    return QRect(m_layout.CellX(k), m_layout.Top(), m_cellWidth, m_cellHeight);
}

void CDigitDisplay::SetText(const QString& text)
{
    const QString next = text.isEmpty() ? m_pattern : text;
    const QString cells = m_layout.CellsOf(next);
    if (text.isEmpty()) {
        update(); // separators and the template again
    } else {
        // Going from cells 1234 to 1235 repaints cell 3 alone, which keeps a running display
        // cheap.
        for (int k = 0; k < cells.size() && k < m_shown.size(); ++k)
            if (cells[k] != m_shown[k])
                update(CellRect(k));
    }
    // The text itself is kept because a resize or rescale derives the cells from it again.
    m_text = next;
    m_shown = cells;
}

void CDigitDisplay::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    // The pixmaps have the old colours baked in; the segment shapes stay valid.
    MakeFigures();
    update();
}

void CDigitDisplay::SetFont(const QFont* font)
{
    CSkinWnd::SetFont(font);
    // The font's height limits the cell height, so the shapes have to be made again too.
    MakeSegments();
    update();
}

void CDigitDisplay::DrawFigure(QPainter& painter, const QRect& cell, QChar c, const QColor& lit, const QColor& unlit) const
{
    const int segments = SegmentsOf(c);
    if (segments < 0) {
        painter.setPen(lit);
        painter.setFont(font());
        painter.drawText(cell, Qt::AlignCenter, QString(c));
        return;
    }
    painter.save();
    painter.translate(cell.topLeft());
    painter.setPen(Qt::NoPen);
    for (int s = 0; s < 7; ++s) {
        // Unlit segments are drawn faintly as well, so a blank cell shows a dim 8.
        painter.setBrush(segments & (1 << s) ? lit : unlit);
        painter.drawPolygon(m_segments[s]);
    }
    painter.restore();
}

void CDigitDisplay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QColor ground = SkinColour(m_backColor, Qt::black);
    const QColor lit = SkinColour(m_textColor, Qt::white);
    const QColor unlit = Mix(ground, lit, 0.12);
    painter.fillRect(event->rect(), ground);
    painter.setRenderHint(QPainter::Antialiasing);
    const double dot = std::max(2.0, m_cellWidth * 0.2);
    for (int s = 0; s < m_layout.SeparatorCount(); ++s) {
        const double x = m_layout.SeparatorX(s) + m_cellWidth / 4.0;
        const double bottom = m_layout.Top() + m_cellHeight * 0.86;
        painter.setPen(Qt::NoPen);
        painter.setBrush(lit);
        if (m_layout.SeparatorChar(s) == QLatin1Char(':')) {
            // The upper dot sits a little further right, so the colon leans with the figures.
            painter.drawEllipse(QPointF(x + m_cellHeight * 0.06, m_layout.Top() + m_cellHeight * 0.35), dot / 2, dot / 2);
            painter.drawEllipse(QPointF(x, m_layout.Top() + m_cellHeight * 0.68), dot / 2, dot / 2);
        } else {
            painter.drawEllipse(QPointF(x - m_cellWidth * 0.1, bottom - dot / 2), dot / 2, dot / 2);
        }
    }
    static const QString figures = QStringLiteral("0123456789- ");
    for (int k = 0; k < m_shown.size(); ++k) {
        const QRect cell = CellRect(k);
        if (!event->rect().intersects(cell))
            continue;
        // A character without a pixmap, such as a letter, gives -1 and is drawn directly at each
        // repaint.
        const int figure = figures.indexOf(m_shown[k]);
        if (figure >= 0)
            painter.drawPixmap(cell.topLeft(), m_figures[figure]);
        else
            DrawFigure(painter, cell, m_shown[k], lit, unlit);
    }
}

void CDigitDisplay::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    ReportDoubleClick();
}

void CDigitDisplay::ReportDoubleClick()
{
    // The flag picks the route of the report; its message and value are the same either way.
    if (m_messageFlag)
        SendToParent(SKN_BUTTON, 1);
    else
        Notify(SKN_BUTTON, 1);
}

void CDigitDisplay::keyPressEvent(QKeyEvent* event)
{
    // A held Enter reports once; its repeats fall through to ForwardKey.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        ReportDoubleClick();
        return;
    }
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}
