#pragma once
#include "audio/Effects.h"

// Reverberation: per channel four feedback combs in parallel, then an all-pass,
// a one-pole damping low pass and a second all-pass, mixed with the direct sound.
class CReverb : public CEffects {
    SERIAL_DECLARE(CReverb)
public:
    CReverb();
    ~CReverb() override;
    CReverb(const CReverb&) = delete;
    CReverb& operator=(const CReverb&) = delete;

private:
    CParam m_p[3];
};
