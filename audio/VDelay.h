#pragma once
#include "audio/Effects.h"

// A delay line per channel whose length an oscillator sweeps: the engine of the
// flanger and the chorus, which differ only in their parameter sets.
class CVDelay : public CEffects {
    SERIAL_DECLARE(CVDelay)
public:
    CVDelay();
    ~CVDelay() override;
    CVDelay(const CVDelay&) = delete;
    CVDelay& operator=(const CVDelay&) = delete;

protected:
    // Room for twelve; the subclasses use eight.
    CParam m_p[12];
};
