/*
 * Keeps one integer value and the thumb rectangle that CSliderGeometry derives from it. Mouse,
 * keys and wheel each work out a new value and pass it through MoveThumb, which clamps it and
 * repaints only what moved; user input then goes on to Notify, while SetValue alone stays silent.
 * Drag moves that come too soon are held in m_heldValue until a timer, a later move or the release
 * settles them. Options and thumb sizes must be set before Create, because the layout is computed
 * there.
 */
#include "desk/controls/SkinSlider.h"

#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

QRect ToQRect(const SkinRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

// The start value is stored unclamped, and the thumb has no place until Create lays it out. With
// WA_OpaquePaintEvent Qt does not clear the background, so DrawControl has to fill the whole
// repaint area itself.
CSkinSlider::CSkinSlider(int minimum, int maximum, int value, int lineStep, int pageStep)
    : m_value(value), m_lineStep(lineStep), m_pageStep(pageStep)
{
    m_geometry.minimum = minimum;
    m_geometry.maximum = maximum;
    m_backColor = 180 | 180 << 8 | 180 << 16;
    m_textColor = 0;
    m_otherColor = 0;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The pictures are copied, so the caller's pointers are needed only during the call. Width and
// height are in description units and are scaled in OnRescale and DrawThumb.
void CSkinSlider::SetThumbBitmaps(const CSkinBitmap* off, const CSkinBitmap* focus, int width, int height)
{
    m_thumbOff.reset();
    m_thumbFocus.reset();
    if (off)
        m_thumbOff = *off;
    if (focus)
        m_thumbFocus = *focus;
    else if (off)
        m_thumbFocus = *off;
    m_bitmapWidth = width;
    m_bitmapHeight = height;
}

int CSkinSlider::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    OnRescale();
    return 1;
}

// Runs at creation and after each change of scale. The thumb comes last because its rectangle
// depends on the new layout and range.
void CSkinSlider::OnRescale()
{
    const double f = SkinScale();
    m_geometry.Layout(width(), height(), m_options, CSkinScale::Length(m_bitmapWidth, f), CSkinScale::Length(m_bitmapHeight, f));
    m_geometry.SetRange(m_geometry.minimum, m_geometry.maximum);
    m_geometry.thumb = m_geometry.ThumbRect(m_value);
    update();
}

void CSkinSlider::SetRange(int minimum, int maximum)
{
    // The value itself is left alone; the next MoveThumb clamps it to the new range. With the same
    // value it needs force to place the thumb again.
    m_geometry.SetRange(minimum, maximum);
}

QRect CSkinSlider::ThumbQRect() const
{
    return ToQRect(m_geometry.thumb);
}

void CSkinSlider::MoveThumb(int value, bool force)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow; a reversed range yields the minimum.
    value = std::clamp(value, m_geometry.minimum, std::max(m_geometry.minimum, m_geometry.maximum));
    if (value == m_value && !force)
        return;
    const SkinRect next = m_geometry.ThumbRect(value);
    m_value = value;
    // Several values can share one thumb position on a short track. The value is already stored,
    // so only the repaint is saved.
    if (next == m_geometry.thumb)
        return;
    const QRect old = ThumbQRect();
    m_geometry.thumb = next;
    update(old.united(ThumbQRect()).adjusted(-1, -1, 1, 1));
}

void CSkinSlider::SetValue(int value)
{
    MoveThumb(value, false);
}

void CSkinSlider::Reset()
{
    // Zero is clamped like any other value: a range of 20 to 100 resets to 20.
    SetValue(0);
}

void CSkinSlider::UserValue(int value)
{
    SetValue(value);
    // Reports the stored value, not the requested one, so the owner sees the clamped result. The
    // report goes out even if the value did not change.
    Notify(SKN_VALUE, GetValue());
}

// Translates Windows virtual key codes (page up and down, end, home, arrows, keypad divide) into a
// target value. Page, home and end keys turn round on a vertical fader, where the maximum is
// reached by page up and home; the arrows do not. The result may lie outside the range, so the
// caller clamps it. Divide picks the middle: 0 to 200 gives 100.
int CSkinSlider::KeyValue(unsigned vk, bool* used) const
{
    const bool vertical = m_geometry.IsVertical();
    *used = true;
    switch (vk) {
    case 0x21: return vertical ? m_value + m_pageStep : m_value - m_pageStep;
    case 0x22: return vertical ? m_value - m_pageStep : m_value + m_pageStep;
    case 0x23: return vertical ? m_geometry.minimum : m_geometry.maximum;
    case 0x24: return vertical ? m_geometry.maximum : m_geometry.minimum;
    case 0x25:
    case 0x28: return m_value - m_lineStep;
    case 0x26:
    case 0x27: return m_value + m_lineStep;
    case 0x6F: return (m_geometry.minimum + m_geometry.maximum) / 2;
    default: *used = false; return m_value;
    }
}

