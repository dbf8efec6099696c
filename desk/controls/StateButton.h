#pragma once
// A strip button whose look its owner keeps: it reports press (0) and release
// (2), ignores double clicks and gives the keys back to its strip.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CStateButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
};
