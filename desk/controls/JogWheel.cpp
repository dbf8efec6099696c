/*
 * Turns circular dragging, keys and the mouse wheel into signed jog amounts, positive for
 * clockwise. Two angles are kept: m_angle is the reference that movement is measured from,
 * m_dotAngle the place where the dot is drawn. A press or first key reports kTouched, movement
 * reports amounts or speeds, and letting go returns the dot to the top and reports 0. The wheel
 * has no release, so a timer stands in for it. Painting lays the ring and dot over the stored face
 * picture.
 */
#include "desk/controls/JogWheel.h"

#include "desk/controls/ControlClock.h"
#include "desk/controls/KnobGeometry.h"
#include "desk/pictures/BuiltInPictures.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>
#include <numeric>

namespace {
constexpr double kPi = std::numbers::pi;
// Angles grow counter-clockwise from the right, so a quarter turn points straight up.
constexpr double kRest = kPi / 2;
constexpr std::uint32_t kSampleMs = 60;

double Wrap(double a)
{
    // fmod keeps the sign, so a negative rest is lifted by one turn: -kPi / 8 becomes 15 * kPi /
    // 8.
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}
} // namespace

CJogWheel::CJogWheel(int stripParent)
    : CSkinKnob(stripParent)
{
    m_margin = 0;
    m_inset = 3;
    m_minimum = 0;
    m_maximum = 2000;
    m_value = 0;
}

void CJogWheel::SetJogRange(int ms)
{
    m_minimum = 0;
    m_maximum = ms;
    m_scale = ms;
}

int CJogWheel::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    m_angle = m_dotAngle = kRest;
    OnRescale();
    return 1;
}

void CJogWheel::OnRescale()
{
    const int w = width(), h = height();
    m_centre = QPoint(w / 2, h / 2);
    m_outer = QRect(0, 0, w, h);
    m_inner = m_outer.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    // The doubling keeps the size even, so halving it for centring loses nothing: a height of 64
    // gives 12. Heights under 10 fall back to 10.
    m_dotSize = h / 10 > 0 ? 2 * (h / 10) : 10;
    m_pathRadius = (w - 6) / 2.0 - 2 - m_dotSize / 2.0;
    RefreshFace();
}

bool CJogWheel::AtRest() const
{
    // An exact comparison works because Create and ToRest store kRest itself.
    return m_angle == kRest;
}

QRect CJogWheel::DotRect(double angle) const
{
    if (angle == kRest) {
        // At rest the dot sits at the top, five pixels in from the edge.
        const int s = m_dotSize, h = height();
        return QRect(QPoint(m_centre.x() - s / 2, m_centre.y() + 3 - h / 2 + 2), QSize(s, s));
    }
    const QPoint p = m_centre + QPoint(static_cast<int>(std::trunc(m_pathRadius * std::cos(angle))),
                                       -static_cast<int>(std::trunc(m_pathRadius * std::sin(angle))));
    return QRect(p - QPoint(m_dotSize / 2, m_dotSize / 2), QSize(m_dotSize, m_dotSize));
}

void CJogWheel::ShowDot(double angle)
{
    const QRect old = DotRect(m_dotAngle);
    m_dotAngle = angle;
    // Covers both the old and the new place, with two pixels more for the outline and its smoothed
    // edge.
    update(old.united(DotRect(angle)).adjusted(-2, -2, 2, 2));
}

void CJogWheel::ToRest()
{
    m_angle = kRest;
    m_value = 0;
    ShowDot(kRest);
}

double CJogWheel::PointerAngle(const QPoint& point) const
{
    const QPoint d = point - m_centre;
    return CKnobGeometry::PointAngle(d.x(), d.y());
}

void CJogWheel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_inner.contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    const double theta = PointerAngle(event->position().toPoint());
    ShowDot(theta);
    m_captured = true;
    setFocus(Qt::MouseFocusReason);
    // Worked out before m_angle takes the new position, since the jump from the old angle is the
    // amount. The touch is reported ahead of it, so the owner knows of the touch before any
    // movement.
    const int amount = AtRest() ? CKnobGeometry::JogAmountAtRest(theta, m_scale) : CKnobGeometry::JogAmountFrom(m_angle, theta, m_scale);
    Notify(SKN_VALUE, kTouched);
    if (amount != 0)
        Notify(SKN_VALUE, amount);
    m_angle = theta;
    m_speeds.clear();
    m_firstKey = 1;
    m_sampleTime = CControlClock::Now();
}

void CJogWheel::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event); // each touch is a touch
}

void CJogWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_captured)
        return;
    const double theta = PointerAngle(event->position().toPoint());
    ShowDot(theta);
    // Across the seam at the right the stored angle is taken round once more.
    if (m_angle < kPi / 2 && theta > 3 * kPi / 2)
        m_angle += 2 * kPi;
    else if (m_angle > 3 * kPi / 2 && theta < kPi / 2)
        m_angle -= 2 * kPi;
    const std::uint32_t now = CControlClock::Now();
    // Unsigned subtraction stays right when the clock's counter runs over.
    const std::uint32_t elapsed = now - m_sampleTime;
    // The dot has already moved, but m_angle and the time stay, so small moves add up until more
    // than 60 ms have passed. This also keeps the divisor below from being 0.
    if (elapsed <= kSampleMs)
        return;
    m_sampleTime = now;
    // A clockwise quarter turn in 100 ms gives 5.
    const double speed = (m_angle - theta) / elapsed * 1000.0 / kPi; // half-turns a second, clockwise positive
    m_speeds.push_back(speed);
    if (m_speeds.size() > 4)
        m_speeds.pop_front();
    // The mean of up to four samples smooths the speed; the list cannot be empty after the push
    // above.
    const double mean = std::accumulate(m_speeds.begin(), m_speeds.end(), 0.0) / m_speeds.size();
    m_value = CKnobGeometry::JogValueOfSpeed(mean, m_minimum, m_maximum);
    // Values from -10 to 10 are kept in m_value but not sent.
    if (std::abs(m_value) > 10)
        Notify(SKN_VALUE, m_value);
    m_angle = theta;
}

void CJogWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_captured)
        return;
    m_captured = false;
    ToRest();
    Notify(SKN_VALUE, 0);
}

int CJogWheel::OnKey(unsigned vk)
{
    if (vk < 0x21 || vk > 0x28)
        return 0;
    const std::uint32_t now = CControlClock::Now();
    // The first key reports the touch and sets the sample time to now, so the check below ends
    // this call. Turning starts with a later repeat.
    if (m_firstKey) {
        m_sampleTime = now;
        Notify(SKN_VALUE, kTouched);
        m_firstKey = 0;
    }
    if (now - m_sampleTime <= kSampleMs)
        return 0;
    m_sampleTime = now;
    double turn = 0, distance = 0;
    switch (vk) {
    // turn counts counter-clockwise and distance clockwise, hence the opposite signs.
    case 0x26:
    case 0x27: turn = -kPi / 8, distance = kPi / 8; break;
    case 0x25:
    case 0x28: turn = kPi / 8, distance = -kPi / 8; break;
    case 0x22: turn = -kPi / 4, distance = kPi / 4; break;
    case 0x21: turn = kPi / 4, distance = -kPi / 4; break;
    // Half a turn ends at the same spot either way, so the sign of distance alone tells these two
    // cases apart.
    case 0x23: turn = kPi, distance = kPi; break;
    case 0x24: turn = -kPi, distance = -kPi; break;
    }
    m_angle = Wrap(m_angle + turn);
    ShowDot(m_angle);
    // The share of a full turn times the scale: kPi / 8 at a scale of 2000 sends 125.
    Notify(SKN_VALUE, static_cast<int>(std::trunc(distance / (2 * kPi) * m_scale)));
    return 1;
}

void CJogWheel::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKey(event);
    // The jog's own keys stay here, also a repeat too soon to turn the dot:
    // passed on, a held arrow would reach the strip between the turns.
    if (vk >= 0x21 && vk <= 0x28) {
        OnKey(vk);
        return;
    }
    if (!ForwardKey(vk))
        event->ignore();
}

void CJogWheel::keyReleaseEvent(QKeyEvent* event)
{
    const int vk = VirtualKey(event);
    // A held key's repeats come as releases too: only the real one lets go.
    if (vk < 0x21 || vk > 0x28 || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    ToRest();
    Notify(SKN_VALUE, 0);
    m_firstKey = 1;
}

int CJogWheel::OnWheel(unsigned, int delta, const QPoint& screenPoint)
{
    // With the pointer elsewhere the wheel is not for this control; it gives up the focus and
    // returns 0.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(screenPoint)) {
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return 0;
    }
    m_angle = Wrap(m_angle + delta * kPi / 2400);
    ShowDot(m_angle);
    // A delta of 120 at a scale of 2000 sends -100, while the dot turns counter-clockwise by kPi /
    // 20.
    Notify(SKN_VALUE, static_cast<int>(std::trunc(-delta * m_scale / 2400)));
    // Each wheel step starts the 800 ms afresh, so the dot returns after the last one.
    m_release.start(800, this);
    return 1;
}

void CJogWheel::OnTimer()
{
    m_release.stop();
    // A drag may have begun since the wheel moved; its own release brings the dot back.
    if (m_captured)
        return;
    ToRest();
    Notify(SKN_VALUE, 0);
}

void CJogWheel::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_release.timerId())
        OnTimer();
    else
        CSkinKnob::timerEvent(event);
}

void CJogWheel::focusInEvent(QFocusEvent*)
{
    update(DotRect(m_dotAngle).adjusted(-2, -2, 2, 2));
    TellFocus();
}

void CJogWheel::PaintFace(QPainter& painter) const
{
    PaintDiscs(painter);
    const QColor marks(192, 192, 192);
    painter.setPen(QPen(marks, 1));
    // The exact centre, 32.5 at a width of 65, where m_centre is cut to 32.
    const QPointF c = QRectF(m_outer).center();
    const double outerR = m_outer.width() / 2.0, innerR = m_inner.width() / 2.0;
    for (double a : {kPi / 2, kPi, 0.0})
        painter.drawLine(c + CKnobGeometry::PolarPoint(a, outerR), c + CKnobGeometry::PolarPoint(a, innerR));
    QFont sign = font();
    sign.setPixelSize(std::max(8, height() / 8));
    painter.setFont(sign);
    painter.drawText(QPoint(m_outer.left() + 5, m_outer.bottom() - 14 + sign.pixelSize()), QStringLiteral("-"));
    painter.drawText(QPoint(m_outer.right() - 10, m_outer.bottom() - 14 + sign.pixelSize()), QStringLiteral("+"));
}

void CJogWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    // While touched the ring lights in the accent.
    if (m_captured) {
        painter.setPen(QPen(QColor::fromRgb(DeskColour::kFocus), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(m_outer).adjusted(1, 1, -1, -1));
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(hasFocus() ? m_dotFocusColour : m_indicatorColour);
    painter.drawEllipse(DotRect(m_dotAngle));
    PaintFocusRing(painter, rect());
}
