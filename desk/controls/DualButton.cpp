/*
 * Turns presses, releases and double clicks of either mouse button into SKN_BUTTON notices whose
 * value tells which it was, and keeps the pushed look in step. Single presses and releases then
 * hand the focus to the parent.
 */
#include "desk/controls/DualButton.h"

CDualButton::CDualButton(int number, const CSkinBitmap* off, const CSkinBitmap* on, int width, int height)
    : CSkinButton(off, on, width, height), m_number(number)
{
}

int CDualButton::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CSkinButton::Create(style, rect, parent, id))
        return 0;
    SetCaption(QString::number(m_number));
    return 1;
}

void CDualButton::OnLButtonDown(const QPoint&)
{
    SetPushedLook(1);
    Notify(SKN_BUTTON, 0);
    FocusParent();
}

void CDualButton::OnLButtonUp(const QPoint&)
{
    SetPushedLook(0);
    Notify(SKN_BUTTON, 2);
    FocusParent();
}

void CDualButton::OnLButtonDblClk(const QPoint&)
{
    // The first click's release has cleared the pushed look, so it is set again.
    SetPushedLook(1);
    Notify(SKN_BUTTON, 1);
}

void CDualButton::OnRButtonDown(const QPoint&)
{
    SetPushedLook(1);
    m_held = 1; // the right button is the button's own: no menu of the owner
    Notify(SKN_BUTTON, 3);
    FocusParent();
}

void CDualButton::OnRButtonUp(const QPoint&)
{
    SetPushedLook(0);
    m_held = 0;
    Notify(SKN_BUTTON, 5);
    FocusParent();
}
