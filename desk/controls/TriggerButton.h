#pragma once
// A strip button that reports press (0) and double click (1) only.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CTriggerButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;
};
