#include "audio/FilterDesign.h"

#include "audio/FilterDesigner.h"

#include <cmath>
#include <memory>

CFilterDesign::CFilterDesign()
    : m_flags(0), m_order(0), m_freq1(0), m_freq2(0), m_q(0), m_ripple(0), m_xCount(0), m_poleCount(0),
      m_gain(0), m_x{}, m_y{} {}

void CFilterDesign::Set(uint32_t flags, int32_t order, double freq1, double freq2, double q, double ripple) {
    for (int i = 0; i < kMaxCoeffs; ++i) m_x[i] = m_y[i] = 0.0;
    m_flags = flags;
    m_order = order;
    m_freq1 = freq1;
    m_freq2 = freq2;
    m_q = q;
    m_ripple = ripple;
}

int CFilterDesign::Design() {
    // The working state is large; designs are rare, so it lives on the heap per call.
    auto designer = std::make_unique<CFilterDesigner>();
    if (!designer->DesignFilter(m_flags, m_order, m_freq1, m_freq2, m_ripple, m_q)) return 0;
    const int zeros = designer->ZeroCount();
    const int poles = designer->PoleCount();
    // The record holds five coefficients of each kind; larger designs are refused.
    if (zeros + 1 > kMaxCoeffs || poles > kMaxCoeffs) return 0;

    if (m_flags & optLowPass) m_gain = std::abs(designer->DcGain());
    if (m_flags & (optResonator | optBandPass)) m_gain = std::abs(designer->CentreGain());
    if (m_flags & optHighPass) m_gain = std::abs(designer->HfGain());
    m_xCount = zeros + 1;
    m_poleCount = poles;
    for (int i = 0; i < kMaxCoeffs; ++i) {
        m_x[i] = i <= zeros ? designer->XCoeff(i) : 0.0;
        m_y[i] = i < poles ? designer->YCoeff(i) : 0.0;
    }
    return 1;
}