int CSkinSlider::OnKey(unsigned vk)
{
    bool used = false;
    const int v = KeyValue(vk, &used);
    // Keys the fader has no use for go to the parent, if forwarding is on.
    if (!used)
        return ForwardKey(vk);
    UserValue(std::clamp(v, m_geometry.minimum, m_geometry.maximum));
    return 1;
}

int CSkinSlider::OnWheel(unsigned, int delta, const QPoint& screenPoint)
{
    // A wheel turn with the pointer outside the fader is not used; the focus is handed to the
    // parent instead.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(screenPoint)) {
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return 0;
    }
    // The wheel never clamps: a turn past either end is refused.
    const int v = m_value + static_cast<int>(std::trunc(delta * m_wheelFactor));
    // With the factor 0.25 one notch of 120 is 30 steps: from 180 in a range of 0 to 200 the
    // result 210 is refused and the value stays 180. Returning 0 leaves the wheel event
    // unaccepted.
    if (v < m_geometry.minimum || v > m_geometry.maximum)
        return 0;
    UserValue(v);
    return 1;
}

void CSkinSlider::TellFocus()
{
    // On a bar the owner is told to deselect its strip; otherwise the fader's parent is itself the
    // strip and gets the highlight call.
    if (m_barParent) {
        if (CSkinOwner* owner = Owner())
            owner->DeselectStrip(0);
    } else if (CSkinWnd* strip = ParentSkinWnd()) {
        strip->SetHighlight(0);
    }
}

void CSkinSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint p = event->position().toPoint();
    m_dragging = true;
    // Set silently here and reported once below, after the focus has been requested. The press
    // reports even when it hits the current value.
    SetValue(m_geometry.ValueAt(p.x(), p.y()));
    setFocus(Qt::MouseFocusReason);
    Notify(SKN_VALUE, GetValue());
}

void CSkinSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press; without this the second click could
    // not start a drag.
    mousePressEvent(event); // a second click is a press like the first
}

void CSkinSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPoint p = event->position().toPoint();
    const std::uint32_t now = CControlClock::Now();
    // The unsigned difference read as signed stays right when the clock wraps round. With a
    // throttle of 30, after a move applied at 1000 one at 1020 is held and one at 1031 is applied.
    if (static_cast<std::int32_t>(now - m_lastMove) <= m_moveThrottle) {
        // Dropped for now, not forgotten: the thumb follows when the hand rests or lets go.
        m_heldValue = m_geometry.ValueAt(p.x(), p.y());
        if (!m_settle) {
            m_settle = new QTimer(this);
            m_settle->setSingleShot(true);
            connect(m_settle, &QTimer::timeout, this, &CSkinSlider::SettleDrag);
        }
        // A running timer is not restarted, so steady movement cannot keep pushing the held value
        // back.
        if (!m_settle->isActive())
            m_settle->start(std::max(1, m_moveThrottle));
        return;
    }
    m_lastMove = now;
    m_heldValue.reset();
    UserValue(m_geometry.ValueAt(p.x(), p.y()));
}

void CSkinSlider::SettleDrag()
{
    // The timer can fire after a later move has already used up the held value.
    if (!m_dragging || !m_heldValue)
        return;
    const int v = *m_heldValue;
    m_heldValue.reset();
    m_lastMove = CControlClock::Now();
    if (v != m_value)
        UserValue(v);
}

void CSkinSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release position decides, so the held value and its timer are dropped first.
    if (m_settle)
        m_settle->stop();
    m_heldValue.reset();
    if (!m_dragging)
        return;
    m_dragging = false;
    // The fader ends where it is let go, whatever the throttle dropped on the way.
    const QPoint p = event->position().toPoint();
    const int v = m_geometry.ValueAt(p.x(), p.y());
    // A plain click reported its value on the press; it is not reported again unless the pointer
    // has moved to another value.
    if (v != m_value)
        UserValue(v);
}

void CSkinSlider::keyPressEvent(QKeyEvent* event)
{
    if (!OnKey(VirtualKey(event)))
        event->ignore();
}

void CSkinSlider::focusInEvent(QFocusEvent*)
{
    update(ThumbQRect());
    TellFocus();
}

void CSkinSlider::focusOutEvent(QFocusEvent*)
{
    update(ThumbQRect());
}

void CSkinSlider::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const SkinRect area = m_geometry.TrackArea();
    DrawControl(painter, event->rect(), ToQRect(area));
}

