#pragma once
// The one millisecond clock every timing rule of the skinned controls reads:
// drag throttles, tempo taps, repeat and step buttons, blinking, jog samples
// and the needle's fall-back. It is the system's millisecond time unless a test
// sets a manual time. UI thread only.
#include <cstdint>

class CControlClock {
public:
    static std::uint32_t Now();

    // Tests: the clock stands at a time of their own and moves only when told.
    static void SetManualForTesting(std::uint32_t now);
    static void AdvanceForTesting(std::uint32_t ms);
    static void UseSystemClock();
};
