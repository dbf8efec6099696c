#include "mpegaudio/MpaLayer3Imdct.h"

#include "mpegaudio/MpaKernels.h"
#include "mpegaudio/MpaLanes.h"
#include "mpegaudio/MpaLayer3Tables.h"

#include <cmath>
#include <cstring>

namespace {

struct ImdctTables {
    // Long transform: only outputs 0..8 and 18..26 are computed, the rest follow
    // by symmetry (x[17 - i] = -x[i], x[53 - i] = x[i]).
    float longCos[18][20];  // padded to whole vectors   // [line][output row (0..8 -> i, 9..17 -> i + 9)], line-major so
                             // the 18 sums advance together and vectorise
    MpaLanes8 longCos8[18][18];  // the same factors in all lanes, for eight subbands at once
    float window[4][36];     // block types 0..3; type 2 holds the short window in 0..11
    float shortCos[6][6];    // outputs 0..2 and 6..8 of the 12-point transform
    float cs[8];
    float ca[8];

    ImdctTables()
    {
        const double pi = 3.14159265358979323846;
        std::memset(longCos, 0, sizeof(longCos));
        for (int r = 0; r < 18; ++r) {
            int i = r < 9 ? r : r + 9;
            for (int k = 0; k < 18; ++k)
                longCos[k][r] = float(std::cos(pi / 72.0 * (2 * i + 19) * (2 * k + 1)));
        }
        for (int k = 0; k < 18; ++k)
            for (int r = 0; r < 18; ++r)
                for (int l = 0; l < 8; ++l)
                    longCos8[k][r][l] = longCos[k][r];
        for (int r = 0; r < 6; ++r) {
            int i = r < 3 ? r : r + 3;
            for (int k = 0; k < 6; ++k)
                shortCos[r][k] = float(std::cos(pi / 24.0 * (2 * i + 7) * (2 * k + 1)));
        }
        for (int i = 0; i < 36; ++i)
            window[0][i] = float(std::sin(pi / 36.0 * (i + 0.5)));
        for (int i = 0; i < 36; ++i) {
            double v;
            if (i < 18)
                v = std::sin(pi / 36.0 * (i + 0.5));
            else if (i < 24)
                v = 1.0;
            else if (i < 30)
                v = std::sin(pi / 12.0 * (i - 18 + 0.5));
            else
                v = 0.0;
            window[1][i] = float(v);
            window[3][35 - i] = float(v);  // the stop window mirrors the start window
        }
        for (int i = 0; i < 36; ++i)
            window[2][i] = i < 12 ? float(std::sin(pi / 12.0 * (i + 0.5))) : 0.0f;
        for (int i = 0; i < 8; ++i) {
            double c = kMpaAliasCi[i];
            double s = std::sqrt(1.0 + c * c);
            cs[i] = float(1.0 / s);
            ca[i] = float(c / s);
        }
    }
};

const ImdctTables& Tables()
{
    static const ImdctTables tables;
    return tables;
}

}  // namespace

void MpaImdctLong(const float* in, float* out, int blockType)
{
    const ImdctTables& t = Tables();
    float acc[20] = {};
    for (int k = 0; k < 18; ++k) {
        const float v = in[k];
        const float* c = t.longCos[k];
        for (int r = 0; r < 20; ++r)
            acc[r] += c[r] * v;
    }
    float x[36];
    for (int r = 0; r < 9; ++r) {
        x[r] = acc[r];
        x[17 - r] = -acc[r];
    }
    for (int r = 9; r < 18; ++r) {
        const int i = r + 9;
        x[i] = acc[r];
        x[53 - i] = acc[r];
    }
    const float* w = t.window[blockType == 2 ? 0 : blockType];
    for (int i = 0; i < 36; ++i)
        out[i] = x[i] * w[i];
}

void MpaImdctShort(const float* in, float* out)
{
    const ImdctTables& t = Tables();
    const float* w = t.window[2];
    for (int i = 0; i < 36; ++i)
        out[i] = 0.0f;
    for (int win = 0; win < 3; ++win) {
        float x[12];
        for (int r = 0; r < 6; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 6; ++k)
                sum += double(t.shortCos[r][k]) * in[k * 3 + win];
            if (r < 3) {
                x[r] = float(sum);
                x[5 - r] = -float(sum);
            } else {
                int i = r + 3;
                x[i] = float(sum);
                x[17 - i] = float(sum);
            }
        }
        float* o = out + 6 + 6 * win;
        for (int i = 0; i < 12; ++i)
            o[i] += x[i] * w[i];
    }
}

