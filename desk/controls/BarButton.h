#pragma once
// A button of a bar: 0 on press (and double click), 2 on release, to the bar.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CBarButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;
};
