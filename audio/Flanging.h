#pragma once
#include "audio/VDelay.h"

// The flanger: a short swept delay (1..15 ms plus up to 15 ms of sweep) with feedback.
class CFlanging : public CVDelay {
    SERIAL_DECLARE(CFlanging)
public:
    CFlanging();
};
