#include "mpegaudio/MpaKernels.h"

#include "mpegaudio/MpaLayer3Imdct.h"
#include "mpegaudio/MpaSynthesis.h"

#include <atomic>

namespace {

const MpaKernels* Fastest()
{
    static const MpaKernels* const fastest = MpaKernelsAvx2()   ? MpaKernelsAvx2()
                                             : MpaKernelsSse2() ? MpaKernelsSse2()
                                                                : MpaKernelsPortable();
    return fastest;
}

std::atomic<const MpaKernels*> g_chosen{nullptr};

} // namespace

const MpaKernels* MpaKernelsPortable()
{
    static const MpaKernels kernels = {MpaDct32x8Portable, MpaWindowPortable, MpaLayer3AntialiasPortable,
                                       MpaLayer3HybridPortable, "portable"};
    return &kernels;
}

const MpaKernels* MpaKernelsSse2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    // The portable alias reduction and hybrid stage of layer III already compile to SSE2 code here.
    static const MpaKernels kernels = {MpaDct32x8Sse2, MpaWindowSse2, MpaLayer3AntialiasPortable,
                                       MpaLayer3HybridPortable, "sse2"};
    return &kernels;
#else
    return nullptr;
#endif
}

const MpaKernels* MpaKernelsAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        static const MpaKernels kernels = {MpaDct32x8Avx2, MpaWindowAvx2, MpaLayer3AntialiasAvx2,
                                           MpaLayer3HybridAvx2, "avx2"};
        return &kernels;
    }
#endif
    return nullptr;
}

const MpaKernels* MpaKernelsActive()
{
    const MpaKernels* chosen = g_chosen.load(std::memory_order_relaxed);
    return chosen ? chosen : Fastest();
}

void MpaKernelsSelect(const MpaKernels* kernels)
{
    g_chosen.store(kernels, std::memory_order_relaxed);
}
