#pragma once
#include "audio/Effects.h"

// Amplitude modulation by an oscillator: the gain moves between 1 and 1 + wet
// (or 1 - wet and 1 + wet when bipolar).
class CModulation : public CEffects {
    SERIAL_DECLARE(CModulation)
public:
    CModulation();
    ~CModulation() override;
    CModulation(const CModulation&) = delete;
    CModulation& operator=(const CModulation&) = delete;

private:
    CParam m_p[5];
};
