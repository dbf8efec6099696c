/*
 * Draws a rotary knob and turns mouse, wheel and key input into a value. The discs and marks are
 * painted once into a cached pixmap, renewed on a change of size, scale or colours; a paint only
 * copies it and adds the indicator and focus ring. Value and angle change together, since the
 * indicator is drawn from the angle alone. SetValue is silent, while the input paths also notify
 * SKN_VALUE.
 */
#include "desk/controls/SkinKnob.h"

#include "desk/controls/KnobGeometry.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinScale.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
}

CSkinKnob::CSkinKnob(int stripParent)
    : m_stripParent(stripParent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void CSkinKnob::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    m_innerPen = SkinColour(ct, Qt::black);
    m_innerFill = SkinColour(cb, QColor(255, 0, 0));
    m_outerFill = SkinColour(co, QColor(225, 225, 225));
    // No face means no usable size yet; the new colours are picked up when OnRescale or a resize
    // paints it.
    if (!m_face.isNull())
        RefreshFace();
}

void CSkinKnob::RefreshFace()
{
    if (size().isEmpty()) {
        m_face = QPixmap();
        return;
    }
    const qreal dpr = devicePixelRatioF();
    // Sized in device pixels but painted in logical ones: a 40 x 40 knob at ratio 1.5 gets a 60 x
    // 60 pixmap and stays sharp.
    QPixmap face(size() * dpr);
    face.setDevicePixelRatio(dpr);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    PaintFace(painter);
    painter.end();
    m_face = face;
    update();
}

void CSkinKnob::resizeEvent(QResizeEvent*)
{
    RefreshFace();
}

int CSkinKnob::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    // The style bits must be read before OnRescale, which lays out the label band and paints the
    // marks from them.
    m_labelBandBase = style & 0x20 ? 16 : 0;
    m_endMarks = !(style & 0x10);
    m_angle = CKnobGeometry::AngleFromValue(m_value, m_minimum, m_maximum);
    OnRescale();
    return 1;
}

void CSkinKnob::OnRescale()
{
    const int w = width(), h = height();
    m_labelBand = CSkinScale::Length(m_labelBandBase, SkinScale());
    const int k = h - m_labelBand;
    m_centre = QPoint(w / 2, k / 2);
    // A QRect made from two points includes both corners: with a width of 40 and a margin of 4 it
    // runs from 4 to 36, 33 pixels wide.
    m_outer = QRect(QPoint(m_margin, m_margin), QPoint(w - m_margin, k - m_margin));
    m_inner = m_outer.adjusted(m_inset, m_inset, -m_inset, -m_inset);
    RefreshFace();
}

void CSkinKnob::SetValue(int value)
{
    // A value out of range is dropped, not clamped, so callers that want the limit clamp first, as
    // OnKey does.
    if (value < m_minimum || value > m_maximum || value == m_value)
        return;
    m_value = value;
    m_angle = CKnobGeometry::AngleFromValue(value, m_minimum, m_maximum);
    update();
}

void CSkinKnob::Reset()
{
    SetValue((m_maximum - m_minimum) / 2);
}

void CSkinKnob::UserValue(int value)
{
    SetValue(value);
    // Reports even when the value stayed the same, for example End pressed at the maximum;
    // PointerValue reports changes only.
    Notify(SKN_VALUE, m_value);
}

void CSkinKnob::PaintDiscs(QPainter& painter) const
{
    PaintDiscs(painter, m_outer, m_inner, m_outerPen, m_outerFill, m_innerPen, m_innerFill);
}

void CSkinKnob::PaintDiscs(QPainter& painter, const QRect& outer, const QRect& inner, const QColor& outerPen,
                           const QColor& outerFill, const QColor& innerPen, const QColor& innerFill)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outerPen, 1));
    painter.setBrush(outerFill);
    painter.drawEllipse(outer);
    // The lower part of the outer disc in shade: a chord from the left below
    // the middle, round the bottom, to the right above it.
    const double r = outer.width() / 2.0;
    if (r > 0) {
        // Qt counts angles anticlockwise from the right, in sixteenths of a degree. For r = 20 the
        // chord starts at about 211 degrees and ends at 371, so it is drawn with 3375 and a span
        // of 2565.
        const double start = 180 + std::atan2(12, r) * 180 / kPi;
        const double end = 360 + std::atan2(4, r) * 180 / kPi;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        painter.drawChord(outer, static_cast<int>(start * 16), static_cast<int>((end - start) * 16));
    }
    painter.setPen(QPen(innerPen, 1));
    painter.setBrush(innerFill);
    painter.drawEllipse(inner);
}

