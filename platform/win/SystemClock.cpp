/*
 * Derives a wrapping 32-bit millisecond count from the steady clock plus one shared atomic offset,
 * which stays zero until a test moves it.
 */
#include "platform/win/SystemClock.h"

#include <atomic>
#include <chrono>

namespace {

std::atomic<uint32_t> g_offset{0};

uint32_t RawMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}

uint32_t SystemClock::Milliseconds()
{
    return RawMilliseconds() + g_offset.load(std::memory_order_relaxed);
}

void SystemClock::StartAtForTesting(uint32_t value)
{
    // The unsigned subtraction may wrap; adding the raw count back in Milliseconds undoes it.
    g_offset.store(value - RawMilliseconds(), std::memory_order_relaxed);
}

void SystemClock::ResetForTesting()
{
    g_offset.store(0, std::memory_order_relaxed);
}