namespace {

typedef MpaLanes8 Lanes8;
typedef MpaLanes4 Lanes4;

// p[7 - i] in lane i, and back. SSE2 reverses four lanes at a time.
template <bool Wide> inline __attribute__((always_inline)) Lanes8 LoadReversed(const float* p)
{
    if constexpr (Wide) {
        const MpaLanes8 v = MpaLoad8(p);
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    } else {
        alignas(32) float t[8];
        const MpaLanes4 high = MpaLoad4(p + 4), low = MpaLoad4(p);
        MpaStore4(t, __builtin_shufflevector(high, high, 3, 2, 1, 0));
        MpaStore4(t + 4, __builtin_shufflevector(low, low, 3, 2, 1, 0));
        return MpaLoad8(t);
    }
}

template <bool Wide> inline __attribute__((always_inline)) void StoreReversed(float* p, Lanes8 v)
{
    alignas(32) float t[8];
    MpaStore8(t, v);
    MpaStore8(p, LoadReversed<Wide>(t));
}

// Alias reduction, the eight butterflies of a boundary at once.
template <bool Wide> inline __attribute__((always_inline)) void Antialias(float* spectrum, int boundaries)
{
    const ImdctTables& t = Tables();
    const Lanes8 cs = MpaLoad8(t.cs);
    const Lanes8 ca = MpaLoad8(t.ca);
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = spectrum + 18 * sb - 8;
        float* hi = spectrum + 18 * sb;
        const Lanes8 a = LoadReversed<Wide>(lo);  // a[i]: line 17 - i of the lower subband
        const Lanes8 b = MpaLoad8(hi);
        StoreReversed<Wide>(lo, a * cs - b * ca);
        MpaStore8(hi, b * cs + a * ca);
    }
}

// Lines of the eight subbands from sb0 as lanes: v[k][l] is line k of subband sb0 + l.
template <bool Wide> inline __attribute__((always_inline)) void LoadLines8(const float* spectrum, int sb0, Lanes8* v)
{
    // Three 8 x 8 blocks: lines 0..7, 8..15 and 10..17, the last one for its lines 16 and 17.
    alignas(32) float lanes[24 * 8];
    const int firstLine[3] = {0, 8, 10};
    for (int b = 0; b < 3; ++b)
        MpaTransposeBlock<Wide>(spectrum + sb0 * 18 + firstLine[b], 18, lanes + 64 * b, 8);
    for (int k = 0; k < 18; ++k)
        v[k] = MpaLoad8(lanes + 8 * (k < 16 ? k : k + 6));
}

// The first halves of the transforms of the subbands from sb0 (out[0..17]) plus the overlap
// give their samples, odd slots of odd subbands inverted; the second halves become the overlap.
template <typename T> inline __attribute__((always_inline)) void OverlapAdd(MpaLayer3Channel* ch, int sb0, const T* out)
{
    T invert;
    for (int l = 0; l < int(sizeof(T) / sizeof(float)); ++l)
        invert[l] = l & 1 ? -1.0f : 1.0f;
    for (int i = 0; i < 18; ++i) {
        T samples = out[i] + MpaLoadLanes<T>(&ch->overlap[i][sb0]);
        if (i & 1)
            samples *= invert;
        MpaStoreLanes(&ch->samples[i][sb0], samples);
        MpaStoreLanes(&ch->overlap[i][sb0], out[18 + i]);
    }
}

// MpaImdctLong of eight subbands at once.
template <bool Wide> inline __attribute__((always_inline)) void Long8(MpaLayer3Channel* ch, int sb0, int blockType)
{
    const ImdctTables& t = Tables();
    Lanes8 v[18];
    LoadLines8<Wide>(ch->spectrum, sb0, v);
    // Six sums at a time stay in registers while the lines stream past.
    Lanes8 acc[18];
    for (int r0 = 0; r0 < 18; r0 += 6) {
        Lanes8 a[6] = {};
        for (int k = 0; k < 18; ++k) {
            const Lanes8 line = v[k];
            const Lanes8* c = t.longCos8[k] + r0;
#pragma GCC unroll 6
            for (int j = 0; j < 6; ++j)
                a[j] += line * c[j];
        }
        for (int j = 0; j < 6; ++j)
            acc[r0 + j] = a[j];
    }
    const float* w = t.window[blockType];
    Lanes8 out[36];
    for (int r = 0; r < 9; ++r) {
        out[r] = acc[r] * w[r];
        out[17 - r] = -acc[r] * w[17 - r];
    }
    for (int r = 9; r < 18; ++r) {
        const int i = r + 9;
        out[i] = acc[r] * w[i];
        out[53 - i] = acc[r] * w[53 - i];
    }
    OverlapAdd(ch, sb0, out);
}

