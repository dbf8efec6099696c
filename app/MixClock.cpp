/*
 * Reads the system clock through one shared object, built on first use.
 */
#include "app/MixClock.h"

#include "platform/win/SystemClock.h"

std::uint32_t CMixClock::Milliseconds() const
{
    return SystemClock::Milliseconds();
}

CMixClock& CMixClock::System()
{
    static CMixClock clock;
    return clock;
}
