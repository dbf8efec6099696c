/*
 * Hands out either the system time or a manual time, both chosen through file-level state shared
 * by all callers.
 */
#include "desk/controls/ControlClock.h"

#include "platform/win/SystemClock.h"

namespace {
bool g_manual = false;
std::uint32_t g_now = 0;
} // namespace

std::uint32_t CControlClock::Now()
{
    return g_manual ? g_now : SystemClock::Milliseconds();
}

void CControlClock::SetManualForTesting(std::uint32_t now)
{
    g_manual = true;
    g_now = now;
}

void CControlClock::AdvanceForTesting(std::uint32_t ms)
{
    // Shows in Now only while the manual time is in use.
    g_now += ms;
}

void CControlClock::UseSystemClock()
{
    g_manual = false;
}
