#include "audio/Modulation.h"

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
