#include "mpegaudio/MpaLayer12.h"

#include "mpegaudio/MpaBitCursor.h"
#include "mpegaudio/MpaStatus.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Quantisation classes by level count: 3, 5, 7, 9, then 2^n - 1 for n = 4..16.
constexpr int kClassCount = 17;

struct Layer2Tables {
    MpaLayer2Class classes[kClassCount];
    float degroup3[32 * 3];
    float degroup5[128 * 3];
    float degroup9[1024 * 3];
    float scale[64];
    MpaLayer2Row rowA, rowB, rowC, rowD, rowE, rowF, rowG, rowH;
    const MpaLayer2Row* tableA[32];
    const MpaLayer2Row* tableB[32];
    const MpaLayer2Row* tableC[32];
    const MpaLayer2Row* tableD[32];
    const MpaLayer2Row* tableLsf[32];

    void Degroup(float* out, int levels, int bits)
    {
        // Every code a stream can carry, also those above levels^3 - 1, gives
        // three in-range values.
        for (int code = 0; code < (1 << bits); ++code) {
            int c = code;
            for (int k = 0; k < 3; ++k) {
                const int v = c % levels;
                c /= levels;
                out[code * 3 + k] = float(2 * v - (levels - 1)) / float(levels);
            }
        }
    }

    void Row(MpaLayer2Row* row, int nbal, std::initializer_list<int> levels)
    {
        row->nbal = nbal;
        for (const MpaLayer2Class*& c : row->classes)
            c = nullptr;
        int a = 1;
        for (int l : levels) {
            for (const MpaLayer2Class& c : classes)
                if (c.levels == l)
                    row->classes[a] = &c;
            ++a;
        }
    }

    Layer2Tables()
    {
        const int levels[kClassCount] = {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047,
                                         4095, 8191, 16383, 32767, 65535};
        const int bits[kClassCount] = {5, 7, 3, 10, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        for (int i = 0; i < kClassCount; ++i) {
            MpaLayer2Class& c = classes[i];
            c.levels = levels[i];
            c.bits = bits[i];
            c.grouped = i == 0 || i == 1 || i == 3;
            c.step = float(2.0 / levels[i]);
            c.offset = float((levels[i] - 1) / 2.0);
            c.degroup = nullptr;
        }
        Degroup(degroup3, 3, 5);
        Degroup(degroup5, 5, 7);
        Degroup(degroup9, 9, 10);
        classes[0].degroup = degroup3;
        classes[1].degroup = degroup5;
        classes[3].degroup = degroup9;
        for (int i = 0; i < 63; ++i)
            scale[i] = float(std::pow(2.0, 1.0 - i / 3.0));
        scale[63] = 0.0f;

        Row(&rowA, 4, {3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535});
        Row(&rowB, 4, {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535});
        Row(&rowC, 3, {3, 5, 7, 9, 15, 31, 65535});
        Row(&rowD, 2, {3, 5, 65535});
        Row(&rowE, 4, {3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767});
        Row(&rowF, 3, {3, 5, 9, 15, 31, 63, 127});
        Row(&rowG, 2, {3, 5, 9});
        Row(&rowH, 4, {3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383});
        for (int sb = 0; sb < 32; ++sb) {
            const MpaLayer2Row* ab = sb < 3 ? &rowA : sb < 11 ? &rowB : sb < 23 ? &rowC : &rowD;
            tableA[sb] = sb < 27 ? ab : nullptr;
            tableB[sb] = sb < 30 ? ab : nullptr;
            tableC[sb] = sb < 2 ? &rowE : sb < 8 ? &rowF : nullptr;
            tableD[sb] = sb < 2 ? &rowE : sb < 12 ? &rowF : nullptr;
            tableLsf[sb] = sb < 4 ? &rowH : sb < 11 ? &rowF : sb < 30 ? &rowG : nullptr;
        }
    }
};

const Layer2Tables& Tables()
{
    static const Layer2Tables tables;
    return tables;
}

int Channels(const MpaFrameHeader* h)
{
    return h->mode == MpaModeMono ? 1 : 2;
}

}  // namespace

float MpaLayer12ScaleFactor(int index)
{
    return Tables().scale[index & 63];
}

