#pragma once
// A strip button that reports press (0), double click (1) and release (2), then
// gives the keys back to its strip, and blinks while its owner asks.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CBlinkButton : public CSkinButton {
    Q_OBJECT
public:
    using CSkinButton::CSkinButton;

    void SetBlinkPeriod(int ms) { m_blinkPeriod = ms; }
    void StartBlink();
    void StopBlink();
    int IsBlinking() const { return m_blinking; }
    void OnTimer(int timer) override;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;

    private:
    int m_blinking = 0;
    int m_phase = 0;
    int m_blinkPeriod = 350;
};
