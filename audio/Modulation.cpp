/*
 * Scales each sample by a gain that follows an oscillator. ApplyParams turns the parameter texts
 * into settings, Init builds the oscillator's table from them, and ProcessSample steps it. New
 * shape, frequency or polarity values are therefore heard only after another Init.
 */
#include "audio/Modulation.h"

#include <cmath>

SERIAL_IMPLEMENT(CModulation, CEffects, 1)

CModulation::CModulation() {
    m_typeId = typeModulation;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindLfoShape, 0, 0, "LFO base", "1");
    m_p[3].Define(CParam::kindSlider, 1, 4000, "Freq (hz)", "1000");
    m_p[4].Define(CParam::kindCheck, 0, 0, "Bipolar", "0");
    m_params = m_p;
    m_paramCount = 5;
}

CModulation::~CModulation() = default;

void CModulation::ApplyParams() {
    SetMix(ParamLeadingDigits(m_p[0].m_value));
    // Without an owner only the mix is taken over; the oscillator settings keep their values.
    if (!m_owner) return;
    m_lfoShape = ParamLeadingDigits(m_p[2].m_value);
    m_frequency = ParamLeadingDigits(m_p[3].m_value);
    m_polarity = ParamLeadingDigits(m_p[4].m_value) == 1 ? CLfo::bipolar : CLfo::unipolar;
}

int CModulation::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (!BeginInit(bitsPerSample, channels)) return 0;
    const int rate = FrameRate(bytesPerSecond, channels);
    // The effect is marked initialised only once the table is ready.
    if (m_lfo.Setup(m_frequency, rate, m_lfoShape, 0.0, m_polarity) != 1) return 0;
    m_initialised = 1;
    return 1;
}

void CModulation::Free() {
    m_initialised = 0;
    m_lfo.Free();
}

int CModulation::ProcessSample(int x) {
    if (!IsActive()) return x;
    const double v = m_lfo.NextValue();
    // With x = 1000, wet 0.5 and v = 1 the result is 1500. The wet level is read for each sample,
    // so a change acts at once.
    return ClampSample(x + std::trunc(v * m_wet.load(std::memory_order_relaxed) * x));
}
