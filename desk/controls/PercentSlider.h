#pragma once
// The strip's position bar: always horizontal, the played part in the other
// colour and the rest in the text colour. While the user holds it the program's
// position updates are ignored, and the new position is reported (1054) only
// at release. UI thread only; the strip sets the position on the tick.
#include "desk/controls/SkinSlider.h"

class CPercentSlider : public CSkinSlider {
    Q_OBJECT
public:
    CPercentSlider(int minimum, int maximum, int value, int lineStep, int pageStep, int thumbDivisor = 20);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetValue(int value) override;

protected:
    void OnRescale() override;
    void DrawControl(QPainter& painter, const QRect& repaint, const QRect& trackArea) override;
    void DrawThumb(QPainter& painter, bool focused) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Follow(const QPoint& point);

    int m_centreMark = 1;
    int m_thumbDivisor;
};
