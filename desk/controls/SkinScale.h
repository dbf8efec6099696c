#pragma once
// The desk's one scale factor: every skinned window stands at its description's
// rectangle times the factor its nearest ancestor carries, with its font
// scaled alike. Edges are rounded, not sizes, so neighbours stay neighbours.
#include <QFont>
#include <QRect>

class QWidget;

class CSkinScale {
public:
    // The legible range the desk fits itself into.
    static constexpr double kMinimum = 0.7;
    static constexpr double kMaximum = 1.5;

    // The factor a window carries (set on the desk's canvas), or its nearest
    // ancestor's; 1 when none carries one.
    static double Of(const QWidget* widget);
    static void Set(QWidget* widget, double factor);
    // A rectangle, a length and a font of the description at the factor.
    static QRect Rect(const QRect& rect, double factor);
    static int Length(int length, double factor);
    static QFont Font(const QFont& font, double factor);
};
