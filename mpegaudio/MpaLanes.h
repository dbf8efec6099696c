// Vectors of the compiler's vector extension for the decoder's batch routines: each lane runs
// the same float arithmetic a scalar routine does, so a batch gives the scalar results bit for
// bit. Compiled once for any x86-64 and once more for AVX2 inside the AVX2 kernels.
#pragma once

#include <cstdint>

typedef float MpaLanes8 __attribute__((vector_size(32)));
typedef float MpaLanes4 __attribute__((vector_size(16)));
typedef double MpaDoubles4 __attribute__((vector_size(32)));
typedef int32_t MpaMask8 __attribute__((vector_size(32)));

// Unaligned loads and stores of lanes from and to float arrays. Always inlined, so the vector
// values never cross a call whatever the target (the library builds without -Wpsabi for this).
typedef float MpaLanes8Unaligned __attribute__((vector_size(32), aligned(4), may_alias));
typedef float MpaLanes4Unaligned __attribute__((vector_size(16), aligned(4), may_alias));

inline __attribute__((always_inline)) MpaLanes8 MpaLoad8(const float* p)
{
    return *reinterpret_cast<const MpaLanes8Unaligned*>(p);
}

inline __attribute__((always_inline)) void MpaStore8(float* p, MpaLanes8 v)
{
    *reinterpret_cast<MpaLanes8Unaligned*>(p) = v;
}

inline __attribute__((always_inline)) MpaLanes4 MpaLoad4(const float* p)
{
    return *reinterpret_cast<const MpaLanes4Unaligned*>(p);
}

inline __attribute__((always_inline)) void MpaStore4(float* p, MpaLanes4 v)
{
    *reinterpret_cast<MpaLanes4Unaligned*>(p) = v;
}

// Rows become columns: r[i][j] goes to r[j][i].
inline __attribute__((always_inline)) void MpaTranspose8x8(MpaLanes8* r)
{
    // __builtin_shufflevector takes its lane numbers as constants; GCC and clang both have it.
    MpaLanes8 t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
        t[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
    }
    MpaLanes8 u[8];
    for (int i = 0; i < 8; i += 4) {
        u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int i = 0; i < 4; ++i) {
        r[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        r[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// The same for code written once for both widths.
template <typename T> inline __attribute__((always_inline)) T MpaLoadLanes(const float* p)
{
    if constexpr (sizeof(T) == sizeof(MpaLanes8))
        return MpaLoad8(p);
    else
        return MpaLoad4(p);
}

inline __attribute__((always_inline)) void MpaStoreLanes(float* p, MpaLanes8 v) { MpaStore8(p, v); }
inline __attribute__((always_inline)) void MpaStoreLanes(float* p, MpaLanes4 v) { MpaStore4(p, v); }

inline __attribute__((always_inline)) void MpaTranspose4x4(MpaLanes4* r)
{
    const MpaLanes4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const MpaLanes4 t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const MpaLanes4 t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const MpaLanes4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// An 8 x 8 block of floats turned over: dst[j * dstStride + i] = src[i * srcStride + j]. Wide
// works in eight-lane registers (for AVX2); otherwise in 4 x 4 quarters, which SSE2 shuffles
// natively.
template <bool Wide>
inline __attribute__((always_inline)) void MpaTransposeBlock(const float* src, int srcStride, float* dst, int dstStride)
{
    if constexpr (Wide) {
        MpaLanes8 r[8];
        for (int i = 0; i < 8; ++i)
            r[i] = MpaLoad8(src + i * srcStride);
        MpaTranspose8x8(r);
        for (int i = 0; i < 8; ++i)
            MpaStore8(dst + i * dstStride, r[i]);
    } else {
        for (int bi = 0; bi < 8; bi += 4)
            for (int bj = 0; bj < 8; bj += 4) {
                MpaLanes4 r[4];
                for (int i = 0; i < 4; ++i)
                    r[i] = MpaLoad4(src + (bi + i) * srcStride + bj);
                MpaTranspose4x4(r);
                for (int i = 0; i < 4; ++i)
                    MpaStore4(dst + (bj + i) * dstStride + bi, r[i]);
            }
    }
}
