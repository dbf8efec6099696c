#include "audio/FXFilter.h"

#include <cmath>

SERIAL_IMPLEMENT(CFXFilter, CEffects, 1)

CFXFilter::CFXFilter() {
    m_typeId = typeFilter;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindSlider, 100, 10000, "Base freq (hz)", "1000");
    m_p[3].Define(CParam::kindSlider, 100, 9000, "Sweep freq (hz)", "2000");
    m_p[4].Define(CParam::kindFilterType, 0, 0, "Type filter", "1");
    m_p[5].Define(CParam::kindLfoShape, 0, 0, "LFO", "1");
    m_p[6].Define(CParam::kindHundredths, 0, 64, "Speed", "10");
    m_params = m_p;
    m_paramCount = 7;
    for (CFirFilter* f : {&m_leftFilter, &m_rightFilter}) f->m_sampleRate = 44100.0;
}

CFXFilter::~CFXFilter() = default;

void CFXFilter::ApplyParams() {
    // Set directly: until the mix is moved, the mix percent scales the filtered
    // sound by 0.015 rather than SetMix's 0.01.
    m_wet.store(ParamLeadingDigits(m_p[0].m_value) * 0.015, std::memory_order_relaxed);
    if (!m_owner) return;
    m_base = ParamLeadingDigits(m_p[2].m_value);
    m_sweep = ParamLeadingDigits(m_p[3].m_value);
    m_filterType = ParamLeadingDigits(m_p[4].m_value);
    m_lfoShape = ParamLeadingDigits(m_p[5].m_value);
    m_lfoFrequency = ParamToDouble(m_p[6].m_value) * 0.1;
}

int CFXFilter::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (!BeginInit(bitsPerSample, channels)) return 0;
    m_sampleRate = FrameRate(bytesPerSecond, channels);
    if (m_lfo.Setup(m_lfoFrequency, m_sampleRate * 0.01, m_lfoShape, 0.0, CLfo::unipolar) != 1) return 0;
    for (CFirFilter* f : {&m_leftFilter, &m_rightFilter}) {
        f->m_tapCount = kTaps;
        f->m_sampleRate = m_sampleRate;
    }
    // The fixed corner; the oscillator moves the other one.
    switch (m_filterType) {
    case lowPass: m_leftFilter.m_lowFreq = 0.0; break;
    case highPass: m_leftFilter.m_highFreq = 1.0; break;
    case bandPass: m_leftFilter.m_lowFreq = 2.0 * m_base / m_sampleRate; break;
    case bandStop: m_leftFilter.m_highFreq = 2.0 * m_base / m_sampleRate; break;
    default: break;
    }
    if (!m_leftFilter.Create()) return 0;
    // Only a stream that was stereo last time re-creates the right filter; it
    // keeps its arrays otherwise and takes the left taps at every redesign.
    if (m_previousChannels == 2 && !m_rightFilter.Create()) return 0;
    m_sampleCounter = 0;
    m_updateInterval = 100;
    m_previousChannels = channels;
    m_initialised = 1;
    return 1;
}

int CFXFilter::ProcessLeft(int sample) {
    if (!IsActive()) return sample;
    if (m_sampleCounter % m_updateInterval == 0) {
        const double f = m_base + m_lfo.NextValue() * m_sweep;
        const double corner = 2.0 * f / m_sampleRate;
        bool known = true;
        switch (m_filterType) {
        case lowPass:
        case bandPass: m_leftFilter.m_highFreq = corner; break;
        case highPass:
        case bandStop: m_leftFilter.m_lowFreq = corner; break;
        default: known = false; break;
        }
        // A refused band design (the corner at the base) keeps the taps in use;
        // an unknown type keeps the silent taps of a new filter.
        if (known) m_leftFilter.Design();
        m_rightFilter.CopyTaps(m_leftFilter.m_taps);
    }
    ++m_sampleCounter;
    return ClampSample(m_leftFilter.Step(sample) * m_wet.load(std::memory_order_relaxed));
}

int CFXFilter::ProcessRight(int sample) {
    if (!IsActive()) return sample;
    return ClampSample(m_rightFilter.Step(sample) * m_wet.load(std::memory_order_relaxed));
}
