#include "audio/Phasing.h"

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