void MpaLayer2SelectTable(const MpaFrameHeader* h, const MpaLayer2Row* rows[32], int* sblimit)
{
    const Layer2Tables& t = Tables();
    const MpaLayer2Row* const* table;
    if (h->versionCode != MpaVersionMpeg1) {
        table = t.tableLsf;
        *sblimit = 30;
    } else {
        // The class stands for the bit rate per channel, in the mono index scale:
        // 0..2 up to 48 kbit/s, 3..5 56 to 80, 6..10 96 to 192.
        int cls = h->bitRateIndex;
        if (h->mode != MpaModeMono) {
            cls = h->bitRateIndex - 4;
            if (cls < 1)
                cls = 1;
        }
        // Per sample-rate index (44100, 48000, 32000) and class: a, b, c or d.
        static const char kTable[3][11] = {
            {'c', 'c', 'c', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'b'},
            {'c', 'c', 'c', 'a', 'a', 'a', 'a', 'a', 'a', 'a', 'a'},
            {'d', 'd', 'd', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'b'},
        };
        const int sr = h->sampleRateIndex >= 0 && h->sampleRateIndex < 3 ? h->sampleRateIndex : 0;
        const char which = kTable[sr][cls > 10 ? 10 : cls];
        switch (which) {
        case 'a': table = t.tableA; *sblimit = 27; break;
        case 'b': table = t.tableB; *sblimit = 30; break;
        case 'c': table = t.tableC; *sblimit = 8; break;
        default: table = t.tableD; *sblimit = 12; break;
        }
    }
    for (int sb = 0; sb < 32; ++sb)
        rows[sb] = table[sb];
}

int32_t MpaLayer1Read(MpaLayer12Frame* f, MpaBitReader* r, const MpaFrameHeader* h)
{
    const Layer2Tables& t = Tables();
    const int channels = Channels(h);
    f->channels = channels;
    f->slots = 12;
    f->sblimit = 32;
    f->bound = h->mode == MpaModeJointStereo ? 4 * h->modeExtension + 4 : 32;
    if (channels == 1)
        f->bound = 32;
    for (int sb = 0; sb < 32; ++sb) {
        if (sb < f->bound) {
            for (int ch = 0; ch < channels; ++ch)
                f->allocation[ch][sb] = int(MpaGetBits(r, 4));
        } else {
            f->allocation[0][sb] = f->allocation[1][sb] = int(MpaGetBits(r, 4));
        }
        for (int ch = 0; ch < channels; ++ch)
            if (f->allocation[ch][sb] == 15)
                return MpaErrBitstream;
    }
    for (int sb = 0; sb < 32; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            f->scale[ch][sb][0] = 0.0f;
            if (f->allocation[ch][sb]) {
                const int index = int(MpaGetBits(r, 6));
                if (index == 63)
                    return MpaErrBitstream;
                f->scale[ch][sb][0] = t.scale[index];
            }
        }
    for (int slot = 0; slot < 12; ++slot)
        for (int sb = 0; sb < 32; ++sb) {
            const int readChannels = sb < f->bound ? channels : 1;
            for (int ch = 0; ch < readChannels; ++ch) {
                const int a = f->allocation[ch][sb];
                float v = 0.0f;
                if (a) {
                    const int code = int(MpaGetBits(r, a + 1));
                    v = float(code + 1 - (1 << a)) * 2.0f / float((2 << a) - 1);
                }
                f->samples[ch][slot][sb] = v * f->scale[ch][sb][0];
                if (readChannels == 1 && channels == 2)
                    f->samples[1][slot][sb] = v * f->scale[1][sb][0];
            }
        }
    return MpaOk;
}

