#include "audio/Phasing.h"

#include <cmath>

SERIAL_IMPLEMENT(CPhasing, CEffects, 1)

CPhasing::CPhasing() {
    m_typeId = typePhasing;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindSlider, 200, 4000, "Base freq", "1000");
    m_p[3].Define(CParam::kindSlider, 50, 2000, "Sweep freq", "200");
    m_p[4].Define(CParam::kindSlider, 0, 100, "Feedback (%)", "20");
    m_p[5].Define(CParam::kindLfoShape, 0, 0, "LFO", "1");
    m_p[6].Define(CParam::kindTenths, 0, 64, "Speed", "10");
    m_params = m_p;
    m_paramCount = 7;
}

CPhasing::~CPhasing() = default;

void CPhasing::ApplyParams() {
    // The wet gain alone: the dry gain and the mix text stay as they are.
    m_wet.store(ParamLeadingDigits(m_p[0].m_value) * 0.01, std::memory_order_relaxed);
    if (!m_owner) return;
    m_base = ParamLeadingDigits(m_p[2].m_value);
    m_top = m_base + ParamLeadingDigits(m_p[3].m_value);
    m_feedback = ParamLeadingDigits(m_p[4].m_value) * 0.01;
    m_lfoShape = ParamLeadingDigits(m_p[5].m_value);
    m_speed = ParamToDouble(m_p[6].m_value);
}

int CPhasing::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (!BeginInit(bitsPerSample, channels)) return 0;
    const double rate = FrameRate(bytesPerSecond, channels);
    // Without a rate the corners divide by zero, and the kept stage memories
    // would carry the result into every later Init.
    if (rate < 1.0) return 0;
    const double half = rate * 0.5;
    for (Channel* ch : {&m_left, &m_right}) {
        ch->sampleRate = rate;
        ch->lowest = m_base / half;
        ch->highest = m_top / half;
        ch->range = ch->highest - ch->lowest;
        ch->sampleCounter = 0;
        if (ch->lfo.Setup(m_speed, std::trunc(rate * 0.1), m_lfoShape, 0.0, CLfo::unipolar) != 1) return 0;
    }
    m_initialised = 1;
    return 1;
}

int CPhasing::Step(Channel& ch, int x) {
    if (!IsActive()) return x;
    // New coefficients every 10 samples: the sweep in hertz equals the speed.
    if (ch.sampleCounter % 10 == 0) {
        const double c = ch.lfo.NextValue() * ch.range + ch.lowest;
        const double a = (1.0 - c) / (1.0 + c);
        for (double& k : ch.coefficient) k = a;
    }
    ++ch.sampleCounter;
    double in = x + m_feedback * ch.lastOutput;
    for (int k = 0; k < kStages; ++k) {
        // First-order all-pass (z^-1 - a) / (1 - a z^-1).
        const double a = ch.coefficient[k];
        const double out = ch.state[k] - a * in;
        ch.state[k] = in + a * out;
        in = out;
    }
    ch.lastOutput = in;
    return ClampSample(x + m_wet.load(std::memory_order_relaxed) * ch.lastOutput);
}
