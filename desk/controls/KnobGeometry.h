#pragma once
// The angle law of the rotary controls, without pixels. Angles are radians,
// counter-clockwise from the positive x axis, with the screen's y axis down.
// Pure; any thread.
#include <QPoint>

class CKnobGeometry {
public:
    // The point at an angle and radius, from the centre.
    static QPoint PolarPoint(double angle, double radius);
    // The angle of a point taken from the centre, in 0..2 pi.
    static double PointAngle(int x, int y);

    // The knob's value for a pointer angle over a range of d (minimum 0): the
    // sweep runs clockwise from 4 pi/3 (0) through pi/2 (d/2) to 5 pi/3 (d). In
    // the gap at the bottom the value and the angle snap to the nearer end.
    static int KnobValueFromAngle(double angle, int d, double* snapped = nullptr);
    // The angle of a value, the law's inverse.
    static double AngleFromValue(int value, int minimum, int maximum);

    // Jog amounts. A press while the dot rests at the top: the clockwise angle
    // from the top scaled to half a turn per scale; elsewhere the turn's share of
    // a full turn.
    static int JogAmountAtRest(double angle, double scale);
    static int JogAmountFrom(double previous, double angle, double scale);
    // The value of a drag: the mean speed (half-turns a second, clockwise
    // positive) times the range, a tenth of it, at most the maximum.
    static int JogValueOfSpeed(double meanSpeed, int minimum, int maximum);
};
