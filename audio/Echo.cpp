/*
 * Adds repeats of earlier sound to each sample from a ring as long as the delay. Init reads the
 * parameter texts, sizes the ring and marks the effect ready; while it is not ready or not
 * enabled, samples pass unchanged.
 */
#include "audio/Echo.h"

#include "audio/LevelHelpers.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

SERIAL_IMPLEMENT(CEcho, CEffects, 1)

int EchoBufferBytes(int delayMs, int bytesPerSecond) {
    const double bytes = std::trunc(static_cast<double>(bytesPerSecond) * delayMs * 0.001);
    // Tested while still a double, because casting a value outside the int range is undefined.
    if (!(bytes >= 0.0 && bytes <= INT_MAX)) return 0;
    // 55 ms at 176400 bytes per second is cut to 9700 bytes; the even sample count keeps left on
    // left in stereo.
    return static_cast<int>(bytes) & ~3;
}

CEcho::CEcho() {
    m_typeId = typeEcho;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindSlider, 50, 2000, "Delay (ms)", "400");
    m_p[3].Define(CParam::kindSlider, 1, 60, "Db att", "6");
    m_params = m_p;
    m_paramCount = 4;
}

CEcho::~CEcho() { Free(); }

void CEcho::ApplyParams() {
    SetMix(ParamLeadingDigits(m_p[0].m_value));
    m_attenuation = -ParamLeadingDigits(m_p[3].m_value);
    m_delay = m_p[2].GetDelayMs(GetBpm());
}

int CEcho::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (bitsPerSample != 16) return 0;
    m_channels = channels;
    ApplyParams();
    if (m_delay <= 0 || m_attenuation == 0) return 0;  // includes a delay that cannot be used
    Free();
    const int bytes = EchoBufferBytes(m_delay, bytesPerSecond);
    if (bytes == 0) return 0;
    m_feedbackGain = DbToGain(m_attenuation * 10);
    const size_t samples = static_cast<size_t>(bytes) / 2;
    m_ring = new (std::nothrow) int16_t[samples]();
    if (!m_ring) return 0;
    m_write = m_ring;
    m_end = m_ring + samples;
    m_initialised = 1;
    return 1;
}

void CEcho::Free() {
    m_initialised = 0;
    delete[] m_ring;
    m_ring = m_write = m_end = nullptr;
}

void CEcho::Clear() {
    if (!m_ring) return;
    std::memset(m_ring, 0, sizeof(int16_t) * static_cast<size_t>(m_end - m_ring));
    m_write = m_ring;
}

int CEcho::ProcessSample(int x) {
    if (!IsActive()) return x;
    const double d = *m_write;
    // With x 1000, d 2000 and a wet gain of 0.5 the output is 2000; the ring takes the feedback
    // gain instead, so the mix does not change how repeats decay.
    const int y = ClampSample(x + std::trunc(d * m_wet.load(std::memory_order_relaxed)));
    *m_write = static_cast<int16_t>(ClampSample(x + std::trunc(d * m_feedbackGain)));
    if (++m_write == m_end) m_write = m_ring;
    return y;
}
