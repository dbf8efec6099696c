#pragma once
// A rotary knob with a 300-degree sweep (the strip's gain and tone knobs, the
// volume bar's): dragged round, stepped by keys and the wheel, centred by a
// double click; every user change reports 1054 with the value.
// UI thread only; the owner sets the value from the document's answers.
#include "desk/controls/SkinWnd.h"

#include <QColor>
#include <QPixmap>

class CSkinKnob : public CSkinWnd {
    Q_OBJECT
public:
    explicit CSkinKnob(int stripParent = 1);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetValue(int value) override;
    int GetValue() const override { return m_value; }
    void Reset() override;
    // ct the inner disc's border, cb its fill, co the outer disc's fill.
    void SetColors(int ct, int cb, int co) override;
    int OnKey(unsigned virtualKey) override;
    int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint) override;

    // Set by the owner before Create.
    int m_minimum = 0, m_maximum = 200;
    int m_tickLength = 3, m_margin = 4, m_inset = 3, m_indicatorLength = 5;
    double m_wheelFactor = 1.0 / 12;
    QColor m_outerPen{64, 64, 64}, m_tickPen{200, 200, 200}, m_indicatorColour{255, 255, 0}, m_focusColour{64, 64, 64};

    // The angle the indicator shows now (radians).
    double GetIndicatorAngle() const { return m_angle; }
    // Draws the face again after the owner changed its colours once created.
    void RefreshFace();

    // The rotary look every knob shares: the outer disc, its shaded lower part and the inner disc.
    static void PaintDiscs(QPainter& painter, const QRect& outer, const QRect& inner, const QColor& outerPen,
                           const QColor& outerFill, const QColor& innerPen, const QColor& innerFill);

protected:
    // The knob's discs, shading and marks; the jog wheel draws its own on them.
    void PaintDiscs(QPainter& painter) const;
    // The unchanging part of the knob, drawn into the face picture.
    virtual void PaintFace(QPainter& painter) const;
    void PaintIndicator(QPainter& painter) const;
    void TellFocus();
    void UserValue(int value);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnRescale() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    int m_stripParent;
    int m_value = 100;
    bool m_dragging = false;
    double m_angle = 0;
    QPoint m_centre;
    QRect m_outer, m_inner;
    int m_labelBand = 0;
    int m_labelBandBase = 0; // in description units
    bool m_endMarks = true;
    QColor m_outerFill{225, 225, 225}, m_innerFill{255, 0, 0}, m_innerPen{0, 0, 0};
    QPixmap m_face; // made once per size and colours, never while painting

private:
    void PointerValue(const QPoint& point);
};
