/*
 * Applies a pitch given in percent to a value, or takes it out again, through one shared factor:
 * +50 multiplies by 1.5 and -100 by 0. Zero pitch returns the value untouched, without any
 * rounding. Integer results are truncated toward zero and held at the 32-bit range.
 */
#include "audio/PitchScaling.h"

#include <cmath>
#include <limits>

namespace {

double PitchFactor(double pitch)
{
    return 1.0 + pitch / 100.0;
}

} // namespace

std::int32_t TruncateToInt32(double value)
{
    // NaN would pass both range tests below and reach an undefined cast.
    if (std::isnan(value))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= hi)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

float ScaleByPitch(float value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return static_cast<float>(value * PitchFactor(pitch));
}

float UnscaleByPitch(float value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return static_cast<float>(value / PitchFactor(pitch));
}

double ScaleByPitchReal(double value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return value * PitchFactor(pitch);
}

double UnscaleByPitchReal(double value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return value / PitchFactor(pitch);
}

std::int32_t ScaleByPitchInt(std::int32_t value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return TruncateToInt32(value * PitchFactor(pitch));
}

std::int32_t UnscaleByPitchInt(std::int32_t value, double pitch)
{
    if (pitch == 0.0)
        return value;
    return TruncateToInt32(value / PitchFactor(pitch));
}

std::int32_t RescalePitch(std::int32_t value, double pitch1, double pitch2)
{
    // A pitch2 of -100 would make the divisor zero.
    if (value == 0 || pitch1 < -100.0 || pitch2 <= -100.0)
        return 0;
    // Takes a value from one pitch to another: 1000 with pitches 50 and -50 gives 1000 x 1.5 / 0.5
    // = 3000.
    return TruncateToInt32(value * PitchFactor(pitch1) / PitchFactor(pitch2));
}
