#pragma once
// One half of a plus/minus pair: it reports to the pair's owner with the pair's
// id: 0x1000000 and its step on press, the step again on every tick once held
// over 300 ms, 0x1000001 on release, and a double click as 0x10000000 (step not
// negative) or 0x0FFFFFFF.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CStepButton : public CSkinButton {
    Q_OBJECT
public:
    explicit CStepButton(int step = 1, int periodMs = 100);

    // Where the reports go: the id and the owner.
    void SetNotify(int id, CSkinOwner* target) { m_notifyId = id, m_target = target; }
    void SetPeriod(int ms) { m_period = ms; }
    int GetStep() const { return m_step; }
    void OnTimer(int timer) override;

    static constexpr int kPressed = 0x1000000, kReleased = 0x1000001;
    static constexpr int kDoubleUp = 0x10000000, kDoubleDown = 0x0FFFFFFF;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;

    private:
    void Report(int value);

    int m_step, m_period;
    int m_heldTime = 0;
    int m_notifyId = 0;
    CSkinOwner* m_target = nullptr;
    int m_doubleClick = 0;
};
