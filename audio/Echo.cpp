#include "audio/Echo.h"

SERIAL_IMPLEMENT(CEcho, CEffects, 1)

CEcho::CEcho() {
    m_typeId = typeEcho;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindSlider, 50, 2000, "Delay (ms)", "400");
    m_p[3].Define(CParam::kindSlider, 1, 60, "Db att", "6");
    m_params = m_p;
    m_paramCount = 4;
}

CEcho::~CEcho() = default;
