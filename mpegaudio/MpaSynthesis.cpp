#include "mpegaudio/MpaSynthesis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "mpegaudio/MpaKernels.h"
#include "mpegaudio/MpaLanes.h"
#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesisWindow.h"

namespace {

constexpr int32_t kHistoryDoubles = 16 * 64;

// Eight slots side by side: the matrixing of a batch runs the scalar arithmetic in every lane.
typedef MpaLanes8 Lanes8;

// The window scaled so that subband samples of full scale 1.0 give 16-bit full scale, rounded to
// floats and held as doubles: the product of one with a float sample is then exact in a double,
// so a fused multiply-add gives the same sum as a multiply and an add.
struct ScaledWindow {
    alignas(32) double w[16][32];
};

constexpr ScaledWindow MakeScaledWindow()
{
    ScaledWindow s{};
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 32; ++j)
            s.w[i][j] = static_cast<double>(static_cast<float>(kMpaSynthesisWindow[i][j] * 32768.0));
    return s;
}

constexpr ScaledWindow kWindow = MakeScaledWindow();

// Butterfly factors 1 / (2 cos((2k + 1) pi / 2N)) of each stage of the fast DCT.
struct DctFactors {
    float n32[16];
    float n16[8];
    float n8[4];
    float n4[2];
    float n2[1];
};

DctFactors MakeDctFactors()
{
    DctFactors f{};
    const double pi = 3.14159265358979323846;
    float* stages[5] = {f.n32, f.n16, f.n8, f.n4, f.n2};
    for (int s = 0, n = 32; s < 5; ++s, n /= 2)
        for (int k = 0; k < n / 2; ++k)
            stages[s][k] = static_cast<float>(1.0 / (2.0 * std::cos((2 * k + 1) * pi / (2.0 * n))));
    return f;
}

const DctFactors kDct = MakeDctFactors();

template <int N> inline const float* FactorsFor()
{
    if constexpr (N == 32)
        return kDct.n32;
    else if constexpr (N == 16)
        return kDct.n16;
    else if constexpr (N == 8)
        return kDct.n8;
    else if constexpr (N == 4)
        return kDct.n4;
    else
        return kDct.n2;
}

// Lee's factorisation: an N-point DCT-II from two N/2-point ones, on the sums and on the scaled
// differences of mirrored inputs; odd outputs are sums of neighbouring outputs of the second.
// T is a float or eight lanes of them.
template <typename T, int N> inline __attribute__((always_inline)) void Dct(const T* in, T* out)
{
    if constexpr (N == 1) {
        out[0] = in[0];
    } else {
        constexpr int H = N / 2;
        const float* c = FactorsFor<N>();
        T g[H];
        T h[H];
        for (int k = 0; k < H; ++k) {
            g[k] = in[k] + in[N - 1 - k];
            h[k] = (in[k] - in[N - 1 - k]) * c[k];
        }
        T G[H];
        T Hs[H];
        Dct<T, H>(g, G);
        Dct<T, H>(h, Hs);
        for (int m = 0; m < H; ++m) {
            out[2 * m] = G[m];
            out[2 * m + 1] = m + 1 < H ? Hs[m] + Hs[m + 1] : Hs[m];
        }
    }
}

template <bool Wide>
inline __attribute__((always_inline)) void Dct32x8(const float* slots, const float* gains, float* out)
{
    // Slot-major in, subband-major lanes for the matrixing, slot-major out: in blocks of 8 x 8.
    alignas(32) float lanes[32 * 8];
    for (int b = 0; b < 4; ++b)
        MpaTransposeBlock<Wide>(slots + 8 * b, 32, lanes + 64 * b, 8);
    Lanes8 in[32];
    for (int k = 0; k < 32; ++k)
        in[k] = MpaLoad8(lanes + 8 * k);
    if (gains)
        for (int k = 0; k < 32; ++k)
            in[k] *= gains[k];
    Lanes8 x[32];
    Dct<Lanes8, 32>(in, x);
    for (int k = 0; k < 32; ++k)
        MpaStore8(lanes + 8 * k, x[k]);
    for (int b = 0; b < 4; ++b)
        MpaTransposeBlock<Wide>(lanes + 64 * b, 8, out + 8 * b, 32);
}

