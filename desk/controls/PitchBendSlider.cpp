/*
 * Bends a value while the mouse or a key holds it and puts it back on release. The value to return
 * to is saved in m_returnValue at the mouse press or at the first key of a hold, and SpringBack
 * restores and reports it. m_dragging keeps the keyboard out while the mouse holds the thumb, and
 * m_firstKey marks that no key bend is under way.
 */
#include "desk/controls/PitchBendSlider.h"

#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

CPitchBendSlider::CPitchBendSlider(int minimum, int maximum, int value, int lineStep, int pageStep, int stripParent)
    : CSkinSlider(minimum, maximum, value, lineStep, pageStep), m_stripParent(stripParent)
{
    m_moveThrottle = 50;
    m_barParent = !stripParent;
}

int CPitchBendSlider::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CSkinSlider::Create(style, rect, parent, id);
}

void CPitchBendSlider::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    m_bendColor = co;
}

void CPitchBendSlider::SpringBack()
{
    // A bend that ended where it began reports nothing more.
    if (m_value == m_returnValue)
        return;
    SetValue(m_returnValue);
    Notify(SKN_VALUE, GetValue());
}

void CPitchBendSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Saved before the thumb jumps to the pressed point, or the release would return to the bent
    // value.
    m_returnValue = m_value;
    const QPoint p = event->position().toPoint();
    SetValue(m_geometry.ValueAt(p.x(), p.y()));
    // In a strip the focus goes to the parent after the press; in the bar the fader takes it
    // itself, which deselects the strip through focusInEvent.
    if (m_stripParent) {
        Notify(SKN_VALUE, GetValue());
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::MouseFocusReason);
    } else {
        setFocus(Qt::MouseFocusReason);
        Notify(SKN_VALUE, GetValue());
    }
    m_dragging = true;
}

void CPitchBendSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    SpringBack();
    m_dragging = false;
}

int CPitchBendSlider::OnKey(unsigned vk)
{
    bool used = false;
    const int v = KeyValue(vk, &used);
    if (!used)
        return 0; // never forwarded: the strip's keys wait until the bend is let go
    // Repeats of a held key must not overwrite the saved value with an already bent one.
    if (m_firstKey) {
        m_returnValue = m_value;
        m_firstKey = 0;
    }
    UserValue(std::clamp(v, m_geometry.minimum, m_geometry.maximum));
    return 1;
}

void CPitchBendSlider::keyPressEvent(QKeyEvent* event)
{
    // During a drag a key would save the dragged value as the one to return to.
    if (m_dragging || !OnKey(VirtualKey(event)))
        event->ignore();
}

void CPitchBendSlider::keyReleaseEvent(QKeyEvent* event)
{
    // A held key's repeats come as releases too: only the real release springs back.
    if (m_dragging || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    SpringBack();
    m_firstKey = 1;
}

void CPitchBendSlider::focusInEvent(QFocusEvent*)
{
    update(ThumbQRect());
    if (!m_stripParent)
        if (CSkinOwner* owner = Owner())
            owner->DeselectStrip(0);
}

void CPitchBendSlider::DrawControl(QPainter& painter, const QRect& repaint, const QRect& trackArea)
{
    painter.fillRect(repaint, SkinColour(m_backColor, Qt::black));
    painter.fillRect(trackArea, SkinColour(m_textColor, Qt::black));
    // The bend: from the thumb to the centre line.
    const QRect thumb = ThumbQRect();
    const int centre = m_geometry.centreLine;
    QRect bend;
    if (m_geometry.IsVertical()) {
        // The thumb's own pixels are left out: a thumb ending at row 39 with the centre at 50
        // gives rows 40 to 49, one starting at row 60 gives rows 50 to 59.
        if (thumb.bottom() < centre)
            bend = QRect(trackArea.left(), thumb.bottom() + 1, trackArea.width(), centre - thumb.bottom() - 1);
        else if (thumb.top() > centre)
            bend = QRect(trackArea.left(), centre, trackArea.width(), thumb.top() - centre);
    } else {
        if (thumb.right() < centre)
            bend = QRect(thumb.right() + 1, trackArea.top(), centre - thumb.right() - 1, trackArea.height());
        else if (thumb.left() > centre)
            bend = QRect(centre, trackArea.top(), thumb.left() - centre, trackArea.height());
    }
    // A thumb lying across the centre leaves the rectangle null, so no bend is drawn.
    if (!bend.isEmpty())
        painter.fillRect(bend, SkinColour(m_bendColor, Qt::blue));
    DrawTicks(painter, trackArea);
    DrawThumb(painter, hasFocus());
}

void CPitchBendSlider::DrawThumb(QPainter& painter, bool focused)
{
    const QRect r = ThumbQRect();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(focused ? QColor(192, 192, 192) : QColor(128, 128, 128));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
}
