#pragma once
// The millisecond system time: a 32-bit count that wraps after about 49.7
// days, as the original platform's did; callers compare times by unsigned
// difference (Elapsed). Based on the steady clock, so it never jumps when the
// wall clock is set. Contract: any thread, including the audio path; never blocks.
#include <cstdint>

class SystemClock {
public:
    static uint32_t Milliseconds();
    // Milliseconds from 'since' to 'now', right across one wrap.
    static uint32_t Elapsed(uint32_t since, uint32_t now) { return now - since; }

    // Tests: make Milliseconds() read 'value' now (e.g. just before the wrap).
    static void StartAtForTesting(uint32_t value);
    static void ResetForTesting();
};
