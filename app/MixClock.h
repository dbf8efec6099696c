#pragma once
#include <cstdint>

// The time source of the mix clock: the 32-bit millisecond system time, which
// wraps after about 49.7 days (the document only ever subtracts two readings,
// so the wrap does no harm). Tests put a clock of their own in its place.
// User-interface thread only.
class CMixClock {
public:
    virtual ~CMixClock() = default;
    virtual std::uint32_t Milliseconds() const;

    // The system time; never deleted.
    static CMixClock& System();
};