// Takes X of one slot into the history as the newest V vector and windows the slot. The
// standard's V[i] = sum of S[k] cos((16 + i)(2k + 1) pi / 64) takes its values from X = DCT(S):
// V[i] = X[16 + i] (i < 16), 0 (i = 16), -X[48 - i] (17..48), -X[i - 48] (49..63).
inline __attribute__((always_inline)) void NewestV(const float* x, double* history, int32_t ring)
{
    float v[64];
    for (int i = 0; i < 16; ++i)
        v[i] = x[16 + i];
    v[16] = 0.0f;
    for (int i = 17; i <= 48; ++i)
        v[i] = -x[48 - i];
    for (int i = 49; i < 64; ++i)
        v[i] = -x[i - 48];
    double* to = history + ring * 64;
    for (int i = 0; i < 64; ++i)
        to[i] = v[i];
}

// Round half to even for |x| < 2^51 without a library call.
inline double RoundEven(double x)
{
    const double magic = 6755399441055744.0; // 1.5 * 2^52
    return (x + magic) - magic;
}


// Writes the slot's samples at the output and moves the ring on.
inline void Store(MpaSynthesis* s, const int16_t* pcm)
{
    s->ringIndex = (s->ringIndex + 15) & 15;
    int16_t* out = s->output;
    if (!out)
        return;
    const int step = 1 << (s->reduction < 0 ? 0 : s->reduction > 2 ? 2 : s->reduction);
    const int32_t stride = s->stride;
    if (step == 1 && stride == 2) {
        for (int j = 0; j < 32; ++j)
            out[2 * j] = pcm[j];
        s->output = out + 64;
        return;
    }
    for (int j = 0; j < 32; j += step) {
        *out = pcm[j];
        out += stride;
    }
    s->output = out;
}

} // namespace

void MpaDct32(const float* in, float* out) { Dct<float, 32>(in, out); }

void MpaDct32x8Portable(const float* slots, const float* gains, float* out) { Dct32x8<false>(slots, gains, out); }

// Tap t reads the V vector t slots old: its first half for even t, its second half for odd t.
void MpaWindowPortable(const float* x, double* history, int32_t ring, int16_t* pcm)
{
    NewestV(x, history, ring);
    double sum[32] = {};
    for (int t = 0; t < 16; ++t) {
        const double* v = history + ((ring + t) & 15) * 64 + (t & 1) * 32;
        const double* w = kWindow.w[t];
        for (int j = 0; j < 32; ++j)
            sum[j] += w[j] * v[j];
    }
    // Clipped to 16 bits first, then rounded to nearest (ties to even), in a form the compiler
    // vectorises.
    for (int j = 0; j < 32; ++j) {
        const double clipped = sum[j] < -32768.0 ? -32768.0 : (sum[j] > 32767.0 ? 32767.0 : sum[j]);
        pcm[j] = static_cast<int16_t>(static_cast<int32_t>(RoundEven(clipped)));
    }
}

#if defined(__x86_64__) && defined(__GNUC__)

// SSE2 is part of every x86-64 CPU, so these need no target of their own.

