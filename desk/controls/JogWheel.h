#pragma once
// The jog wheel: a dial whose dot follows the hand. It reports 65535 when
// touched, 0 when let go (button up, key up, 800 ms after the last wheel step),
// and between them signed jog amounts, positive clockwise: from the drag's
// speed (sampled every 60 ms), from the arrow and page keys, from the wheel.
// UI thread only; the owner sets the range and scale from the jog setting.
#include "desk/controls/SkinKnob.h"

#include <QBasicTimer>

#include <cstdint>
#include <deque>

class CJogWheel : public CSkinKnob {
    Q_OBJECT
public:
    static constexpr int kTouched = 65535;

    explicit CJogWheel(int stripParent = 1);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    int OnKey(unsigned virtualKey) override;
    int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint) override;
    // Range 0..ms and scale ms (the jog setting).
    void SetJogRange(int ms);
    void SetScale(double scale) { m_scale = scale; }
    double GetAngle() const { return m_dotAngle; }
    bool AtRest() const;
    // The wheel's release timer; tests call it with the control clock set.
    void OnTimer();
    // The dot's rectangle for an angle, in the control.
    QRect DotRect(double angle) const;

    QColor m_dotFocusColour{98, 98, 98};

protected:
    void OnRescale() override;
    void paintEvent(QPaintEvent* event) override;
    void PaintFace(QPainter& painter) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ToRest();
    void ShowDot(double angle);
    double PointerAngle(const QPoint& point) const;

    double m_angle = 0;    // the stored angle of the last sample
    double m_dotAngle = 0; // where the dot is drawn
    double m_scale = 1.0;
    std::uint32_t m_sampleTime = 0;
    int m_firstKey = 1;
    std::deque<double> m_speeds;
    int m_dotSize = 10;
    double m_pathRadius = 0;
    bool m_captured = false;
    QBasicTimer m_release;
};
