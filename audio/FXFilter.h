#pragma once
#include "audio/Effects.h"

// Swept filter: a 25-tap windowed-sinc filter whose moving corner an oscillator
// sweeps. Only the filtered sound is output, so the mix works as its level.
class CFXFilter : public CEffects {
    SERIAL_DECLARE(CFXFilter)
public:
    CFXFilter();
    ~CFXFilter() override;
    CFXFilter(const CFXFilter&) = delete;
    CFXFilter& operator=(const CFXFilter&) = delete;

private:
    CParam m_p[7];
};
