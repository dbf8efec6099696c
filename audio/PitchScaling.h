#pragma once
#include <cstdint>

// Durations between file time and playing time for a pitch p in percent
// (0 = normal speed): scaling multiplies by 1 + p/100, unscaling divides by it.
// A pitch of exactly 0 returns the value untouched. Integer forms compute in
// double and truncate toward zero, saturating at the 32-bit range.
// Stateless; safe on any thread, including the audio threads.

float ScaleByPitch(float value, double pitch);
float UnscaleByPitch(float value, double pitch);
double ScaleByPitchReal(double value, double pitch);
double UnscaleByPitchReal(double value, double pitch);
std::int32_t ScaleByPitchInt(std::int32_t value, double pitch);
std::int32_t UnscaleByPitchInt(std::int32_t value, double pitch);

// value x (1 + p1/100) / (1 + p2/100); 0 for a 0 value or a pitch below -100
// (and for p2 of exactly -100, which would divide by zero).
std::int32_t RescalePitch(std::int32_t value, double pitch1, double pitch2);

// Double to 32-bit integer, truncated toward zero, saturated, NaN as 0.
std::int32_t TruncateToInt32(double value);
