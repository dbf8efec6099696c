/*
 * Draws a rotary selector with four fixed positions and lets the mouse and the arrow keys turn it.
 * Clicks and keys both end in Choose, which checks the enabled range, stores the index, repaints
 * and notifies; SetValue makes the same check but sends no notice. Positions count from 1 in
 * calls, while m_selected and the notice count from 0. OnRescale derives the geometry that hit
 * testing and painting read, so it has to run before either.
 */
#include "desk/controls/LabelKnob.h"

#include "desk/controls/KnobGeometry.h"
#include "desk/controls/SkinKnob.h"
#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// Degrees counter-clockwise from the right, so position 1 lies at the left and position 4 at the
// right.
constexpr double kDegrees[4] = {160, 120, 60, 20};
double PositionAngle(int i) { return kDegrees[i] * kPi / 180; }
} // namespace

CLabelKnob::CLabelKnob()
{
    setFocusPolicy(Qt::StrongFocus);
}

void CLabelKnob::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    m_innerPen = SkinColour(ct, Qt::black);
    m_innerFill = SkinColour(cb, QColor(255, 0, 0));
    m_outerFill = SkinColour(co, QColor(225, 225, 225));
    update();
}

int CLabelKnob::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    OnRescale();
    return 1;
}

void CLabelKnob::OnRescale()
{
    const int w = width(), h = height();
    m_centre = QPoint(w / 2, h / 2);
    m_outer = QRect(QPoint(10, 10), QPoint(w - 10, h - 10));
    m_inner = m_outer.adjusted(3, 3, -3, -3);
    m_radius = (w - 20) / 2.0;
    update();
}

void CLabelKnob::SetValue(int n)
{
    if (n < m_first || n > m_last || n - 1 == m_selected)
        return;
    m_selected = n - 1;
    update();
}

void CLabelKnob::SetRange(int first, int last)
{
    m_first = first;
    m_last = last;
    update();
}

int CLabelKnob::PositionAt(const QPoint& point) const
{
    const QPoint d = point - m_centre;
    const double a = CKnobGeometry::PointAngle(d.x(), d.y());
    // The tolerance is about 10 degrees either side. Neighbours are at least 40 degrees apart, so
    // two positions cannot both match, and a click between them, say at 90 degrees, gives 0. The
    // distance from the centre plays no part.
    for (int i = 0; i < 4; ++i)
        if (std::abs(a - PositionAngle(i)) < 0.17453)
            return i + 1;
    return 0;
}

void CLabelKnob::Choose(int position)
{
    if (position < m_first || position > m_last || position - 1 == m_selected)
        return;
    m_selected = position - 1;
    update();
    Notify(SKN_VALUE, m_selected);
}

void CLabelKnob::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    Choose(PositionAt(event->position().toPoint()));
}

void CLabelKnob::keyPressEvent(QKeyEvent* event)
{
    const int vk = VirtualKey(event);
    // The index counts from 0, so its own number is the previous position and index + 2 the next:
    // at position 2 m_selected is 1, and the keys ask for 1 or 3. Choose ignores a step past
    // either end.
    if (vk == 0x25 || vk == 0x28)
        Choose(m_selected);
    else if (vk == 0x27 || vk == 0x26)
        Choose(m_selected + 2);
    else if (!ForwardKey(vk))
        event->ignore();
}

void CLabelKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CSkinKnob::PaintDiscs(painter, m_outer, m_inner, m_outerPen, m_outerFill, m_innerPen, m_innerFill);
    const QPointF c = QRectF(m_outer).center();
    painter.setFont(font());
    const int ascent = painter.fontMetrics().ascent();
    for (int i = 0; i < 4; ++i) {
        const double a = PositionAngle(i);
        painter.setPen(QPen(m_tickPen, 1));
        painter.drawLine(c + CKnobGeometry::PolarPoint(a, m_radius), c + CKnobGeometry::PolarPoint(a, m_radius + 4));
        QPointF digit = c + CKnobGeometry::PolarPoint(a, m_radius + 12);
        digit.rx() -= i == 2 ? 4 : i == 3 ? 6 : 0;
        painter.setPen(i + 1 > m_last ? m_disabledColour : m_enabledColour);
        painter.drawText(digit + QPointF(0, ascent / 2.0), QString::number(i + 1));
    }
    const double outer = m_inner.width() / 2.0;
    const double a = PositionAngle(m_selected);
    painter.setPen(QPen(m_indicatorColour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + CKnobGeometry::PolarPoint(a, outer), c + CKnobGeometry::PolarPoint(a, outer - 5));
    PaintFocusRing(painter, rect());
}