void MpaDct32x8Sse2(const float* slots, const float* gains, float* out)
{
    // Two halves of four slots in four-lane registers: half the live values of eight lanes, which
    // sixteen registers hold with far fewer spills.
    for (int half = 0; half < 2; ++half) {
        const float* in = slots + half * 4 * 32;
        alignas(16) float lanes[32 * 4];
        for (int b = 0; b < 8; ++b) {
            MpaLanes4 r[4];
            for (int i = 0; i < 4; ++i)
                r[i] = MpaLoad4(in + i * 32 + 4 * b);
            MpaTranspose4x4(r);
            for (int i = 0; i < 4; ++i)
                MpaStore4(lanes + 4 * (4 * b + i), r[i]);
        }
        MpaLanes4 v[32];
        for (int k = 0; k < 32; ++k)
            v[k] = MpaLoad4(lanes + 4 * k);
        if (gains)
            for (int k = 0; k < 32; ++k)
                v[k] *= gains[k];
        MpaLanes4 x[32];
        Dct<MpaLanes4, 32>(v, x);
        float* to = out + half * 4 * 32;
        for (int b = 0; b < 8; ++b) {
            MpaLanes4 r[4] = {x[4 * b], x[4 * b + 1], x[4 * b + 2], x[4 * b + 3]};
            MpaTranspose4x4(r);
            for (int i = 0; i < 4; ++i)
                MpaStore4(to + i * 32 + 4 * b, r[i]);
        }
    }
}

void MpaWindowSse2(const float* x, double* history, int32_t ring, int16_t* pcm)
{
    NewestV(x, history, ring);
    const __m128d high = _mm_set1_pd(32767.0);
    const __m128d low = _mm_set1_pd(-32768.0);
    // Sixteen sums at a time, so that they stay in registers through the sixteen taps. Each
    // product of a float window value and a float sample is exact in a double: a multiply and an
    // add give what the fused form gives.
    for (int j0 = 0; j0 < 32; j0 += 16) {
        __m128d sum[8];
        for (__m128d& s : sum)
            s = _mm_setzero_pd();
#pragma GCC unroll 16
        for (int t = 0; t < 16; ++t) {
            const double* v = history + ((ring + t) & 15) * 64 + (t & 1) * 32 + j0;
            const double* w = kWindow.w[t] + j0;
            for (int i = 0; i < 8; ++i)
                sum[i] = _mm_add_pd(sum[i], _mm_mul_pd(_mm_load_pd(w + 2 * i), _mm_loadu_pd(v + 2 * i)));
        }
        // Clipped first, then rounded by the conversion (to nearest, ties to even).
        for (int i = 0; i < 8; i += 4) {
            __m128i q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = _mm_cvtpd_epi32(_mm_max_pd(_mm_min_pd(sum[i + k], high), low));
            const __m128i a = _mm_unpacklo_epi64(q[0], q[1]);
            const __m128i b = _mm_unpacklo_epi64(q[2], q[3]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + j0 + 2 * i), _mm_packs_epi32(a, b));
        }
    }
}

__attribute__((target("avx2,fma"))) void MpaDct32x8Avx2(const float* slots, const float* gains, float* out)
{
    Dct32x8<true>(slots, gains, out);
}

__attribute__((target("avx2,fma"))) void MpaWindowAvx2(const float* x, double* history, int32_t ring, int16_t* pcm)
{
    NewestV(x, history, ring);
    __m256d sum[8];
    for (__m256d& s : sum)
        s = _mm256_setzero_pd();
#pragma GCC unroll 16
    for (int t = 0; t < 16; ++t) {
        const double* v = history + ((ring + t) & 15) * 64 + (t & 1) * 32;
        const double* w = kWindow.w[t];
        for (int i = 0; i < 8; ++i)
            sum[i] = _mm256_fmadd_pd(_mm256_load_pd(w + 4 * i), _mm256_loadu_pd(v + 4 * i), sum[i]);
    }
    // Clipped first, then rounded by the conversion (to nearest, ties to even).
    const __m256d high = _mm256_set1_pd(32767.0);
    const __m256d low = _mm256_set1_pd(-32768.0);
    for (int i = 0; i < 8; i += 2) {
        const __m128i a = _mm256_cvtpd_epi32(_mm256_max_pd(_mm256_min_pd(sum[i], high), low));
        const __m128i b = _mm256_cvtpd_epi32(_mm256_max_pd(_mm256_min_pd(sum[i + 1], high), low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + 4 * i), _mm_packs_epi32(a, b));
    }
}

