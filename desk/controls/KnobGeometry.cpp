/*
 * Converts between angles, points, knob values and jog amounts by plain arithmetic, keeping no
 * state between calls. KnobValueFromAngle and AngleFromValue are the two directions of one
 * piecewise law and share its quarter points, so a change to one has to be mirrored in the other.
 * The jog functions turn an angle, a turn or a speed into a signed whole number, truncated towards
 * zero.
 */
#include "desk/controls/KnobGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kHalfRoot3 = 0.86602540378443864676; // sin of 60 degrees
} // namespace

QPoint CKnobGeometry::PolarPoint(double angle, double radius)
{
    return QPoint(static_cast<int>(std::trunc(radius * std::cos(angle))), -static_cast<int>(std::trunc(radius * std::sin(angle))));
}

double CKnobGeometry::PointAngle(int x, int y)
{
    double a = std::atan2(-static_cast<double>(y), static_cast<double>(x));
    if (a < 0)
        a += 2 * kPi;
    return a;
}

int CKnobGeometry::KnobValueFromAngle(double angle, int d, double* snapped)
{
    if (snapped)
        *snapped = angle;
    if (d == 0)
        return 0;
    // The middle half of the range follows the cosine over the upper semicircle; the outer
    // quarters follow the sine below it, divided by kHalfRoot3 so that they reach 0 and d at the
    // ends. With d = 100, 4 pi/3 gives 0, pi gives 25, pi/2 gives 50 and angle 0 gives 75.
    const double q = d / 4.0;
    double v;
    if (angle >= 0 && angle <= kPi) {
        v = d / 2.0 + q * std::cos(angle);
    } else if (angle > kPi && angle <= 4 * kPi / 3) {
        v = q * (1 + std::sin(angle) / kHalfRoot3);
    } else if (angle >= 5 * kPi / 3 && angle < 2 * kPi) {
        v = q * (3 - std::sin(angle) / kHalfRoot3);
    } else if (angle >= 3 * kPi / 2) {
        if (snapped)
            *snapped = 5 * kPi / 3;
        return d;
    } else {
        if (snapped)
            *snapped = 4 * kPi / 3;
        return 0;
    }
    return static_cast<int>(std::trunc(v));
}

double CKnobGeometry::AngleFromValue(int value, int minimum, int maximum)
{
    const double d = static_cast<double>(maximum) - minimum;
    const double q = d / 4.0;
    // An empty range makes q zero and has to leave here, before the divisions below.
    if (value >= maximum || q == 0)
        return 5 * kPi / 3;
    if (value <= q)
        return kPi + std::asin((q - value) / q * kHalfRoot3);
    if (value <= 3 * q)
        return std::acos((value - d / 2) / q);
    return 2 * kPi - std::asin((value - 3 * q) / q * kHalfRoot3);
}

int CKnobGeometry::JogAmountAtRest(double angle, double scale)
{
    const double c = angle >= 0 && angle <= 3 * kPi / 2 ? kPi / 2 - angle : 5 * kPi / 2 - angle;
    // The share of half a turn first, so quarter turns come out whole.
    return static_cast<int>(std::trunc(scale * (c / kPi)));
}

int CKnobGeometry::JogAmountFrom(double previous, double angle, double scale)
{
    return static_cast<int>(std::trunc((angle - previous) / (2 * kPi) * scale));
}

int CKnobGeometry::JogValueOfSpeed(double meanSpeed, int minimum, int maximum)
{
    const int value = static_cast<int>(std::trunc(meanSpeed * (static_cast<double>(maximum) - minimum))) / 10;
    // Only the positive side is limited; the sampling period bounds the other.
    return std::min(value, maximum);
}
