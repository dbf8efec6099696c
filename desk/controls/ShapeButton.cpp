/*
 * Keeps an on/off state that a click flips and reports, and can blink by showing a phase instead
 * of that state. StartBlink saves the state, OnTimer alternates the value through SetValue, and
 * StopBlink puts the saved state back while StopBlinkOff leaves the button off.
 */
#include "desk/controls/ShapeButton.h"

CShapeButton::CShapeButton(const CSkinBitmap* off, const CSkinBitmap* on, int width, int height, int extra)
    : CSkinButton(nullptr, nullptr, 0, 0), m_extra(extra), m_givenWidth(width), m_givenHeight(height)
{
    // Copied here because Create uses the pictures later, when the caller's pointers may be gone.
    if (off)
        m_givenOff = *off;
    if (on)
        m_givenOn = *on;
}

int CShapeButton::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CSkinButton::Create(style, rect, parent, id))
        return 0;
    if (Shape() == 0 && m_givenOff && m_givenOn)
        SetBitmaps(&*m_givenOff, &*m_givenOn, m_givenWidth, m_givenHeight);
    return 1;
}

void CShapeButton::ReportState()
{
    if (m_messageFlag)
        SendToParent(SKN_SWITCH, m_pressed);
    else
        Notify(SKN_SWITCH, m_pressed);
}

void CShapeButton::OnLButtonDown(const QPoint&)
{
    if (m_readOnly)
        return;
    m_pressed = !m_pressed;
    update();
    ReportState();
}

void CShapeButton::StartBlink()
{
    m_timers[0].start(m_blinkPeriod, this);
    m_blinking = 1;
    m_savedState = m_pressed;
}

void CShapeButton::StopBlink()
{
    // Without a running blink the saved state is stale and must not be restored.
    if (!m_blinking)
        return;
    m_timers[0].stop();
    m_blinking = 0;
    m_phase = 0;
    SetValue(m_savedState);
}

void CShapeButton::StopBlinkOff()
{
    m_timers[0].stop();
    m_blinking = 0;
    m_phase = 0;
    SetValue(0);
}

void CShapeButton::OnTimer(int timer)
{
    if (timer != 0 || !m_blinking)
        return;
    m_phase = !m_phase;
    SetValue(m_phase);
}
