#include "mpegaudio/MpaSynthesis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "mpegaudio/MpaStatus.h"
#include "mpegaudio/MpaSynthesisWindow.h"

namespace {

constexpr int32_t kHistoryFloats = 32 * 64;

// The window scaled so that subband samples of full scale 1.0 give 16-bit full scale. Every D is
// a multiple of 1/65536, so the scaled values are exact in a float.
struct ScaledWindow {
    float w[16][32];
};

constexpr ScaledWindow MakeScaledWindow()
{
    ScaledWindow s{};
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 32; ++j)
            s.w[i][j] = static_cast<float>(kMpaSynthesisWindow[i][j] * 32768.0);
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

template <int N> const float* FactorsFor();
template <> const float* FactorsFor<32>() { return kDct.n32; }
template <> const float* FactorsFor<16>() { return kDct.n16; }
template <> const float* FactorsFor<8>() { return kDct.n8; }
template <> const float* FactorsFor<4>() { return kDct.n4; }
template <> const float* FactorsFor<2>() { return kDct.n2; }

// Lee's factorisation: an N-point DCT-II from two N/2-point ones, on the sums and on the scaled
// differences of mirrored inputs; odd outputs are sums of neighbouring outputs of the second.
template <int N> inline void Dct(const float* in, float* out)
{
    constexpr int H = N / 2;
    const float* c = FactorsFor<N>();
    float g[H];
    float h[H];
    for (int k = 0; k < H; ++k) {
        g[k] = in[k] + in[N - 1 - k];
        h[k] = (in[k] - in[N - 1 - k]) * c[k];
    }
    float G[H];
    float Hs[H];
    Dct<H>(g, G);
    Dct<H>(h, Hs);
    for (int m = 0; m < H; ++m) {
        out[2 * m] = G[m];
        out[2 * m + 1] = m + 1 < H ? Hs[m] + Hs[m + 1] : Hs[m];
    }
}

template <> inline void Dct<1>(const float* in, float* out) { out[0] = in[0]; }

// Round half to even for |x| < 2^51 without a library call.
inline double RoundEven(double x)
{
    const double magic = 6755399441055744.0; // 1.5 * 2^52
    return (x + magic) - magic;
}

inline int16_t ToSample(double sum)
{
    if (sum >= 32767.0)
        return 32767;
    if (sum <= -32768.0)
        return -32768;
    return static_cast<int16_t>(RoundEven(sum));
}

} // namespace

void MpaDct32(const float* in, float* out) { Dct<32>(in, out); }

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
    s->history = static_cast<float*>(std::calloc(kHistoryFloats, sizeof(float)));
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
    std::memset(s->history, 0, kHistoryFloats * sizeof(float));
    s->ringIndex = 0;
}

void MpaSynthesizeSlot(MpaSynthesis* s)
{
    if (s->gains)
        MpaApplyGains(s->input, s->gains);

    // The standard's V[i] = sum of S[k] cos((16 + i)(2k + 1) pi / 64) for i = 0..63 takes its
    // values from X = DCT(S): V[i] = X[16 + i] (i < 16), 0 (i = 16), -X[48 - i] (17..48),
    // -X[i - 48] (49..63).
    float x[32];
    MpaDct32(s->input, x);
    float* v = s->history + s->ringIndex * 64;
    for (int i = 0; i < 16; ++i)
        v[i] = x[16 + i];
    v[16] = 0.0f;
    for (int i = 17; i <= 48; ++i)
        v[i] = -x[48 - i];
    for (int i = 49; i < 64; ++i)
        v[i] = -x[i - 48];
    std::memcpy(v + 16 * 64, v, 64 * sizeof(float));

    // Tap t reads the V vector t slots old: its first half for even t, its second half for odd t.
    const int step = 1 << (s->reduction < 0 ? 0 : s->reduction > 2 ? 2 : s->reduction);
    double sum[32] = {};
    if (step == 1) {
        for (int t = 0; t < 16; ++t) {
            const float* vt = v + t * 64 + (t & 1) * 32;
            const float* w = kWindow.w[t];
            for (int j = 0; j < 32; ++j)
                sum[j] += static_cast<double>(w[j]) * vt[j];
        }
    } else {
        for (int t = 0; t < 16; ++t) {
            const float* vt = v + t * 64 + (t & 1) * 32;
            const float* w = kWindow.w[t];
            for (int j = 0; j < 32; j += step)
                sum[j] += static_cast<double>(w[j]) * vt[j];
        }
    }

    if (s->output) {
        int16_t* out = s->output;
        const int32_t stride = s->stride;
        for (int j = 0; j < 32; j += step) {
            *out = ToSample(sum[j]);
            out += stride;
        }
        s->output = out;
    }
    s->ringIndex = (s->ringIndex + 15) & 15;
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
