/*
 * Precomputes one period of a wave in Setup and then replays it cyclically through NextValue, one
 * entry per call. The random shape has no table and draws from the thread's generator instead.
 * Serialising carries only the settings, so a loaded object gives 0.0 for the table shapes until
 * Setup has run.
 */
#include "audio/Lfo.h"

#include "audio/LfoRandom.h"
#include "platform/afx/Archive.h"

#include <chrono>
#include <cmath>
#include <new>

namespace {
// Longest table we agree to build (a sweep of minutes at audio rate); longer
// requests are treated like a failed allocation.
constexpr double kMaxTableLength = 1 << 24;

// The cut to 32 bits wraps after about 49.7 days, which does no harm to a value used only as a
// seed.
uint32_t MillisecondTime() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

SERIAL_IMPLEMENT(CLfo, SerialObject, 1)

void CLfo::Serialize(Archive& ar) {
    if (ar.IsStoring())
        ar << m_shape << m_frequency << m_tableRate << m_polarity << m_phase;
    else
        ar >> m_shape >> m_frequency >> m_tableRate >> m_polarity >> m_phase;
}

void CLfo::Free() {
    delete[] m_table;
    m_table = nullptr;
}

int CLfo::Setup(double frequency, double tableRate, int shape, double phase, int polarity) {
    Free();
    m_frequency = frequency;
    m_tableRate = tableRate;
    m_shape = shape;
    m_phase = phase;
    m_polarity = polarity;
    // Index and length are zeroed before any early return, so a failed Setup leaves an oscillator
    // that yields 0.0.
    m_index = 0;
    m_length = 0;

    // A frequency of 0 gives a single entry of 1.0, a constant level. Otherwise 44100 / 1000 =
    // 44.1 becomes 44 entries.
    double length = frequency == 0.0 ? 1.0 : std::trunc(tableRate / frequency);
    if (shape == shapeRandom) {
        CLfoRandom::Seed(MillisecondTime());
        return 1;
    }
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(length <= kMaxTableLength)) return 0;
    if (length < 1.0) return 1;  // nothing to step: NextValue gives 0.0
    int n = static_cast<int>(length);
    // An even count lets the triangle's two halves fill the table exactly.
    if (n > 1) n &= ~1;
    m_table = new (std::nothrow) double[n];
    if (!m_table) return 0;
    m_length = n;
    double* t = m_table;
    if (n == 1) {
        t[0] = 1.0;
        return 1;
    }
    if (n == 2) {
        t[0] = 1.0;
        t[1] = 0.0;
        return 1;
    }
    const bool bi = polarity == bipolar;
    switch (shape) {
    case shapeSine: {
        // Always unipolar, whatever the polarity.
        const double w = 6.283185307179586 * frequency / tableRate;
        // Uses sin(a + w) = 2 cos(w) sin(a) - sin(a - w), so only the first two entries need a
        // sine call.
        const double k = 2.0 * std::cos(w);
        t[0] = std::sin(phase);
        t[1] = std::sin(phase + w);
        for (int i = 2; i < n; ++i) t[i] = k * t[i - 1] - t[i - 2];
        for (int i = 0; i < n; ++i) {
            double v = (t[i] + 1.0) * 0.5;
            // Rounding error builds up in the recurrence and can push a peak slightly outside
            // 0..1.
            t[i] = v > 1.0 ? 1.0 : (v < 0.0 ? 0.0 : v);
        }
        break;
    }
    // With n = 8 the unipolar table is 0, 0.25, 0.5, 0.75, 1, 0.75, 0.5, 0.25, so the wrap to 0
    // repeats no value.
    case shapeTriangle: {
        const int h = n / 2;
        int j = 0;
        for (int i = 0; i < h; ++i) t[j++] = bi ? 2.0 * i / h - 1.0 : static_cast<double>(i) / h;
        for (int k = h; k >= 1; --k) t[j++] = bi ? 2.0 * k / h - 1.0 : static_cast<double>(k) / h;
        break;
    }
    case shapeRamp:
        for (int i = 0; i < n; ++i) t[i] = bi ? 2.0 * i / n - 1.0 : static_cast<double>(i) / n;
        break;
    case shapeSquare:
        for (int i = 0; i < n; ++i) t[i] = i < n / 2 ? 1.0 : (bi ? -1.0 : 0.0);
        break;
    default:
        for (int i = 0; i < n; ++i) t[i] = 0.0;  // unknown shape: a silent sweep
        break;
    }
    return 1;
}

double CLfo::NextValue() {
    if (m_shape == shapeRandom) {
        const int r = CLfoRandom::Next();
        return m_polarity == bipolar ? r * (2.0 / 32767.0) - 1.0 : r * (1.0 / 32767.0);
    }
    // Free drops the table but keeps the length, so both are tested.
    if (m_length == 0 || !m_table) return 0.0;
    if (m_index >= m_length) m_index = 0;
    return m_table[m_index++];
}
