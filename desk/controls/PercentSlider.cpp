/*
 * Runs a horizontal position bar whose thumb follows either the owner's SetValue calls or the
 * user's mouse. A left press moves the thumb and raises m_dragging, moves go on following, and the
 * release lowers the flag and sends the one notification of the gesture. Between press and release
 * SetValue is dropped, while the mouse path goes through Follow and so is not blocked.
 */
#include "desk/controls/PercentSlider.h"

#include "desk/controls/SkinPainting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPercentSlider::CPercentSlider(int minimum, int maximum, int value, int lineStep, int pageStep, int thumbDivisor)
    : CSkinSlider(minimum, maximum, value, lineStep, pageStep), m_thumbDivisor(thumbDivisor)
{
}

int CPercentSlider::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    m_options = 0;
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    OnRescale();
    return 1;
}

void CPercentSlider::OnRescale()
{
    m_geometry.LayoutPercent(width(), height(), m_thumbDivisor);
    // The thumb rectangle derives from the layout just computed, so the order matters.
    m_geometry.thumb = m_geometry.ThumbRect(m_value);
    update();
}

void CPercentSlider::SetValue(int value)
{
    // The user's drag wins over the positions the playing media reports.
    if (m_dragging)
        return;
    MoveThumb(value, false);
}

void CPercentSlider::Follow(const QPoint& point)
{
    // MoveThumb is called directly because SetValue would drop the position during a drag.
    MoveThumb(m_geometry.ValueAt(point.x(), point.y()), false);
}

void CPercentSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Follow(event->position().toPoint());
    m_dragging = true;
    if (QWidget* parent = parentWidget())
        parent->setFocus(Qt::MouseFocusReason);
}

void CPercentSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        Follow(event->position().toPoint());
}

void CPercentSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Lowered before the notification, so a SetValue the owner makes in reply is accepted.
    m_dragging = false;
    Follow(event->position().toPoint());
    Notify(SKN_VALUE, GetValue());
}

void CPercentSlider::DrawControl(QPainter& painter, const QRect& repaint, const QRect&)
{
    painter.fillRect(repaint, SkinColour(m_backColor, Qt::black));
    const QRect thumb = ThumbQRect();
    const SkinRect& t = m_geometry.track;
    const int trackHeight = t.bottom - t.top;
    painter.fillRect(QRect(repaint.left(), t.top, thumb.left() - repaint.left(), trackHeight), SkinColour(m_otherColor, Qt::blue));
    // QRect::right() is the last pixel inside: with the thumb ending at 49 and the repaint at 99,
    // this starts at 50 and is 50 wide.
    painter.fillRect(QRect(thumb.right() + 1, t.top, repaint.right() - thumb.right(), trackHeight), SkinColour(m_textColor, Qt::gray));
    const int c = m_geometry.centreLine;
    if (m_centreMark && c >= repaint.left() && c <= repaint.right()) {
        painter.setPen(QPen(SkinColour(m_textColor, Qt::gray), 1));
        painter.drawLine(c, 0, c, m_geometry.tickLength - 1);
        painter.drawLine(c, t.bottom + 1, c, height() - 1);
    }
    DrawThumb(painter, false);
}

void CPercentSlider::DrawThumb(QPainter& painter, bool)
{
    const QRect r = ThumbQRect();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    DrawEdge(painter, r.adjusted(1, 1, -1, -1));
}
