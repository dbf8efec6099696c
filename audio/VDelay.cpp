#include "audio/VDelay.h"

SERIAL_IMPLEMENT(CVDelay, CEffects, 1)

CVDelay::CVDelay() {
    m_params = m_p;
    m_paramCount = 0;
}

CVDelay::~CVDelay() = default;
