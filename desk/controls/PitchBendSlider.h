#pragma once
// The pitch-bend fader: it springs back. A press or a held key bends, a release
// returns to the value it had before (0 until the first press); the stretch
// between the thumb and the centre is drawn in the bend colour. The wheel does
// nothing here. UI thread only; reads nothing on the tick.
#include "desk/controls/SkinSlider.h"

class CPitchBendSlider : public CSkinSlider {
    Q_OBJECT
public:
    // stripParent: reports to the strip's notification (else to the bar's).
    CPitchBendSlider(int minimum, int maximum, int value, int lineStep, int pageStep, int stripParent);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    int OnKey(unsigned virtualKey) override;
    int OnWheel(unsigned, int, const QPoint&) override { return 1; }
    // co is the bend colour.
    void SetColors(int ct, int cb, int co) override;
    int GetReturnValue() const { return m_returnValue; }
    bool IsDragging() const { return m_dragging; }

protected:
    void DrawControl(QPainter& painter, const QRect& repaint, const QRect& trackArea) override;
    void DrawThumb(QPainter& painter, bool focused) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void SpringBack();

    int m_returnValue = 0;
    int m_firstKey = 1;
    int m_stripParent;
    int m_bendColor = 0;
};
