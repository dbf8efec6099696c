/*
 * The target processor selects one of three constructor and destructor pairs: two save the
 * floating-point control register, set the flush bits and later write the saved value back, and
 * the third does nothing.
 */
#include "audio/DenormalGuard.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>

namespace {
constexpr unsigned kFlushToZero = 0x8000;      // MXCSR FTZ
constexpr unsigned kDenormalsAreZero = 0x0040; // MXCSR DAZ
} // namespace

CDenormalGuard::CDenormalGuard() : m_saved(_mm_getcsr())
{
    // The bits are added to the saved word, so the caller's rounding mode and exception masks stay
    // in force.
    _mm_setcsr(static_cast<unsigned>(m_saved) | kFlushToZero | kDenormalsAreZero);
}

CDenormalGuard::~CDenormalGuard()
{
    _mm_setcsr(static_cast<unsigned>(m_saved));
}

#elif defined(__aarch64__)

namespace {
constexpr uint64_t kFlushToZero = uint64_t(1) << 24; // FPCR.FZ
} // namespace

CDenormalGuard::CDenormalGuard()
{
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    m_saved = fpcr;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr | kFlushToZero));
}

CDenormalGuard::~CDenormalGuard()
{
    __asm__ __volatile__("msr fpcr, %0" : : "r"(m_saved));
}

#else

// No mode to switch: denormals are computed as they come.
CDenormalGuard::CDenormalGuard() = default;
CDenormalGuard::~CDenormalGuard() = default;

#endif