#endif

void MpaApplyGains(float* samples, const float* gains)
{
    for (int k = 0; k < 32; ++k)
        samples[k] *= gains[k];
}

MpaSynthesis* MpaSynthesisCreate()
{
    auto* s = static_cast<MpaSynthesis*>(std::calloc(1, sizeof(MpaSynthesis)));
    if (!s)
        return nullptr;
    s->history = static_cast<double*>(std::aligned_alloc(64, kHistoryDoubles * sizeof(double)));
    if (!s->history) {
        std::free(s);
        return nullptr;
    }
    s->stride = 1;
    MpaSynthesisReset(s);
    return s;
}

void MpaSynthesisFree(MpaSynthesis* s)
{
    if (!s)
        return;
    std::free(s->history);
    std::free(s->gains);
    std::free(s);
}

void MpaSynthesisReset(MpaSynthesis* s)
{
    std::memset(s->history, 0, kHistoryDoubles * sizeof(double));
    s->ringIndex = 0;
}

void MpaSynthesizeSlot(MpaSynthesis* s)
{
    if (s->gains)
        MpaApplyGains(s->input, s->gains);
    float x[32];
    MpaDct32(s->input, x);
    alignas(16) int16_t pcm[32];
    MpaKernelsActive()->window(x, s->history, s->ringIndex, pcm);
    Store(s, pcm);
}

void MpaSynthesizeSlots(MpaSynthesis* s, const float* slots, int32_t count)
{
    const MpaKernels* kernels = MpaKernelsActive();
    alignas(32) float x[8 * 32];
    alignas(16) int16_t pcm[32];
    int32_t done = 0;
    while (done < count) {
        if (count < 8) {
            // Too few for a batch: one slot at a time.
            float in[32];
            std::memcpy(in, slots + done * 32, sizeof(in));
            if (s->gains)
                MpaApplyGains(in, s->gains);
            MpaDct32(in, x);
            kernels->window(x, s->history, s->ringIndex, pcm);
            Store(s, pcm);
            ++done;
            continue;
        }
        // Batches of eight; the last one may overlap the one before.
        const int32_t first = count - done >= 8 ? done : count - 8;
        kernels->dct32x8(slots + first * 32, s->gains, x);
        for (; done < first + 8; ++done) {
            kernels->window(x + (done - first) * 32, s->history, s->ringIndex, pcm);
            Store(s, pcm);
        }
    }
}

float MpaEqualizerGain(int8_t value)
{
    const float v = static_cast<float>(value) / 32.0f;
    return value >= 0 ? 1.0f + v : 1.0f / (1.0f - v);
}

int8_t MpaEqualizerByte(float gain)
{
    if (!(gain > 0.0f))
        return -128;
    const double g = gain;
    double v = g >= 1.0 ? (g - 1.0) * 32.0 : (1.0 - 1.0 / g) * 32.0;
    // A gain made from a byte carries float rounding; let it land on its byte before truncating.
    v += v >= 0.0 ? 1e-4 : -1e-4;
    if (v >= 127.0)
        return 127;
    if (v <= -128.0)
        return -128;
    return static_cast<int8_t>(v);
}

int32_t MpaSynthesisSetGains(MpaSynthesis* s, const int8_t* bytes)
{
    if (!bytes) {
        std::free(s->gains);
        s->gains = nullptr;
        return MpaOk;
    }
    if (!s->gains) {
        s->gains = static_cast<float*>(std::malloc(32 * sizeof(float)));
        if (!s->gains)
            return MpaErrNoMemory;
    }
    for (int k = 0; k < 32; ++k)
        s->gains[k] = MpaEqualizerGain(bytes[k]);
    return MpaOk;
}

void MpaSynthesisGetGains(const MpaSynthesis* s, int8_t* bytes)
{
    for (int k = 0; k < 32; ++k)
        bytes[k] = s->gains ? MpaEqualizerByte(s->gains[k]) : 0;
}
