#include "mpegaudio/MpaKernels.h"

#include "mpegaudio/MpaSynthesis.h"

const MpaKernels* MpaKernelsPortable()
{
    static const MpaKernels kernels = {MpaDct32x8Portable, MpaWindowPortable, "portable"};
    return &kernels;
}

const MpaKernels* MpaKernelsAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        static const MpaKernels kernels = {MpaDct32x8Avx2, MpaWindowAvx2, "avx2"};
        return &kernels;
    }
#endif
    return nullptr;
}

const MpaKernels* MpaKernelsBest()
{
    static const MpaKernels* const best = MpaKernelsAvx2() ? MpaKernelsAvx2() : MpaKernelsPortable();
    return best;
}
