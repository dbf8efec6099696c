/*
 * Converts between amplitudes, tenths of a decibel and beats with plain logarithm arithmetic.
 */
#include "audio/LevelHelpers.h"

#include "audio/PitchScaling.h"

#include <cmath>

std::int32_t AmplifyDb(std::int32_t sample, std::int32_t tenths)
{
    // Zero has no finite logarithm, so it must leave before log10. Otherwise, 1000 raised by 60
    // tenths gives 10^(3 + 0.3), truncated to 1995.
    if (sample == 0 || tenths == 0)
        return sample;
    const double magnitude = std::fabs(static_cast<double>(sample));
    const double amplified = std::pow(10.0, std::log10(magnitude) + tenths * 0.005);
    return TruncateToInt32(sample < 0 ? -amplified : amplified);
}

double AmplitudeToDb(std::int32_t sample)
{
    if (sample == 0)
        return 0.0;
    // 64-bit square: same as 32-bit for every 16-bit sample, and no overflow beyond.
    const std::int64_t square = static_cast<std::int64_t>(sample) * sample;
    return 10.0 * std::log10(static_cast<double>(square));
}

double DbToGain(std::int32_t tenths)
{
    return std::pow(10.0, tenths * 0.005);
}

// For example, 500 ms at 120 bpm is 1 beat.
double MsToBeats(std::int32_t ms, float bpm)
{
    return ms * static_cast<double>(bpm) * (1.0 / 60000.0);
}
