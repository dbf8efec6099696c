/*
 * Delays each channel by a time that an oscillator keeps moving, and mixes the result through the
 * delay lines. ApplyParams turns the settings into numbers and Init then sizes the lines and
 * starts the oscillator from them, so it must follow. For each frame ProcessLeft comes first, as
 * ProcessRight reuses its delay.
 */
#include "audio/VDelay.h"

#include <cmath>

SERIAL_IMPLEMENT(CVDelay, CEffects, 1)

CVDelay::CVDelay() {
    m_params = m_p;
    m_paramCount = 0;
}

CVDelay::~CVDelay() { Free(); }

void CVDelay::ApplyParams() {
    SetMix(ParamLeadingDigits(m_p[0].m_value));
    if (!m_owner) return;
    const float bpm = GetBpm();
    m_delay = m_p[2].GetDelayMs(bpm);
    m_sweep = m_p[3].GetDelayMs(bpm);
    m_feedback = ParamLeadingDigits(m_p[4].m_value) * 0.01;
    m_lfoShape = ParamLeadingDigits(m_p[5].m_value);
    m_lfoFrequency = ParamToDouble(m_p[6].m_value) * 0.1;
    m_currentDelay = 0.0;
    m_sampleCounter = 0;
    m_updateInterval = 1;
}

int CVDelay::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (!BeginInit(bitsPerSample, channels)) return 0;
    // A delay that cannot be used (over a minute) leaves the effect off.
    if (m_delay < 0 || m_sweep < 0.0) return 0;
    // The lines must hold the longest delay the sweep reaches.
    const int maxDelay = static_cast<int>(m_sweep) + m_delay;
    const int perChannel = bytesPerSecond / channels;
    if (!m_left.Allocate(perChannel, maxDelay)) return 0;
    if (channels > 1 && !m_right.Allocate(perChannel, maxDelay)) return 0;
    m_updateInterval = m_lfoShape == CLfo::shapeRandom ? 400 : 10;
    m_currentDelay = 0.0;
    m_sampleCounter = 0;
    // The oscillator steps once in ten samples: 176400 bytes per second in stereo give 44100
    // samples per channel and 4410 steps.
    if (m_lfo.Setup(m_lfoFrequency, (perChannel / 2) * 0.1, m_lfoShape, 0.0, CLfo::unipolar) != 1) return 0;
    m_initialised = 1;
    return 1;
}

void CVDelay::Free() {
    m_initialised = 0;
    m_left.Free();
    m_right.Free();
}

void CVDelay::Clear() {
    m_left.Clear();
    m_right.Clear();
}

int CVDelay::ProcessLeft(int sample) {
    if (!IsActive()) return sample;
    // With delay 10, sweep 4 and an oscillator value of 0.5 this gives 12 ms.
    if (m_sampleCounter % m_updateInterval == 0) m_currentDelay = m_lfo.NextValue() * m_sweep + m_delay;
    ++m_sampleCounter;
    return m_left.Step(sample, m_currentDelay, m_wet.load(std::memory_order_relaxed), m_feedback);
}

int CVDelay::ProcessRight(int sample) {
    if (!IsActive()) return sample;
    return m_right.Step(sample, m_currentDelay, m_wet.load(std::memory_order_relaxed), m_feedback);
}
