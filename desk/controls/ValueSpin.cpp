/*
 * Turns a press on either half, or an arrow key passed in through StepKey, into signed steps. Both
 * routes stamp m_pressTime at the start, and IncrementAfter sizes each step from the time since
 * that stamp. The mouse route is paced by the repeat timer, first after a longer wait and then
 * faster. The key route steps once a call, so EndKey has to follow to close the scroll.
 */
#include "desk/controls/ValueSpin.h"

#include "desk/controls/ControlClock.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int kFirstDelay = 300, kRepeat = 100;
}

CValueSpin::CValueSpin(QWidget* parent)
    : QWidget(parent)
{
    // Without focus, a click leaves the keyboard where it was. Hover brings the repaint when the
    // pointer enters or leaves.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

int CValueSpin::IncrementAfter(std::uint32_t heldMs) const
{
    int increment = m_accel.empty() ? 1 : m_accel.front().increment;
    // The loop runs on to the last entry reached, so the table must rise in seconds. With {0, 1}
    // and {2, 5}, 1999 ms gives 1 and 2000 ms gives 5.
    for (const Accel& a : m_accel)
        if (heldMs >= static_cast<std::uint32_t>(a.seconds) * 1000u)
            increment = a.increment;
    return increment;
}

void CValueSpin::StepKey(int direction)
{
    // Only the first call of a held key sets the time; if repeats did too, the steps would never
    // speed up.
    if (!m_keyHeld) {
        m_keyHeld = true;
        m_pressTime = CControlClock::Now();
    }
    emit stepped(direction * IncrementAfter(CControlClock::Now() - m_pressTime));
}

void CValueSpin::EndKey()
{
    if (!m_keyHeld)
        return;
    m_keyHeld = false;
    emit scrollEnded();
}

void CValueSpin::OnTimer()
{
    if (!m_direction)
        return;
    // Restarting the timer replaces the first wait of 300 ms by 100 ms.
    m_repeat.start(kRepeat, this);
    emit stepped(m_direction * IncrementAfter(CControlClock::Now() - m_pressTime));
}

void CValueSpin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_direction = event->position().y() < height() / 2.0 ? 1 : -1;
    m_pressTime = CControlClock::Now();
    update();
    emit stepped(m_direction * IncrementAfter(0));
    m_repeat.start(kFirstDelay, this);
}

void CValueSpin::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event); // a quick second click is another step
}

void CValueSpin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_direction) {
        event->ignore();
        return;
    }
    m_repeat.stop();
    m_direction = 0;
    update();
    emit scrollEnded();
}

void CValueSpin::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_repeat.timerId())
        OnTimer();
    else
        QWidget::timerEvent(event);
}

void CValueSpin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor face = QColor::fromRgb(DeskColour::kButton);
    const int half = height() / 2;
    // The lower half takes an odd pixel: a height of 15 splits into 7 and 8.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    for (int i = 0; i < 2; ++i) {
        const int direction = i == 0 ? 1 : -1;
        QColor fill = face;
        if (m_direction == direction)
            fill = fill.darker(115);
        else if (underMouse() && halves[i].contains(pointer))
            fill = fill.lighter(120);
        painter.fillRect(halves[i], fill);
        const QPointF c = QRectF(halves[i]).center();
        const double s = std::min(width(), half) * 0.28;
        const QPointF tip = i == 0 ? QPointF(c.x(), c.y() - s) : QPointF(c.x(), c.y() + s);
        const double base = i == 0 ? c.y() + s * 0.7 : c.y() - s * 0.7;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgb(DeskColour::kText));
        painter.drawPolygon(QPolygonF({tip, QPointF(c.x() - s, base), QPointF(c.x() + s, base)}));
    }
    painter.setPen(QColor::fromRgb(DeskColour::kButtonEdge));
    painter.drawLine(0, half, width(), half);
}
