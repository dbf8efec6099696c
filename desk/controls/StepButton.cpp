/*
 * A press reports at once and starts the repeat timer, which release stops; without a target the
 * reports are dropped.
 */
#include "desk/controls/StepButton.h"

CStepButton::CStepButton(int step, int periodMs)
    : m_step(step), m_period(periodMs)
{
}

void CStepButton::Report(int value)
{
    if (m_target)
        m_target->OnControlNotify(SKN_BUTTON, m_notifyId, value);
}

void CStepButton::OnLButtonDown(const QPoint&)
{
    m_doubleClick = 0;
    m_held = 1;
    SetPushedLook(1);
    Report(kPressed);
    Report(m_step);
    m_heldTime = 0;
    m_timers[0].start(m_period, this);
}

void CStepButton::OnTimer(int timer)
{
    if (timer != 0 || m_doubleClick)
        return;
    // With a period of 100 ms, four ticks raise the time to 400 and the fifth sends the first
    // repeat.
    if (m_heldTime > 300)
        Report(m_step);
    else
        m_heldTime += m_period;
}

void CStepButton::OnLButtonUp(const QPoint&)
{
    SetPushedLook(0);
    Report(kReleased);
    m_held = 0;
    m_timers[0].stop();
}

void CStepButton::OnLButtonDblClk(const QPoint&)
{
    m_doubleClick = 1;
    Report(m_step >= 0 ? kDoubleUp : kDoubleDown);
}
