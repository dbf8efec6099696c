/*
 * Reports clicks to the owner, setting the held state before the press goes out and clearing it
 * only after the release.
 */
#include "desk/controls/BarButton.h"

void CBarButton::OnLButtonDown(const QPoint&)
{
    SetPushedLook(1);
    m_held = 1;
    Notify(SKN_BUTTON, 0);
}

void CBarButton::OnLButtonUp(const QPoint&)
{
    Notify(SKN_BUTTON, 2);
    m_held = 0;
    SetPushedLook(0);
}

void CBarButton::OnLButtonDblClk(const QPoint& point)
{
    OnLButtonDown(point);
}
