#pragma once
// The frequency response of a designed filter record, for tests that compare
// what a filter does with what its design says.
#include "audio/FilterDesign.h"

#include <cmath>
#include <complex>

namespace filterresponse {

// Response at f Hz (44100 Hz design rate), divided by the design's gain:
// H(z) = sum x[i] z^i / (z^p - sum y[i] z^i).
inline std::complex<double> Response(const CFilterDesign& d, double hz)
{
    const std::complex<double> z = std::polar(1.0, 2.0 * 3.141592653589793 * hz / 44100.0);
    std::complex<double> num = 0.0, den = std::pow(z, d.m_poleCount);
    for (int i = 0; i < d.m_xCount; ++i)
        num += d.m_x[i] * std::pow(z, i);
    for (int i = 0; i < d.m_poleCount; ++i)
        den -= d.m_y[i] * std::pow(z, i);
    return num / den / d.m_gain;
}

inline double ResponseDb(const CFilterDesign& d, double hz)
{
    return 20.0 * std::log10(std::abs(Response(d, hz)));
}

} // namespace filterresponse
