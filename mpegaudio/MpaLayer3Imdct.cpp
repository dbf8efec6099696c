#include "mpegaudio/MpaLayer3Imdct.h"

#include "mpegaudio/MpaLayer3Tables.h"

#include <cmath>
#include <cstring>

namespace {

struct ImdctTables {
    // Long transform: only outputs 0..8 and 18..26 are computed, the rest follow
    // by symmetry (x[17 - i] = -x[i], x[53 - i] = x[i]).
    float longCos[18][20];  // padded to whole vectors   // [line][output row (0..8 -> i, 9..17 -> i + 9)], line-major so
                             // the 18 sums advance together and vectorise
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

void MpaLayer3Antialias(float* spectrum, int boundaries)
{
    const ImdctTables& t = Tables();
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lo = spectrum + 18 * sb - 1;
        float* hi = spectrum + 18 * sb;
        for (int i = 0; i < 8; ++i) {
            float a = lo[-i];
            float b = hi[i];
            lo[-i] = a * t.cs[i] - b * t.ca[i];
            hi[i] = b * t.cs[i] + a * t.ca[i];
        }
    }
}

void MpaImdctZero(MpaLayer3Channel* ch, int sb)
{
    float* ov = ch->overlap[sb];
    for (int i = 0; i < 18; ++i) {
        ch->samples[i][sb] = ov[i];
        ov[i] = 0.0f;
    }
}

void MpaLayer3Hybrid(MpaLayer3Channel* ch, int blockType, bool mixed, int maxSubbands)
{
    int limit = 32 - ch->zeroSubbands + (ch->zeroSubbands != 0 ? 1 : 0);
    if (limit > maxSubbands)
        limit = maxSubbands;
    if (limit > 32)
        limit = 32;
    float buf[36];
    for (int sb = 0; sb < 32; ++sb) {
        float* ov = ch->overlap[sb];
        if (sb < limit) {
            const float* in = ch->spectrum + 18 * sb;
            if (blockType == 2 && !(mixed && sb < 2))
                MpaImdctShort(in, buf);
            else
                MpaImdctLong(in, buf, blockType == 2 ? 0 : blockType);
            for (int i = 0; i < 18; ++i) {
                ch->samples[i][sb] = buf[i] + ov[i];
                ov[i] = buf[i + 18];
            }
        } else {
            MpaImdctZero(ch, sb);
        }
        if (sb & 1)
            for (int i = 1; i < 18; i += 2)
                ch->samples[i][sb] = -ch->samples[i][sb];
    }
}

void MpaLayer3ResetOverlap(MpaLayer3Channel* ch)
{
    std::memset(ch->spectrum, 0, sizeof(ch->spectrum));
    std::memset(ch->samples, 0, sizeof(ch->samples));
    std::memset(ch->overlap, 0, sizeof(ch->overlap));
    ch->zeroSubbands = 32;
}
