/*
 * Draws a number in a dotted frame and turns a left press or the space key into the same
 * notification. A press leaves the number as it is; it changes when SetNumber is called, which
 * repaints.
 */
#include "desk/controls/NumberBox.h"

#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CNumberBox::CNumberBox()
{
    setFocusPolicy(Qt::TabFocus);
}

int CNumberBox::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CNumberBox::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    update();
}

void CNumberBox::SetNumber(int number)
{
    if (number == m_number)
        return;
    m_number = number;
    update();
}

void CNumberBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor text = SkinColour(m_textColor, Qt::white);
    painter.setPen(QPen(text, 1, Qt::DotLine));
    painter.setBrush(SkinColour(m_backColor, Qt::black));
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to keep
    // the right and bottom edges inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignTop, TextOf(m_number));
    PaintFocusRing(painter, rect());
}

void CNumberBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    NotifyAs(SKN_NUMBERBOX, 0, -1);
}

void CNumberBox::keyPressEvent(QKeyEvent* event)
{
    // Space works it as a press.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        NotifyAs(SKN_NUMBERBOX, 0, -1);
        return;
    }
    // Repeats of a held Space come here too; a key that ForwardKey does not take is ignored, so Qt
    // offers it to the parent.
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}
