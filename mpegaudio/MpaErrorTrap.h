// The error trap around frame decoding: the caller arms a trap (after setjmp on
// its jump buffer returned 0) before it lets a layer decoder run, and a layer
// decoder that meets side information it cannot use leaves the frame through
// MpaBitstreamError, which jumps back with 1. The armed trap is per thread, since
// a decoder instance decodes on one thread at a time.
#pragma once

#include <csetjmp>
#include <cstdint>

struct MpaDecoder;

struct MpaErrorTrap {
    std::jmp_buf jump;
    MpaErrorTrap* previous;
};

void MpaErrorTrapArm(MpaErrorTrap* trap);
void MpaErrorTrapDisarm(MpaErrorTrap* trap);

// Ends the frame: jumps to the armed trap. Without an armed trap it only records
// the error (MpaTakeBitstreamError) and returns, so the layer decoder must return
// right after calling it.
void MpaBitstreamError(MpaDecoder* decoder);
// 1 when a bitstream error was recorded without a trap since the last call.
int32_t MpaTakeBitstreamError();
