/*
 * The held flag changes before each report; the pushed look is not touched here.
 */
#include "desk/controls/StateButton.h"

void CStateButton::OnLButtonDown(const QPoint&)
{
    m_held = 1;
    Notify(SKN_BUTTON, 0);
    FocusParent();
}

void CStateButton::OnLButtonUp(const QPoint&)
{
    m_held = 0;
    Notify(SKN_BUTTON, 2);
    FocusParent();
}
