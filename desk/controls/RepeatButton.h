#pragma once
// A winding button: 0x1000000 on press, then with a start value that value at
// once and every 250 ms, multiplied by the factor every acceleration period up
// to the limit; 0x1000001 on release and 0xFFFFFF on a double click.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CRepeatButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;

    // Acceleration period (ms), start value, factor and limit; start 0 reports the press only.
    void SetRepeat(int periodMs, int start, int factor, int limit);
    int GetCurrentValue() const { return m_current; }
    void OnTimer(int timer) override;

    static constexpr int kPressed = 0x1000000, kReleased = 0x1000001, kDoubleClick = 0xFFFFFF;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;

    private:
    int m_period = 2000, m_start = 0, m_current = 0, m_factor = 1, m_limit = 0;
    int m_doubleClick = 0;
};
