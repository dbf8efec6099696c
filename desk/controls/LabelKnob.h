#pragma once
// A four-position selector numbered 1 to 4 (the strip's output): a click near a
// position selects it when it is enabled and reports 1054 with its index from 0;
// the arrow keys step through the enabled positions.
// UI thread only; the owner sets the position and the enabled range.
#include "desk/controls/SkinWnd.h"

#include <QColor>

class CLabelKnob : public CSkinWnd {
    Q_OBJECT
public:
    CLabelKnob();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    // Position n counted from 1, when enabled and not already selected.
    void SetValue(int n) override;
    // The selected index counted from 0.
    int GetValue() const override { return m_selected; }
    void Reset() override { SetValue(1); }
    void SetColors(int ct, int cb, int co) override;
    void SetRange(int first, int last);
    // The position (from 1) a click at the point chooses, or 0.
    int PositionAt(const QPoint& point) const;

    QColor m_enabledColour{255, 255, 255}, m_disabledColour{127, 127, 127}, m_outerPen{64, 64, 64},
        m_tickPen{200, 200, 200}, m_indicatorColour{255, 255, 0};

protected:
    void OnRescale() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int position);

    int m_first = 1, m_last = 1, m_selected = 0;
    QColor m_outerFill{225, 225, 225}, m_innerFill{255, 0, 0}, m_innerPen{0, 0, 0};
    QPoint m_centre;
    QRect m_outer, m_inner;
    double m_radius = 0;
};
