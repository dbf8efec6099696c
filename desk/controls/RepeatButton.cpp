/*
 * Reports a value repeatedly while the button is held, raising it by a factor as the hold goes on.
 * The press starts timer 0 for the reports and timer 1 for the growth; the release stops both.
 */
#include "desk/controls/RepeatButton.h"

void CRepeatButton::SetRepeat(int periodMs, int start, int factor, int limit)
{
    m_period = periodMs;
    m_start = start;
    m_factor = factor;
    m_limit = limit;
}

void CRepeatButton::OnLButtonDown(const QPoint&)
{
    m_doubleClick = 0;
    m_held = 1;
    SetPushedLook(1);
    Notify(SKN_BUTTON, kPressed);
    if (m_start != 0) {
        m_timers[1].start(m_period, this);
        m_timers[0].start(250, this);
        m_current = m_start;
        Notify(SKN_BUTTON, m_current);
    }
}

void CRepeatButton::OnTimer(int timer)
{
    if (m_doubleClick)
        return;
    if (timer == 1 && m_current < m_limit) {
        // With start 1, factor 2 and limit 8 the value goes 1, 2, 4, 8 and then stays.
        m_current *= m_factor;
        return;
    }
    Notify(SKN_BUTTON, m_current);
}

void CRepeatButton::OnLButtonUp(const QPoint&)
{
    SetPushedLook(0);
    m_held = 0;
    if (m_start != 0) {
        Notify(SKN_BUTTON, kReleased);
        m_timers[0].stop();
        m_timers[1].stop();
    }
}

void CRepeatButton::OnLButtonDblClk(const QPoint&)
{
    // Silences the timer reports until the next press clears it.
    m_doubleClick = 1;
    if (m_start != 0)
        Notify(SKN_BUTTON, kDoubleClick);
}
