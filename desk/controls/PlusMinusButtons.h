#pragma once
// A pair of step buttons (-1 and +1) in one control: the strip's pitch and
// track spins. Both report to the pair's owner with the pair's id.
// UI thread only; reads nothing on the tick.
#include "desk/controls/StepButton.h"

class CSkinConfig;

class CPlusMinusButtons : public CSkinWnd {
    Q_OBJECT
public:
    // The pictures come from the description's named bitmaps (the application's
    // unless one is given); the repeat period of both buttons.
    explicit CPlusMinusButtons(int periodMs = 100, const CSkinConfig* skin = nullptr);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    CStepButton& GetMinus() { return m_minus; }
    CStepButton& GetPlus() { return m_plus; }

private:
    const CSkinConfig* m_skin;
    CStepButton m_minus;
    CStepButton m_plus;
};
