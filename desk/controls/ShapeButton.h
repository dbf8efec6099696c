#pragma once
// An on/off button: a click flips its state and reports it (1049), to the
// owner's notification or, with the message flag, as a window message to the
// parent; read-only lamps ignore clicks; it can blink.
// UI thread only; the owner sets the state from the document's answers.
#include "desk/controls/SkinButton.h"

class CShapeButton : public CSkinButton {
    Q_OBJECT
public:
    CShapeButton(const CSkinBitmap* off = nullptr, const CSkinBitmap* on = nullptr, int width = 0, int height = 0, int extra = 0);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;

    void SetReadOnly(int on) { m_readOnly = on; }
    void SetMessageFlag(int on) { m_messageFlag = on; }
    void SetBlinkPeriod(int ms) { m_blinkPeriod = ms; }
    void StartBlink();
    void StopBlink();
    void StopBlinkOff();
    int IsBlinking() const { return m_blinking; }
    int GetExtra() const { return m_extra; }
    void OnTimer(int timer) override;

protected:
    void OnLButtonDown(const QPoint& point) override;
    // Reports the state as the button reports: a sent message or the owner's call.
    void ReportState();
    int Shape() const { return m_options & 15; }

    int m_readOnly = 0;

private:
    int m_blinking = 0;
    int m_phase = 0;
    int m_savedState = 0;
    int m_blinkPeriod = 350;
    int m_messageFlag = 0;
    int m_extra;
    std::optional<CSkinBitmap> m_givenOff, m_givenOn;
    int m_givenWidth, m_givenHeight;
};