void CSkinSlider::DrawControl(QPainter& painter, const QRect& repaint, const QRect& trackArea)
{
    // The whole repaint area is filled first, then track, marks and thumb are laid over it in that
    // order. A colour of -1 becomes black.
    painter.fillRect(repaint, SkinColour(m_backColor, Qt::black));
    painter.fillRect(trackArea, SkinColour(m_textColor, Qt::black));
    DrawTicks(painter, trackArea);
    DrawThumb(painter, hasFocus());
}

void CSkinSlider::DrawTicks(QPainter& painter, const QRect& area) const
{
    const int style = m_options & CSliderGeometry::TickMask;
    // The tick bits hold one style, not separate flags: 0x10 is a row of marks, 0x20 a row with a
    // centre mark, 0x30 the two ends and the centre, 0x40 the centre alone.
    if (style == 0 || style > 0x40)
        return;
    const SkinRect& t = m_geometry.track;
    const int len = m_geometry.tickLength;
    const bool vertical = m_geometry.IsVertical();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 1));
    // Draws one mark on both sides of the track, starting gap pixels away from it.
    const auto pair = [&](int at, int gap, int length) {
        if (vertical) {
            painter.drawLine(t.right + gap, at, t.right + gap + length, at);
            painter.drawLine(t.left - length - gap, at, t.left - gap, at);
        } else {
            painter.drawLine(at, t.top - gap, at, t.top - length - gap);
            painter.drawLine(at, t.bottom + gap - 1, at, t.bottom + length + gap - 1);
        }
    };
    if (style == 0x10 || style == 0x20) {
        if (vertical) {
            const int from = (area.top() + 9) / 10 * 10, to = (area.top() + area.height() + 9) / 10 * 10;
            for (int y = from; y <= to; y += 10)
                pair(y, 1, len);
        } else {
            // Marks sit on multiples of the spacing in window coordinates, not counted from the
            // track's start: left 13, width 50, spacing 5 gives 15 to 60. Vertical faders use a
            // fixed step of 10 instead. The max prevents a division by zero and an endless loop.
            const int spacing = std::max(m_tickSpacing, 1);
            const int from = (area.left() + spacing - 1) / spacing * spacing;
            const int to = (area.left() + area.width() + spacing - 1) / spacing * spacing;
            for (int x = from; x < to; x += spacing)
                pair(x, 1, len);
        }
    }
    if (style == 0x30) {
        const SkinRect& tr = m_geometry.travel;
        for (int at : {vertical ? tr.top : tr.left, vertical ? tr.bottom : tr.right})
            pair(at, 2, len);
        pair(m_geometry.centreLine, 2, len);
    }
    if (style >= 0x20) {
        const int c = m_geometry.centreLine;
        const bool inside = vertical ? c >= area.top() && c < area.top() + area.height() : c >= area.left() && c < area.left() + area.width();
        if (inside)
            pair(c, 1, len + 1);
    }
    painter.restore();
}

void CSkinSlider::DrawEdge(QPainter& painter, const QRect& r) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::white);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.drawLine(r.left(), r.top(), r.left(), r.bottom());
    // Black is drawn after white and so wins the two corners they share, which makes the thumb
    // look raised.
    painter.setPen(Qt::black);
    painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
    painter.restore();
}

void CSkinSlider::DrawThumb(QPainter& painter, bool focused)
{
    const QRect r = ThumbQRect();
    if (!(m_options & CSliderGeometry::Vector)) {
        // Without the Vector option the thumb is only its picture; with no picture set, nothing is
        // drawn.
        const std::optional<CSkinBitmap>& picture = focused ? m_thumbFocus : m_thumbOff;
        if (picture) {
            // The picture in description units, scaled with the desk.
            const double f = SkinScale();
            painter.save();
            painter.translate(r.topLeft());
            painter.scale(f, f);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            picture->DrawSized(painter, 0, 0, m_bitmapWidth, m_bitmapHeight);
            painter.restore();
        }
        return;
    }
    QColor fill = SkinColour(m_otherColor, Qt::black);
    const bool square = m_options & CSliderGeometry::FocusSquare;
    // Focus shows as the inverted fill, black turning white, unless the square below shows it.
    if (focused && !square)
        fill = QColor(255 - fill.red(), 255 - fill.green(), 255 - fill.blue());
    painter.fillRect(r, fill);
    if (square) {
        // The square is the middle third each way: a thumb of 12 by 21 gets one of 4 by 7.
        const int dx = r.width() / 3, dy = r.height() / 3;
        painter.fillRect(r.adjusted(dx, dy, -dx, -dy), focused ? QColor(255, 0, 0) : QColor(128, 0, 0));
    }
    DrawEdge(painter, r);
}
