/*
 * Draws an on/off switch in one of four shapes and changes its state by click or by Space. The low
 * four option bits choose the shape, and bit 0x10 sets a two-part lamp upright; the click test and
 * the drawing both read them, so the halves that answer a click match the halves that are painted.
 * User changes are notified, while SetValue just repaints.
 */
#include "desk/controls/ShapeToggleButton.h"

#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QPainter>

int CShapeToggleButton::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CShapeButton::Create(style, rect, parent, id))
        return 0;
    m_halfWidth = rect.width() / 2;
    m_halfHeight = rect.height() / 2;
    return 1;
}

void CShapeToggleButton::SetValue(int value)
{
    if (value == m_pressed)
        return;
    m_pressed = value;
    update();
}

void CShapeToggleButton::OnLButtonDown(const QPoint& point)
{
    if (m_readOnly)
        return;
    int state = m_pressed;
    if (Shape() == 3 && (m_options & 0x10)) {
        // The middle row belongs to the upper, on half; a click in the half that matches the
        // present state changes nothing.
        if (point.y() <= m_halfHeight && !m_pressed)
            state = 1;
        else if (point.y() > m_halfHeight && m_pressed)
            state = 0;
    } else if (Shape() == 3) {
        // Exactly on the middle nothing changes.
        if (point.x() > m_halfWidth && !m_pressed)
            state = 1;
        else if (point.x() < m_halfWidth && m_pressed)
            state = 0;
    } else {
        state = !m_pressed;
    }
    if (state == m_pressed)
        return;
    m_pressed = state;
    update();
    Notify(SKN_SWITCH, m_pressed);
}

void CShapeToggleButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space || event->modifiers()) {
        CShapeButton::keyPressEvent(event);
        return;
    }
    // Auto-repeats are swallowed, so holding Space flips the switch once.
    if (event->isAutoRepeat() || m_readOnly)
        return;
    m_pressed = !m_pressed;
    update();
    Notify(SKN_SWITCH, m_pressed);
}

void CShapeToggleButton::DrawShape(QPainter& painter) const
{
    const QRect client = rect();
    const int shape = Shape();
    if (shape == 0) {
        DrawButton(painter, client);
        return;
    }
    const QColor on = SkinColour(m_otherColor, Qt::black);
    const QColor off = SkinColour(m_backColor, Qt::black);
    if (shape == 1 || shape == 2) {
        // A text colour of -1 means no outline for these two shapes.
        painter.setPen(m_textColor == -1 ? QPen(Qt::NoPen) : QPen(SkinColour(m_textColor), 1));
        painter.setBrush(m_pressed ? on : off);
        const QRect box = client.adjusted(0, 0, -1, -1);
        if (shape == 1)
            painter.drawRect(box);
        else
            painter.drawEllipse(box);
        return;
    }
    if (shape != 3)
        return;
    painter.setPen(QPen(SkinColour(m_textColor, Qt::black), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    // The two halves, a pixel in from the outer edges: lit in the on half when on.
    QRect first, second; // upper (right) and lower (left)
    // With a height of 21 the half is 10: the upper part fills rows 1 to 9 and the lower rows 10
    // to 19, leaving rows 0 and 20 to the frame.
    if (m_options & 0x10) {
        first = QRect(1, 1, client.width() - 2, m_halfHeight - 1);
        second = QRect(1, m_halfHeight, client.width() - 2, client.height() - m_halfHeight - 1);
    } else {
        first = QRect(m_halfWidth, 1, client.width() - m_halfWidth - 1, client.height() - 2);
        second = QRect(1, 1, m_halfWidth - 1, client.height() - 2);
    }
    // One half carries the lit colour at a time: the upper or right one when on, the other when
    // off.
    painter.fillRect(first, m_pressed ? on : off);
    painter.fillRect(second, m_pressed ? off : on);
}

void CShapeToggleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawShape(painter);
    PaintFocusRing(painter, rect());
}
