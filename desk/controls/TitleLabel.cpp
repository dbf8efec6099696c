/*
 * Keeps the full text and shortens it only when painting, so the stored text is never cut.
 */
#include "desk/controls/TitleLabel.h"

#include "desk/controls/SkinPainting.h"
#include "res/StringTable.h"

#include <QFontMetrics>
#include <QPainter>

CTitleLabel::CTitleLabel()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTitleLabel::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CTitleLabel::SetText(const QString& text)
{
    m_text = text;
    update();
}

QString CTitleLabel::ShownText(const QString& text)
{
    if (text.isEmpty())
        return QString::fromStdString(LoadStringResource(IDS_APP_TITLE)) + QStringLiteral(" Pro");
    return text.left(14);
}

void CTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor back = SkinColour(m_backColor, Qt::black);
    painter.fillRect(rect(), back);
    painter.setFont(font());
    painter.setPen(SkinColour(m_textColor, Qt::white));
    const QString shown = ShownText(m_text);
    const QFontMetrics metrics(font());
    // drawText takes the baseline, so the ascent puts the top of the letters at the window's top
    // edge.
    painter.drawText(QPoint(0, metrics.ascent()), shown);
    // A cut through the letters, the title's mark.
    const int middle = metrics.height() / 2;
    // Must come after the text, as it paints over it: a font height of 20 covers rows 9 and 10,
    // only as wide as the shown text.
    painter.fillRect(QRect(0, middle - 1, metrics.horizontalAdvance(shown), 2), back);
}
