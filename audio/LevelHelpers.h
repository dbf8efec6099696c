#pragma once
#include <cstdint>

// Levels in tenths of a decibel: a gain of g tenths is the factor 10^(g/200).
// Stateless; safe on any thread, including the audio threads.

// sign(sample) x 10^(log10|sample| + tenths/200), truncated toward zero; the
// sample itself for a 0 sample or 0 tenths. No clamping to 16 bits: callers do that.
std::int32_t AmplifyDb(std::int32_t sample, std::int32_t tenths);
// 10 x log10(sample^2) for a 16-bit sample value; 0.0 for 0.
double AmplitudeToDb(std::int32_t sample);
// 10^(tenths/200).
double DbToGain(std::int32_t tenths);
// Beats in ms milliseconds at bpm beats per minute.
double MsToBeats(std::int32_t ms, float bpm);
