/*
 * Keeps a per-thread stack of armed traps, linked through their previous fields, so that an error
 * unwinds to the innermost one.
 */
#include "mpegaudio/MpaErrorTrap.h"

namespace {
thread_local MpaErrorTrap* armedTrap = nullptr;
thread_local int32_t unhandledError = 0;
}  // namespace

void MpaErrorTrapArm(MpaErrorTrap* trap)
{
    trap->previous = armedTrap;
    armedTrap = trap;
}

void MpaErrorTrapDisarm(MpaErrorTrap* trap)
{
    if (armedTrap == trap)
        armedTrap = trap->previous;
}

void MpaBitstreamError(MpaDecoder* /*decoder*/)
{
    MpaErrorTrap* trap = armedTrap;
    if (!trap) {
        unhandledError = 1;
        return;
    }
    // Unlinked first, because longjmp does not return and a later error must reach the outer trap.
    armedTrap = trap->previous;
    std::longjmp(trap->jump, 1);
}

int32_t MpaTakeBitstreamError()
{
    const int32_t e = unhandledError;
    unhandledError = 0;
    return e;
}
