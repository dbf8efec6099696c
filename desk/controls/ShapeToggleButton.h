#pragma once
// An on/off switch drawn by its option as button pictures (0), a rectangle (1),
// an ellipse (2) or a two-part lamp (3; bit 0x10 upright): a two-part lamp is
// turned on by a click in its on half and off by one in its off half.
// UI thread only; the owner sets the state from the document's answers.
#include "desk/controls/ShapeButton.h"

class CShapeToggleButton : public CShapeButton {
    Q_OBJECT
public:
    using CShapeButton::CShapeButton;

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetValue(int value) override;

protected:
    void OnLButtonDown(const QPoint& point) override;
    void paintEvent(QPaintEvent* event) override;
    // Space flips any shape, the two-part lamp too.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawShape(QPainter& painter) const;

    int m_halfWidth = 0, m_halfHeight = 0;
};
