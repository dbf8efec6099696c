#include "audio/Reverb.h"

SERIAL_IMPLEMENT(CReverb, CEffects, 1)

CReverb::CReverb() {
    m_typeId = typeReverb;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "40");
    m_p[2].Define(CParam::kindSlider, 50, 2500, "Decay (ms)", "700");
    m_params = m_p;
    m_paramCount = 3;
}

CReverb::~CReverb() = default;