void CSkinKnob::PaintIndicator(QPainter& painter) const
{
    const QPointF c = QRectF(m_inner).center();
    const double R = m_inner.width() / 2.0 - 2;
    // The sweep from the centre position to the value, thin, in the indicator's colour.
    const double rest = kPi / 2;
    // Midway between the edges of the two discs. The sweep starts at the top, and a negative span
    // runs clockwise: angle 0 gives -90 degrees, a quarter turn to the right.
    const double arcR = (m_outer.width() / 2.0 + m_inner.width() / 2.0) / 2.0;
    painter.setPen(QPen(m_indicatorColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    const QRectF arc(c.x() - arcR, c.y() - arcR, 2 * arcR, 2 * arcR);
    painter.drawArc(arc, static_cast<int>(rest * 180 / kPi * 16), static_cast<int>((m_angle - rest) * 180 / kPi * 16));
    const QPoint outer = CKnobGeometry::PolarPoint(m_angle, R);
    const QPoint inner = CKnobGeometry::PolarPoint(m_angle, R - m_indicatorLength);
    painter.setPen(QPen(hasFocus() ? m_focusColour : m_indicatorColour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + outer, c + inner);
}

void CSkinKnob::PaintFace(QPainter& painter) const
{
    PaintDiscs(painter);
    // Marks outside the outer disc: right, top, left, and the two ends of the sweep.
    const QPointF c = QRectF(m_outer).center();
    const double r = m_outer.width() / 2.0;
    painter.setPen(QPen(m_tickPen, 1));
    std::vector<double> marks{0, kPi / 2, kPi};
    if (m_endMarks) {
        marks.push_back(4 * kPi / 3);
        marks.push_back(5 * kPi / 3);
    }
    for (double a : marks)
        painter.drawLine(c + CKnobGeometry::PolarPoint(a, r), c + CKnobGeometry::PolarPoint(a, r + m_tickLength));
}

void CSkinKnob::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_face);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintIndicator(painter);
    PaintFocusRing(painter, rect());
}

void CSkinKnob::PointerValue(const QPoint& point)
{
    const QPoint d = point - m_centre;
    double snapped = 0;
    // The angle is converted over the width of the range, so the minimum is added back. The
    // indicator takes the snapped angle, and moves that stay on one value neither repaint nor
    // notify.
    const int value = m_minimum + CKnobGeometry::KnobValueFromAngle(CKnobGeometry::PointAngle(d.x(), d.y()), m_maximum - m_minimum, &snapped);
    if (value == m_value)
        return;
    m_value = value;
    m_angle = snapped;
    update();
    Notify(SKN_VALUE, m_value);
}

void CSkinKnob::mousePressEvent(QMouseEvent* event)
{
    // The test is against the square round the inner disc; a press elsewhere is left to the
    // parent. Once begun, a drag may leave the square.
    if (event->button() != Qt::LeftButton || !m_inner.contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_dragging = true;
    setFocus(Qt::MouseFocusReason);
    PointerValue(event->position().toPoint());
}

void CSkinKnob::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        PointerValue(event->position().toPoint());
}

void CSkinKnob::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}

void CSkinKnob::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The first press of the double click may already have turned the knob; this brings it back to
    // the middle. No drag starts here, so moving with the button still down changes nothing.
    const int middle = (m_maximum - m_minimum) / 2;
    if (middle == m_value)
        return;
    SetValue(middle);
    Notify(SKN_VALUE, m_value);
}

int CSkinKnob::OnKey(unsigned vk)
{
    const int d = m_maximum - m_minimum;
    int v = m_value;
    switch (vk) {
    // Windows virtual key codes: Page Up and Page Down, End, Home, then the arrows and the
    // keypad's divide key. With a range of 0 to 100 a page is 16, so Page Up at 90 gives 106,
    // clamped below to 100.
    case 0x21: v += d / 6; break;
    case 0x22: v -= d / 6; break;
    case 0x23: v = m_maximum; break;
    case 0x24: v = m_minimum; break;
    case 0x25: v -= 1; break;
    case 0x27: v += 1; break;
    case 0x26: v += 2; break;
    case 0x28: v -= 2; break;
    case 0x6F: v = d / 2; break;
    default: return ForwardKey(vk);
    }
    UserValue(std::clamp(v, m_minimum, m_maximum));
    return 1;
}

void CSkinKnob::keyPressEvent(QKeyEvent* event)
{
    if (!OnKey(VirtualKey(event)))
        event->ignore();
}

int CSkinKnob::OnWheel(unsigned, int delta, const QPoint& screenPoint)
{
    // The wheel turns the knob only under the pointer; elsewhere the focus goes to the parent and
    // 0 tells the caller it was not used.
    if (!QRect(mapToGlobal(QPoint(0, 0)), size()).contains(screenPoint)) {
        if (QWidget* parent = parentWidget())
            parent->setFocus(Qt::OtherFocusReason);
        return 0;
    }
    const int v = m_value + static_cast<int>(std::trunc(delta * m_wheelFactor));
    // Unlike the keys, a wheel step past either end is refused whole: at 98 of 100 a step of 6
    // leaves the value at 98.
    if (v < m_minimum || v > m_maximum)
        return 0;
    UserValue(v);
    return 1;
}

void CSkinKnob::TellFocus()
{
    if (m_stripParent) {
        if (CSkinWnd* strip = ParentSkinWnd())
            strip->SetHighlight(0);
    } else if (CSkinOwner* owner = Owner()) {
        owner->DeselectStrip(0);
    }
}

void CSkinKnob::focusInEvent(QFocusEvent*)
{
    // The indicator changes colour with the focus, so both focus events repaint; the cached face
    // is unaffected.
    update();
    if (m_stripParent)
        TellFocus();
}

void CSkinKnob::focusOutEvent(QFocusEvent*)
{
    update();
}
