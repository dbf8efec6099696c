/*
 * Runs blinking on timer 0 and reports the mouse to the owner, with the held state already changed
 * by the time each report goes out.
 */
#include "desk/controls/BlinkButton.h"

void CBlinkButton::StartBlink()
{
    if (m_blinking)
        return;
    m_timers[0].start(m_blinkPeriod, this);
    m_blinking = 1;
}

void CBlinkButton::StopBlink()
{
    if (!m_blinking)
        return;
    m_timers[0].stop();
    m_blinking = 0;
    // The phase restarts at 0, so the first tick after the next start lights the button instead of
    // darkening it.
    m_phase = 0;
    SetBlinkLit(0);
}

void CBlinkButton::OnTimer(int timer)
{
    if (timer != 0 || !m_blinking)
        return;
    m_phase = !m_phase;
    SetBlinkLit(m_phase);
}

void CBlinkButton::OnLButtonDown(const QPoint&)
{
    SetPushedLook(1);
    m_held = 1;
    Notify(SKN_BUTTON, 0);
    FocusParent();
}

void CBlinkButton::OnLButtonUp(const QPoint&)
{
    SetPushedLook(0);
    m_held = 0;
    Notify(SKN_BUTTON, 2);
    FocusParent();
}

void CBlinkButton::OnLButtonDblClk(const QPoint&)
{
    SetPushedLook(1);
    m_held = 1;
    FocusParent();
    Notify(SKN_BUTTON, 1);
}
