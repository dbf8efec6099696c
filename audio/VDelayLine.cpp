/*
 * Delays one channel of 16-bit sound by a changing, fractional time and mixes the delayed sound
 * back in. Allocate sets the scale from milliseconds to samples and makes the ring; Step then
 * takes one sample per call, reads behind m_write, overwrites the oldest sample and moves on.
 * Without a ring Step returns its input unchanged.
 */
#include "audio/VDelayLine.h"

#include "audio/Effects.h"

#include <cmath>
#include <cstring>
#include <new>

int CVDelayLine::Allocate(int perChannelBytesPerSecond, int maxDelayMs) {
    Free();
    // Half the byte rate, as a sample is two bytes: 88200 bytes a second give 44.1 samples per ms.
    m_samplesPerMs = perChannelBytesPerSecond * 0.001 * 0.5;
    const double length = std::ceil(maxDelayMs * m_samplesPerMs);
    // Delay and sweep are a minute each at most; a longer line means a bogus rate.
    constexpr double kLongest = 2.0 * CParam::kMaxDelayMs * 192.0;  // samples at 192 kHz
    if (!(length >= 1.0 && length <= kLongest)) return 0;
    m_length = static_cast<int32_t>(length);
    m_ring = new (std::nothrow) int16_t[static_cast<size_t>(m_length)]();
    if (!m_ring) {
        m_length = 0;
        return 0;
    }
    m_write = m_ring;
    m_end = m_ring + m_length;
    return 1;
}

void CVDelayLine::Clear() {
    if (m_ring) std::memset(m_ring, 0, sizeof(int16_t) * static_cast<size_t>(m_length));
}

void CVDelayLine::Free() {
    delete[] m_ring;
    m_ring = m_write = m_end = nullptr;
    m_length = 0;
}

void CVDelayLine::Reset() {
    Free();
    m_samplesPerMs = 0.0;
}

int CVDelayLine::Step(int x, double delayMs, double wet, double feedback) {
    if (!m_ring) return x;
    const double c = delayMs * m_samplesPerMs;
    int back = static_cast<int>(std::ceil(c));
    if (back > m_length) back = m_length;  // never read outside the ring
    if (back < 0) back = 0;
    int16_t* read = m_write - back;
    if (read < m_ring) read += m_length;
    int16_t* next = read + 1;
    if (next == m_end) next = m_ring;
    const double e = *read;
    const double n = *next;
    const double frac = c - std::trunc(c);
    // Between the samples ceil(c) and ceil(c) - 1 old.
    const double w = frac == 0.0 ? 0.0 : 1.0 - frac;
    // A distance c of 2.25 gives back 3 and w 0.75: a quarter of the older sample plus three
    // quarters of the newer.
    const double f = e + (n - e) * w;
    *m_write = static_cast<int16_t>(CEffects::ClampSample(x + std::trunc(feedback * f)));
    const int y = CEffects::ClampSample(x + std::trunc(wet * f));
    if (++m_write == m_end) m_write = m_ring;
    return y;
}
