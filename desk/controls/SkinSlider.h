#pragma once
// The desk's fader: an integer between a minimum and a maximum, drawn whole
// from its colours, option bits and thumb pictures, set by mouse (a click jumps
// the thumb there; drags are throttled), keys and wheel. Every change the user
// makes reports 1054 with the value; values set by the program never report.
// UI thread only; the owner sets the value from the tick or the document.
#include "desk/controls/SkinBitmap.h"
#include "desk/controls/SkinWnd.h"
#include "desk/controls/SliderGeometry.h"

#include <optional>

class QTimer;

class CSkinSlider : public CSkinWnd {
    Q_OBJECT
public:
    CSkinSlider(int minimum, int maximum, int value, int lineStep, int pageStep);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetRange(int minimum, int maximum);
    void SetValue(int value) override;
    int GetValue() const override { return m_value; }
    void Reset() override;
    int OnKey(unsigned virtualKey) override;
    int OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint) override;

    // The thumb pictures (bitmap thumbs); the focus one defaults to the off one.
    void SetThumbBitmaps(const CSkinBitmap* off, const CSkinBitmap* focus, int width, int height);
    void SetBarParent(int on) { m_barParent = on; }
    void SetTickSpacing(int pixels) { m_tickSpacing = pixels; }
    void SetMoveThrottle(int ms) { m_moveThrottle = ms; }
    void SetWheelFactor(double factor) { m_wheelFactor = factor; }
    int GetMinimum() const { return m_geometry.minimum; }
    int GetMaximum() const { return m_geometry.maximum; }
    const CSliderGeometry& GetGeometry() const { return m_geometry; }

    // Moves the thumb: clamped; with force also when the value stays. Repaints the old and new thumb only.
    void MoveThumb(int value, bool force);

protected:
    void OnRescale() override;
    virtual void DrawControl(QPainter& painter, const QRect& repaint, const QRect& trackArea);
    virtual void DrawThumb(QPainter& painter, bool focused);
    void DrawTicks(QPainter& painter, const QRect& trackArea) const;
    void DrawEdge(QPainter& painter, const QRect& r) const;
    // Sets a value the user chose and reports it.
    void UserValue(int value);
    // The parent learns that the control took the keys.
    void TellFocus();
    int KeyValue(unsigned virtualKey, bool* used) const;
    QRect ThumbQRect() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void SettleDrag();
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    CSliderGeometry m_geometry;
    int m_value;
    int m_lineStep, m_pageStep;
    int m_tickSpacing = 5;
    double m_wheelFactor = 0.25;
    int m_barParent = 0;
    int m_moveThrottle = 30;
    std::uint32_t m_lastMove = 0;
    bool m_dragging = false;
    // A drag move the throttle held back, applied when the hand rests or lets go.
    std::optional<int> m_heldValue;
    QTimer* m_settle = nullptr;
    std::optional<CSkinBitmap> m_thumbOff, m_thumbFocus;
    int m_bitmapWidth = 0, m_bitmapHeight = 0;
};
