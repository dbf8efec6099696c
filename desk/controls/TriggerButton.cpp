/*
 * Press and double click both show the pushed look before they report; release lifts it silently.
 */
#include "desk/controls/TriggerButton.h"

void CTriggerButton::OnLButtonDown(const QPoint&)
{
    SetPushedLook(1);
    Notify(SKN_BUTTON, 0);
}

void CTriggerButton::OnLButtonUp(const QPoint&)
{
    SetPushedLook(0);
}

void CTriggerButton::OnLButtonDblClk(const QPoint&)
{
    SetPushedLook(1);
    Notify(SKN_BUTTON, 1);
}
