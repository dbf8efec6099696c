/*
 * Designs windowed-sinc taps and filters one sample per call through a 16-bit history. Create
 * sizes and zeroes both arrays, then Design or CopyTaps fills the taps before Step is used. The
 * loops and copies trust m_tapCount, so it must not change without another Create.
 */
#include "audio/FirFilter.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
constexpr double kPi = 3.141592653589793;

double Hamming(int k, int n) { return 0.54 - 0.46 * std::cos(2.0 * kPi * k / (n - 1)); }
}  // namespace

int DesignWindowedSinc(int n, double f1, double f2, double* taps) {
    if (!taps || n < 1) return 0;
    // With an odd n the mirrored pairs fill the array exactly: n = 5 gives m = 2, and i = 1 and 2
    // set taps 1, 3, 0 and 4.
    const int m = (n - 1) / 2;
    auto sincPair = [&](int i, double value) {
        taps[m + i] = value;
        if (m - i >= 0) taps[m - i] = value;
    };
    if (f1 == 0.0 && f2 < 1.0) {
        // The limit of the sinc at i = 0, where the formula would divide by zero.
        taps[m] = f2;
        for (int i = 1; i <= m; ++i) sincPair(i, std::sin(f2 * kPi * i) / (kPi * i));
        double s = 0.0;
        for (int k = 0; k < n; ++k) {
            taps[k] = Hamming(k, n) * taps[k];
            s += taps[k];
        }
        // Dividing by the tap sum brings the DC gain to 1.
        for (int k = 0; k < n; ++k) taps[k] = taps[k] / std::fabs(s);
        return 1;
    }
    if (f1 > 0.0 && f2 == 1.0) {
        taps[m] = f1;
        for (int i = 1; i <= m; ++i) sincPair(i, std::sin(f1 * kPi * i) / (kPi * i));
        double s = 0.0;
        for (int k = 0; k < n; ++k) {
            // Negating the windowed low pass and adding 1 at the centre leaves what the low pass
            // would remove.
            taps[k] = -Hamming(k, n) * taps[k];
            s += (k & 1) ? -taps[k] : taps[k];
        }
        taps[m] = taps[m] + 1.0;
        s = s + 1.0;
        for (int k = 0; k < n; ++k) taps[k] = taps[k] / std::fabs(s);
        return 1;
    }
    if (f1 > 0.0 && f2 < 1.0 && f1 < f2) {
        taps[m] = f2 - f1;
        // The product form equals the difference of two sincs, the f2 low pass minus the f1 one.
        // This case is not normalised.
        for (int i = 1; i <= m; ++i)
            sincPair(i, 2.0 * std::sin((f2 - f1) / 2.0 * kPi * i) * std::cos((f1 + f2) / 2.0 * kPi * i) / (kPi * i));
        for (int k = 0; k < n; ++k) taps[k] = Hamming(k, n) * taps[k];
        return 1;
    }
    if (f1 > 0.0 && f2 < 1.0 && f1 > f2) {
        taps[m] = f1 - f2;
        for (int i = 1; i <= m; ++i)
            sincPair(i, 2.0 * std::sin((f1 - f2) / 2.0 * kPi * i) * std::cos((f1 + f2) / 2.0 * kPi * i) / (kPi * i));
        double s = 0.0;
        for (int k = 0; k < n; ++k) {
            taps[k] = -Hamming(k, n) * taps[k];
            s += taps[k];
        }
        taps[m] = taps[m] + 1.0;
        // The sum was taken before the centre tap gained its 1.
        s = s + 1.0;
        for (int k = 0; k < n; ++k) taps[k] = taps[k] / std::fabs(s);
        return 1;
    }
    return 0;
}

int CFirFilter::Create() {
    Free();
    if (m_tapCount < 1) return 0;
    m_taps = new (std::nothrow) double[m_tapCount];
    m_delay = new (std::nothrow) int16_t[m_tapCount];
    if (!m_taps || !m_delay) {
        // Releases whichever array was obtained, leaving both null so that Step returns 0.
        Free();
        return 0;
    }
    ClearTaps();
    ClearDelay();
    m_movedCount = m_tapCount - 1;
    return 1;
}

int CFirFilter::Design() { return DesignWindowedSinc(m_tapCount, m_lowFreq, m_highFreq, m_taps); }

double CFirFilter::Step(double sample) {
    if (!m_taps || !m_delay) return 0.0;
    double result = 0.0;
    // The output is formed before the new sample enters, so a sample first affects the next call's
    // result.
    for (int i = 0; i < m_tapCount; ++i) result += m_delay[i] * m_taps[i];
    if (m_movedCount > 0) std::memmove(m_delay + 1, m_delay, sizeof(int16_t) * m_movedCount);
    // The fraction is dropped towards zero: -3.7 is stored as -3.
    m_delay[0] = static_cast<int16_t>(static_cast<int32_t>(sample));
    return result;
}

void CFirFilter::CopyTaps(const double* taps) {
    if (m_taps && taps) std::memcpy(m_taps, taps, sizeof(double) * m_tapCount);
}

void CFirFilter::ClearTaps() {
    if (m_taps) std::memset(m_taps, 0, sizeof(double) * m_tapCount);
}

void CFirFilter::ClearDelay() {
    if (m_delay) std::memset(m_delay, 0, sizeof(int16_t) * m_tapCount);
}

void CFirFilter::Free() {
    delete[] m_taps;
    delete[] m_delay;
    m_taps = nullptr;
    m_delay = nullptr;
}
