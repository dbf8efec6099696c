#pragma once
#include "audio/Effects.h"

#include <cstdint>

// Feedback echo on one ring of interleaved 16-bit samples, so every channel is
// delayed by the same time. The direct sound always passes at full level; the
// mix only sets the level of the repeats.
class CEcho : public CEffects {
    SERIAL_DECLARE(CEcho)
public:
    CEcho();
    ~CEcho() override;
    CEcho(const CEcho&) = delete;
    CEcho& operator=(const CEcho&) = delete;

private:
    CParam m_p[4];
};
