#pragma once

#include <cstdint>

// Polyphase synthesis filterbank of one channel, with the subband equaliser in front of it.
// Each slot of 32 subband samples (full scale 1.0) becomes 32 PCM samples, or 16 or 8 at a
// reduced output rate, rounded to nearest (ties to even), clipped to 16 bits and written at the
// output pointer, which advances by the stride after each sample.
struct MpaSynthesis {
    double* history;    // the last 16 V vectors, 64 values each, the newest at ringIndex
    float* input;       // the slot's 32 subband samples for MpaSynthesizeSlot; scaled in place by the gains
    float* gains;       // 32 subband gains, or null when the equaliser is off
    int32_t reduction;  // 0 full rate, 1 every second sample, 2 every fourth sample
    int32_t ringIndex;  // where the newest V vector sits, 0 to 15
    int16_t* output;    // where the next sample goes; null writes nothing
    int32_t stride;     // 1 for one output channel, 2 for interleaved stereo
};

// A fresh, reset state without gains; null when an allocation fails.
MpaSynthesis* MpaSynthesisCreate();
// Frees the state with its history and its gains.
void MpaSynthesisFree(MpaSynthesis* synthesis);
// Clears the history: the next 15 slots are shaped by silence.
void MpaSynthesisReset(MpaSynthesis* synthesis);
// Consumes the 32 samples at input and writes 32 >> reduction samples at output.
void MpaSynthesizeSlot(MpaSynthesis* synthesis);
// Consumes count slots of 32 samples each (slot after slot, left as they are) and writes
// count * (32 >> reduction) samples at output; the same samples as count single slots.
void MpaSynthesizeSlots(MpaSynthesis* synthesis, const float* slots, int32_t count);

// The 32-point matrixing: X[m] = sum over k of in[k] cos((2k + 1) m pi / 64), m = 0..31.
void MpaDct32(const float* in, float* out);
void MpaApplyGains(float* samples, const float* gains);

// The forms of the kernels (MpaKernels.h).
void MpaDct32x8Portable(const float* slots, const float* gains, float* out);
void MpaWindowPortable(const float* x, double* history, int32_t ring, int16_t* pcm);
#if defined(__x86_64__) && defined(__GNUC__)
void MpaDct32x8Sse2(const float* slots, const float* gains, float* out);
void MpaWindowSse2(const float* x, double* history, int32_t ring, int16_t* pcm);
void MpaDct32x8Avx2(const float* slots, const float* gains, float* out);
void MpaWindowAvx2(const float* x, double* history, int32_t ring, int16_t* pcm);
#endif

// Equaliser byte v gives 1 + v/32 for v >= 0 and 1 / (1 - v/32) below: -32 halves, +32 doubles.
float MpaEqualizerGain(int8_t value);
// Back from a gain to its byte, truncated toward zero.
int8_t MpaEqualizerByte(float gain);
// Sets the 32 gains of the state from 32 equaliser bytes (allocated on first use: -100 when that
// fails), or frees them when bytes is null.
int32_t MpaSynthesisSetGains(MpaSynthesis* synthesis, const int8_t* bytes);
// The 32 bytes of the state's gains; zeros when the equaliser is off.
void MpaSynthesisGetGains(const MpaSynthesis* synthesis, int8_t* bytes);
