#pragma once
#include "audio/VDelay.h"

// The chorus: a longer swept delay (15..35 ms) without feedback.
class CChorus : public CVDelay {
    SERIAL_DECLARE(CChorus)
public:
    CChorus();
};
