// The decoder's hot inner routines, each in a portable form, in a form for SSE2 (which every
// x86-64 CPU has) and in a form for CPUs with AVX2 and FMA. All forms do the same arithmetic in
// the same order, so they give bit-identical results and the choice changes only the speed. The
// fastest table the CPU runs is picked on first use.
#pragma once

#include <cstdint>

struct MpaLayer3Channel;

struct MpaKernels {
    // Matrixing of eight slots at once: slots holds 8 x 32 subband samples (slot after slot),
    // gains 32 subband gains or null; out[s * 32 + m] receives X[m] of slot s, as MpaDct32 gives it.
    void (*dct32x8)(const float* slots, const float* gains, float* out);
    // One slot from its X[0..31]: the newest V vector into the history (16 x 64 doubles, the
    // newest at ring), then 32 sums of 16 products of the window with the V vectors, rounded
    // to nearest (ties to even) and clipped to 16 bits.
    void (*window)(const float* x, double* history, int32_t ring, int16_t* pcm);
    // Layer III alias reduction and hybrid synthesis (MpaLayer3Imdct.h).
    void (*antialias)(float* spectrum, int boundaries);
    void (*hybrid)(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands);
    const char* name;
};

// Runs on any CPU.
const MpaKernels* MpaKernelsPortable();
// The SSE2 forms, on any x86-64 CPU; null elsewhere.
const MpaKernels* MpaKernelsSse2();
// The AVX2 and FMA forms, or null when the CPU lacks them.
const MpaKernels* MpaKernelsAvx2();
// The table in use: the fastest the CPU runs unless MpaKernelsSelect chose another.
const MpaKernels* MpaKernelsActive();
// For tests: makes every decoder of the process use kernels (null: the fastest again). Not to be
// called while anything decodes.
void MpaKernelsSelect(const MpaKernels* kernels);
