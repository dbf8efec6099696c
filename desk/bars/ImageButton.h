#pragma once
// The cross-fader's fade-type button: a state 1..6 shown as a small picture of
// the fade law and its number; a press steps to the next type (6 wraps to 1)
// and reports 1049 with the new state. UI thread only; reads nothing on the tick.
#include "desk/controls/SkinWnd.h"

#include <QPixmap>

class CImageButton : public CSkinWnd {
    Q_OBJECT
public:
    static constexpr int kTypes = 6;

    CImageButton();
    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetValue(int value) override;
    int GetValue() const override { return m_state; }

    // The 14 x 14 picture of a type's law (drawn once, shared).
    static const QPixmap& Picture(int type);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_state = 2;
};