// MpaImdctShort of four subbands at once, in double as it does.
inline __attribute__((always_inline)) void Short4(MpaLayer3Channel* ch, int sb0)
{
    const ImdctTables& t = Tables();
    MpaDoubles4 in[18];
    for (int j = 0; j < 18; ++j)
        for (int l = 0; l < 4; ++l)
            in[j][l] = ch->spectrum[(sb0 + l) * 18 + j];
    const float* w = t.window[2];
    Lanes4 out[36];
    for (Lanes4& o : out)
        o = Lanes4{};
    for (int win = 0; win < 3; ++win) {
        Lanes4 x[12];
        for (int r = 0; r < 6; ++r) {
            MpaDoubles4 sum = {};
            for (int k = 0; k < 6; ++k)
                sum += double(t.shortCos[r][k]) * in[k * 3 + win];
            const Lanes4 f = __builtin_convertvector(sum, Lanes4);
            if (r < 3) {
                x[r] = f;
                x[5 - r] = -f;
            } else {
                const int i = r + 3;
                x[i] = f;
                x[17 - i] = f;
            }
        }
        Lanes4* o = out + 6 + 6 * win;
        for (int i = 0; i < 12; ++i)
            o[i] += x[i] * w[i];
    }
    OverlapAdd(ch, sb0, out);
}

// Subbands with nothing to transform, eight at once.
inline __attribute__((always_inline)) void Zero8(MpaLayer3Channel* ch, int sb0)
{
    const Lanes8 zero = {};
    Lanes8 out[36];
    for (int i = 0; i < 36; ++i)
        out[i] = zero;
    OverlapAdd(ch, sb0, out);
}

// The two long subbands of a mixed block and the short ones beside them, one at a time.
void MixedGroup(MpaLayer3Channel* ch, int limit)
{
    float buf[36];
    for (int sb = 0; sb < 8; ++sb) {
        if (sb < limit) {
            const float* in = ch->spectrum + 18 * sb;
            if (sb < 2)
                MpaImdctLong(in, buf, 0);
            else
                MpaImdctShort(in, buf);
            for (int i = 0; i < 18; ++i) {
                ch->samples[i][sb] = buf[i] + ch->overlap[i][sb];
                ch->overlap[i][sb] = buf[i + 18];
            }
        } else {
            MpaImdctZero(ch, sb);
        }
        if (sb & 1)
            for (int i = 1; i < 18; i += 2)
                ch->samples[i][sb] = -ch->samples[i][sb];
    }
}

// Subbands from the limit on have a zero spectrum (or are left out under rate reduction, whose
// limits are whole groups): a group that reaches past the limit gives the zero step's samples
// in those lanes.
template <bool Wide>
inline __attribute__((always_inline)) void Hybrid(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands)
{
    int limit = 32 - ch->zeroSubbands + (ch->zeroSubbands != 0 ? 1 : 0);
    if (limit > maxSubbands)
        limit = maxSubbands;
    if (limit > 32)
        limit = 32;
    for (int sb0 = 0; sb0 < 32; sb0 += 8) {
        if (sb0 >= limit) {
            Zero8(ch, sb0);
        } else if (blockType != 2) {
            Long8<Wide>(ch, sb0, blockType);
        } else if (mixed && sb0 == 0) {
            MixedGroup(ch, limit);
        } else {
            Short4(ch, sb0);
            Short4(ch, sb0 + 4);
        }
    }
}

}  // namespace

void MpaLayer3AntialiasPortable(float* spectrum, int boundaries) { Antialias<false>(spectrum, boundaries); }

void MpaLayer3HybridPortable(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands)
{
    Hybrid<false>(ch, blockType, mixed, maxSubbands);
}

#if defined(__x86_64__) && defined(__GNUC__)

__attribute__((target("avx2,fma"))) void MpaLayer3AntialiasAvx2(float* spectrum, int boundaries)
{
    Antialias<true>(spectrum, boundaries);
}

__attribute__((target("avx2,fma"))) void MpaLayer3HybridAvx2(MpaLayer3Channel* ch, int blockType, bool mixed,
                                                             int maxSubbands)
{
    Hybrid<true>(ch, blockType, mixed, maxSubbands);
}

#endif

void MpaLayer3Antialias(float* spectrum, int boundaries)
{
    MpaKernelsActive()->antialias(spectrum, boundaries);
}

void MpaImdctZero(MpaLayer3Channel* ch, int sb)
{
    for (int i = 0; i < 18; ++i) {
        ch->samples[i][sb] = ch->overlap[i][sb];
        ch->overlap[i][sb] = 0.0f;
    }
}

void MpaLayer3Hybrid(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands)
{
    MpaKernelsActive()->hybrid(ch, blockType, mixed, maxSubbands);
}

void MpaLayer3ResetOverlap(MpaLayer3Channel* ch)
{
    std::memset(ch->spectrum, 0, sizeof(ch->spectrum));
    std::memset(ch->samples, 0, sizeof(ch->samples));
    std::memset(ch->overlap, 0, sizeof(ch->overlap));
    ch->zeroSubbands = 32;
}
