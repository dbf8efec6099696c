#pragma once
#include "audio/Effects.h"

// Six-stage all-pass phaser with feedback, one chain and one oscillator per channel.
class CPhasing : public CEffects {
    SERIAL_DECLARE(CPhasing)
public:
    CPhasing();
    ~CPhasing() override;
    CPhasing(const CPhasing&) = delete;
    CPhasing& operator=(const CPhasing&) = delete;

private:
    CParam m_p[7];
};
