#include "audio/FXFilter.h"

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
}

CFXFilter::~CFXFilter() = default;
