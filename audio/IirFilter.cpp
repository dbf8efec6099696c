/*
 * Runs one recursive filter section a sample at a time. SetDesign copies the kind, input gain and
 * feedback coefficients out of a design, and Step then picks the recurrence for that kind, which
 * works on the two shared histories. Because the values are copied, a design altered later has no
 * effect until SetDesign is called again. Binding leaves the histories alone, so call ClearHistory
 * or a reset first when a new stream must not ring with the old one.
 */
#include "audio/IirFilter.h"

#include "audio/LevelHelpers.h"

#include "audio/FilterDesign.h"

#include <cmath>

void CIirFilter::Reset() {
    m_design = nullptr;
    ClearHistory();
    ClearCoefficients();
}

// Remembers the design but leaves the kind off, so Step passes samples through until SetDesign
// loads the coefficients.
void CIirFilter::ResetTo(CFilterDesign* design) {
    m_design = design;
    ClearHistory();
    ClearCoefficients();
}

void CIirFilter::ClearHistory() {
    for (int i = 0; i < 5; ++i) m_xv[i] = m_yv[i] = 0.0;
}

// Also returns the output gain to 1.0, so SetGainDb has to come after a reset; the input gain is
// kept.
void CIirFilter::ClearCoefficients() {
    m_kind = kindOff;
    for (double& c : m_c) c = 0.0;
    m_outputGain = 1.0;
}

void CIirFilter::SetGainDb(int tenths) { m_outputGain = DbToGain(tenths); }

// The tests run in order, so low pass wins over high pass and band pass when several flags are
// set. The resonator flag counts only together with band pass.
int CIirFilter::KindFromDesign() const {
    if (!m_design) return kindOff;
    const uint32_t f = m_design->m_flags;
    if (f & CFilterDesign::optLowPass) return kindLowPass;
    if (f & CFilterDesign::optHighPass) return kindHighPass;
    if (f & CFilterDesign::optBandPass) return (f & CFilterDesign::optResonator) ? kindResonator : kindBandPass4;
    return kindOff;
}

// A null design only unbinds: kind, gain and coefficients stay, and Step keeps filtering with
// them.
void CIirFilter::SetDesign(CFilterDesign* design) {
    m_design = design;
    if (!design) return;
    m_kind = KindFromDesign();
    m_inputGain = design->m_gain;
    for (int i = 0; i < 4; ++i) m_c[i] = design->m_y[i];
}

// Shifting comes before storing, so after it index 2 is the current sample and index 0 is two
// samples old. Only c0 and c1 are used.
double CIirFilter::StepLowPass(double sample) {
    m_xv[0] = m_xv[1]; m_xv[1] = m_xv[2];
    m_xv[2] = sample / m_inputGain;
    m_yv[0] = m_yv[1]; m_yv[1] = m_yv[2];
    m_yv[2] = m_xv[0] + m_xv[2] + 2.0 * m_xv[1] + m_c[0] * m_yv[0] + m_c[1] * m_yv[1];
    return m_yv[2];
}

double CIirFilter::StepHighPass(double sample) {
    m_xv[0] = m_xv[1]; m_xv[1] = m_xv[2];
    m_xv[2] = sample / m_inputGain;
    m_yv[0] = m_yv[1]; m_yv[1] = m_yv[2];
    m_yv[2] = m_xv[0] + m_xv[2] - 2.0 * m_xv[1] + m_c[0] * m_yv[0] + m_c[1] * m_yv[1];
    return m_yv[2];
}

// Four poles need all five history slots and all four coefficients.
double CIirFilter::StepBandPass4(double sample) {
    m_xv[0] = m_xv[1]; m_xv[1] = m_xv[2]; m_xv[2] = m_xv[3]; m_xv[3] = m_xv[4];
    m_xv[4] = sample / m_inputGain;
    m_yv[0] = m_yv[1]; m_yv[1] = m_yv[2]; m_yv[2] = m_yv[3]; m_yv[3] = m_yv[4];
    m_yv[4] = m_xv[0] + m_xv[4] - 2.0 * m_xv[2] + m_c[0] * m_yv[0] + m_c[1] * m_yv[1] + m_c[2] * m_yv[2] +
              m_c[3] * m_yv[3];
    return m_yv[4] * m_outputGain;
}

double CIirFilter::StepBandPass(double sample) {
    m_xv[0] = m_xv[1]; m_xv[1] = m_xv[2];
    m_xv[2] = sample / m_inputGain;
    m_yv[0] = m_yv[1]; m_yv[1] = m_yv[2];
    m_yv[2] = m_xv[2] - m_xv[0] + m_c[0] * m_yv[0] + m_c[1] * m_yv[1];
    return m_yv[2] * m_outputGain;
}

// Step never selects this one; a caller has to call it directly. The input weights 1, 4, 6, 4, 1
// are two cascaded 1, 2, 1 low-pass numerators.
double CIirFilter::StepLowPass4(double sample) {
    m_xv[0] = m_xv[1]; m_xv[1] = m_xv[2]; m_xv[2] = m_xv[3]; m_xv[3] = m_xv[4];
    m_xv[4] = sample / m_inputGain;
    m_yv[0] = m_yv[1]; m_yv[1] = m_yv[2]; m_yv[2] = m_yv[3]; m_yv[3] = m_yv[4];
    m_yv[4] = m_xv[0] + 4.0 * m_xv[1] + 6.0 * m_xv[2] + 4.0 * m_xv[3] + m_xv[4] + m_c[0] * m_yv[0] +
              m_c[1] * m_yv[1] + m_c[2] * m_yv[2] + m_c[3] * m_yv[3];
    return m_yv[4];
}

double CIirFilter::Step(double sample) {
    switch (m_kind) {
    case kindLowPass: return StepLowPass(sample);
    case kindHighPass: return StepHighPass(sample);
    case kindBandPass4: return StepBandPass4(sample);
    case kindResonator: return StepBandPass(sample);
    default: return sample;
    }
}