int32_t MpaLayer2Read(MpaLayer12Frame* f, MpaBitReader* r, const MpaFrameHeader* h)
{
    const Layer2Tables& t = Tables();
    const int channels = Channels(h);
    f->channels = channels;
    f->slots = 36;
    MpaLayer2SelectTable(h, f->rows, &f->sblimit);
    const int sblimit = f->sblimit;
    f->bound = h->mode == MpaModeJointStereo ? 4 * h->modeExtension + 4 : sblimit;
    if (channels == 1)
        f->bound = sblimit;
    if (f->bound > sblimit)
        return MpaErrBitstream;
    for (int sb = 0; sb < 32; ++sb)
        f->allocation[0][sb] = f->allocation[1][sb] = 0;
    for (int sb = 0; sb < sblimit; ++sb) {
        const int nbal = f->rows[sb]->nbal;
        if (sb < f->bound) {
            for (int ch = 0; ch < channels; ++ch)
                f->allocation[ch][sb] = int(MpaGetBits(r, nbal));
        } else {
            f->allocation[0][sb] = f->allocation[1][sb] = int(MpaGetBits(r, nbal));
        }
    }
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < channels; ++ch)
            f->scfsi[ch][sb] = f->allocation[ch][sb] ? int(MpaGetBits(r, 2)) : 0;
    for (int sb = 0; sb < sblimit; ++sb)
        for (int ch = 0; ch < channels; ++ch) {
            float* s = f->scale[ch][sb];
            if (!f->allocation[ch][sb]) {
                s[0] = s[1] = s[2] = 0.0f;
                continue;
            }
            switch (f->scfsi[ch][sb]) {
            case 0:
                s[0] = t.scale[MpaGetBits(r, 6)];
                s[1] = t.scale[MpaGetBits(r, 6)];
                s[2] = t.scale[MpaGetBits(r, 6)];
                break;
            case 1:
                s[0] = s[1] = t.scale[MpaGetBits(r, 6)];
                s[2] = t.scale[MpaGetBits(r, 6)];
                break;
            case 2:
                s[0] = s[1] = s[2] = t.scale[MpaGetBits(r, 6)];
                break;
            default:
                s[0] = t.scale[MpaGetBits(r, 6)];
                s[1] = s[2] = t.scale[MpaGetBits(r, 6)];
                break;
            }
        }
    // The class of every allocation, checked once for the whole frame.
    const MpaLayer2Class* classes[2][32];
    for (int ch = 0; ch < channels; ++ch)
        for (int sb = 0; sb < sblimit; ++sb) {
            const int a = f->allocation[ch][sb];
            classes[ch][sb] = a ? f->rows[sb]->classes[a] : nullptr;
            if (a && !classes[ch][sb])
                return MpaErrBitstream;  // an allocation the row does not define
        }
    // The samples through a local bit cache over the frame buffer and its zero guard word.
    MpaBitCache bits;
    MpaCacheInit(&bits, r->frame, MpaFrameBufferBytes / 4 + 1, uint32_t(MpaBitPosition(r)));
    for (int gr = 0; gr < 12; ++gr) {
        const int part = gr >> 2;
        float* out[2][3];
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 3; ++k)
                out[ch][k] = f->samples[ch][gr * 3 + k];
        for (int sb = 0; sb < sblimit; ++sb) {
            const int readChannels = sb < f->bound ? channels : 1;
            for (int ch = 0; ch < readChannels; ++ch) {
                const MpaLayer2Class* c = classes[ch][sb];
                float q[3] = {0.0f, 0.0f, 0.0f};
                if (c) {
                    MpaCacheRefill(&bits);
                    if (c->grouped) {
                        const float* d = c->degroup + 3 * MpaCacheTake(&bits, c->bits);
                        q[0] = d[0];
                        q[1] = d[1];
                        q[2] = d[2];
                    } else {
                        for (float& x : q) {
                            MpaCacheRefill(&bits);
                            x = (float(MpaCacheTake(&bits, c->bits)) - c->offset) * c->step;
                        }
                    }
                }
                const float scale = f->scale[ch][sb][part];
                for (int k = 0; k < 3; ++k)
                    out[ch][k][sb] = c ? q[k] * scale : 0.0f;
                if (readChannels == 1 && channels == 2) {
                    const float scale1 = f->scale[1][sb][part];
                    for (int k = 0; k < 3; ++k)
                        out[1][k][sb] = c ? q[k] * scale1 : 0.0f;
                }
            }
        }
        for (int ch = 0; ch < channels; ++ch)
            for (int k = 0; k < 3; ++k)
                for (int sb = sblimit; sb < 32; ++sb)
                    out[ch][k][sb] = 0.0f;
    }
    return MpaOk;
}
