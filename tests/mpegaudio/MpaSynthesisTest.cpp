/*
 * Checks the step that turns 32 subband values into 32 16-bit samples by running it beside a slow
 * double-precision model of the same filterbank. The window table and the cosine transform are
 * tested alone, so a fault in either shows up apart from the full slot comparison. Both the
 * synthesis and the model carry history from slot to slot, so a comparison holds only when both
 * start fresh and take the same slots in the same order. The later tests compare two synthesis
 * objects with each other, which lets them demand bit-identical output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "mpegaudio/MpaSynthesis.h"
#include "mpegaudio/MpaSynthesisWindow.h"

namespace {

const double kPi = 3.14159265358979323846;

double D(int i) { return kMpaSynthesisWindow[i / 32][i % 32]; }

// The standard's synthesis written out plainly in double precision: shift V, matrix N, build U,
// window with D and sum 16 terms per output sample.
class ReferenceSynthesis {
public:
    void Slot(const float* s, int16_t* out)
    {
        // Counts down so that each value is read before its place is overwritten; counting up
        // would smear the first 64 values through the whole history.
        for (int i = 1023; i >= 64; --i)
            m_v[i] = m_v[i - 64];
        for (int i = 0; i < 64; ++i) {
            double sum = 0.0;
            for (int k = 0; k < 32; ++k)
                sum += std::cos((16 + i) * (2 * k + 1) * kPi / 64.0) * s[k];
            m_v[i] = sum;
        }
        double u[512];
        // Takes the first half of each even 64-value block and the second half of each odd one: i
        // = 1 copies V[128..159] to U[64..95] and V[224..255] to U[96..127].
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                u[i * 64 + j] = m_v[i * 128 + j];
                u[i * 64 + 32 + j] = m_v[i * 128 + 96 + j];
            }
        for (int j = 0; j < 32; ++j) {
            double sum = 0.0;
            for (int i = 0; i < 16; ++i)
                sum += u[j + 32 * i] * D(j + 32 * i);
            sum *= 32768.0;
            double r = std::nearbyint(sum); // ties to even in the default rounding mode
            // Clamps before the cast, because converting a double outside the int16_t range is
            // undefined. A sum of exactly 1.0 scales to 32768 and becomes 32767.
            out[j] = static_cast<int16_t>(r > 32767.0 ? 32767.0 : r < -32768.0 ? -32768.0 : r);
        }
    }

private:
    // Sixteen blocks of 64 values, newest first. Starting at zero gives the first slots a silent
    // past.
    double m_v[1024] = {};
};

struct SynthesisDeleter {
    void operator()(MpaSynthesis* s) const { MpaSynthesisFree(s); }
};
using SynthesisPtr = std::unique_ptr<MpaSynthesis, SynthesisDeleter>;

SynthesisPtr MakeSynthesis()
{
    SynthesisPtr s(MpaSynthesisCreate());
    // ASSERT macros need a function returning void, so a null result is only recorded as a failure
    // here.
    EXPECT_NE(s, nullptr);
    return s;
}

// Runs one slot at full rate into out[32] (stride 1).
void RunSlot(MpaSynthesis* s, const float* in, int16_t* out)
{
    // Works on a copy, so the caller's samples stay unchanged for a second run through the model
    // or another synthesis.
    float copy[32];
    std::memcpy(copy, in, sizeof(copy));
    s->input = copy;
    s->output = out;
    s->stride = 1;
    MpaSynthesizeSlot(s);
}

std::vector<float> RandomSlots(int slots, float scale, unsigned seed)
{
    // The fixed seed repeats the same noise on every run, so a failing slot can be reproduced.
    // Slot n starts at index n * 32.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-scale, scale);
    std::vector<float> v(static_cast<size_t>(slots) * 32);
    for (float& x : v)
        x = dist(rng);
    return v;
}

} // namespace

TEST(MpaSynthesisWindow, ValuesAreWholeMultiplesOfOneOver65536AndSymmetric)
{
    for (int i = 0; i < 512; ++i) {
        const double scaled = D(i) * 65536.0;
        EXPECT_NEAR(scaled, std::round(scaled), 1e-3) << "D[" << i << "]";
    }
    // D[512 - i] = -D[i], except at the multiples of 64 where the sign stays.
    for (int i = 1; i < 512; ++i) {
        // For example D[511] is -D[1], while D[448] equals D[64]. The loop starts at 1 because 512
        // - 0 lies outside the table.
        const double expected = i % 64 == 0 ? D(i) : -D(i);
        EXPECT_EQ(D(512 - i), expected) << "D[" << 512 - i << "]";
    }
    EXPECT_EQ(D(0), 0.0);
    EXPECT_EQ(D(256), 1.144989014);
    EXPECT_EQ(std::round(D(1) * 65536.0), -1.0);
    EXPECT_EQ(D(128), 0.031082153);
}

TEST(MpaSynthesis, FastMatrixingMatchesTheCosineSum)
{
    const std::vector<float> in = RandomSlots(8, 1.0f, 7);
    for (int slot = 0; slot < 8; ++slot) {
        float x[32];
        MpaDct32(&in[slot * 32], x);
        for (int m = 0; m < 32; ++m) {
            // These 32 values are enough for the 64 rows of the model's matrix by cosine symmetry:
            // row i uses m = 16 + i, so row 16 is zero and row 20 (m = 36) is -x[28].
            double expected = 0.0;
            for (int k = 0; k < 32; ++k)
                expected += in[slot * 32 + k] * std::cos((2 * k + 1) * m * kPi / 64.0);
            EXPECT_NEAR(x[m], expected, 2e-5) << "slot " << slot << " m " << m;
        }
    }
}

TEST(MpaSynthesis, MatchesTheStandardsFilterbank)
{
    // Full-scale noise, quiet noise and a loud passage that clips.
    struct Case {
        float scale;
        unsigned seed;
    } cases[] = {{0.05f, 1}, {0.0005f, 2}, {1.5f, 3}};
    for (const Case& c : cases) {
        SynthesisPtr s = MakeSynthesis();
        ReferenceSynthesis ref;
        const int slots = 120;
        const std::vector<float> in = RandomSlots(slots, c.scale, c.seed);
        // Counts identical samples, since the tolerance of 1 alone would let a constant bias
        // through. Of 3840 samples at least 3801 must match exactly.
        int exact = 0;
        for (int slot = 0; slot < slots; ++slot) {
            int16_t got[32];
            int16_t want[32];
            RunSlot(s.get(), &in[slot * 32], got);
            ref.Slot(&in[slot * 32], want);
            for (int j = 0; j < 32; ++j) {
                ASSERT_LE(std::abs(got[j] - want[j]), 1) << "scale " << c.scale << " slot " << slot << " j " << j;
                exact += got[j] == want[j];
            }
        }
        // Only sums that land within float noise of a rounding boundary may differ.
        EXPECT_GE(exact, slots * 32 * 99 / 100) << "scale " << c.scale;
    }
}

TEST(MpaSynthesis, SilenceAfterResetAndClippingWithoutWrap)
{
    SynthesisPtr s = MakeSynthesis();
    const std::vector<float> noise = RandomSlots(20, 0.5f, 9);
    int16_t out[32];
    // Twenty slots are more than the 16 the history spans, so without the reset the silent slot
    // would still carry a tail of noise.
    for (int slot = 0; slot < 20; ++slot)
        RunSlot(s.get(), &noise[slot * 32], out);
    MpaSynthesisReset(s.get());
    const float zeros[32] = {};
    RunSlot(s.get(), zeros, out);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);

    // A constant full-band push far beyond full scale saturates at both ends.
    for (float level : {40.0f, -40.0f}) {
        SynthesisPtr loud = MakeSynthesis();
        float in[32];
        for (float& x : in)
            x = level;
        // Either limit is enough here. The comparison with the model below rules out wrapping,
        // which would miss by tens of thousands instead of 1.
        bool sawLimit = false;
        for (int slot = 0; slot < 16; ++slot) {
            RunSlot(loud.get(), in, out);
            for (int16_t v : out)
                sawLimit |= v == 32767 || v == -32768;
        }
        EXPECT_TRUE(sawLimit);
        ReferenceSynthesis ref;
        SynthesisPtr again = MakeSynthesis();
        int16_t want[32];
        for (int slot = 0; slot < 16; ++slot) {
            RunSlot(again.get(), in, out);
            ref.Slot(in, want);
            for (int j = 0; j < 32; ++j)
                EXPECT_LE(std::abs(out[j] - want[j]), 1);
        }
    }
}

TEST(MpaSynthesis, EqualiserGainsScaleTheirSubband)
{
    const std::vector<float> in = RandomSlots(40, 0.05f, 11);
    struct Case {
        int8_t byte;
        float factor;
    } cases[] = {{0, 1.0f}, {-32, 0.5f}, {32, 2.0f}};
    // The factors are powers of two, so scaling is exact in float and the outputs can be compared
    // bit for bit.
    for (const Case& c : cases) {
        SynthesisPtr withGains = MakeSynthesis();
        SynthesisPtr scaledInput = MakeSynthesis();
        int8_t bytes[32] = {};
        bytes[5] = c.byte;
        ASSERT_EQ(MpaSynthesisSetGains(withGains.get(), bytes), 0);
        for (int slot = 0; slot < 40; ++slot) {
            float scaled[32];
            std::memcpy(scaled, &in[slot * 32], sizeof(scaled));
            scaled[5] *= c.factor;
            int16_t a[32];
            int16_t b[32];
            RunSlot(withGains.get(), &in[slot * 32], a);
            RunSlot(scaledInput.get(), scaled, b);
            ASSERT_EQ(0, std::memcmp(a, b, sizeof(a))) << "byte " << int(c.byte) << " slot " << slot;
        }
    }
}

TEST(MpaSynthesis, EqualiserByteToGainAndBack)
{
    // The expected values fit 1 + v / 32 for v >= 0 and its reciprocal for negative v: 127 gives
    // 4.96875 and -128 gives 1 / 5.
    EXPECT_FLOAT_EQ(MpaEqualizerGain(0), 1.0f);
    EXPECT_FLOAT_EQ(MpaEqualizerGain(-32), 0.5f);
    EXPECT_FLOAT_EQ(MpaEqualizerGain(32), 2.0f);
    EXPECT_FLOAT_EQ(MpaEqualizerGain(-128), 0.2f);
    EXPECT_FLOAT_EQ(MpaEqualizerGain(127), 4.96875f);
    // Starts at -127 because 128, the negation of -128, does not fit in int8_t.
    for (int v = -127; v <= 127; ++v) {
        EXPECT_NEAR(MpaEqualizerGain(int8_t(v)) * MpaEqualizerGain(int8_t(-v)), 1.0f, 1e-6f) << v;
    }
    for (int v = -128; v <= 127; ++v)
        EXPECT_EQ(MpaEqualizerByte(MpaEqualizerGain(int8_t(v))), v);

    SynthesisPtr s = MakeSynthesis();
    int8_t bytes[32];
    for (int k = 0; k < 32; ++k)
        bytes[k] = int8_t(k * 8 - 128);
    ASSERT_EQ(MpaSynthesisSetGains(s.get(), bytes), 0);
    int8_t back[32];
    MpaSynthesisGetGains(s.get(), back);
    EXPECT_EQ(0, std::memcmp(bytes, back, 32));
    // Null drops the gains, and reading them back must then overwrite the old bytes with 0, the
    // code for gain 1.
    ASSERT_EQ(MpaSynthesisSetGains(s.get(), nullptr), 0);
    EXPECT_EQ(s->gains, nullptr);
    MpaSynthesisGetGains(s.get(), back);
    for (int8_t b : back)
        EXPECT_EQ(b, 0);
}

TEST(MpaSynthesis, ReducedRateWritesEverySecondOrFourthSample)
{
    const std::vector<float> in = RandomSlots(30, 0.05f, 13);
    for (int reduction : {1, 2}) {
        const int step = 1 << reduction;
        SynthesisPtr full = MakeSynthesis();
        SynthesisPtr reduced = MakeSynthesis();
        reduced->reduction = reduction;
        for (int slot = 0; slot < 30; ++slot) {
            int16_t want[32];
            RunSlot(full.get(), &in[slot * 32], want);
            int16_t got[33];
            // Fills the buffer with a marker, including one place past a full slot, so a write
            // beyond the 16 or 8 expected samples is noticed.
            std::fill(std::begin(got), std::end(got), int16_t(0x5555));
            float copy[32];
            std::memcpy(copy, &in[slot * 32], sizeof(copy));
            reduced->input = copy;
            reduced->output = got;
            reduced->stride = 1;
            MpaSynthesizeSlot(reduced.get());
            ASSERT_EQ(reduced->output, got + 32 / step);
            // Reduction only skips samples, with no extra filtering: at reduction 2, got[3] equals
            // want[12].
            for (int j = 0; j < 32 / step; ++j)
                ASSERT_EQ(got[j], want[j * step]) << "reduction " << reduction << " slot " << slot;
            EXPECT_EQ(got[32 / step], 0x5555); // nothing written beyond
        }
    }
}

TEST(MpaSynthesis, InterleavedStereoSharesOneBuffer)
{
    const std::vector<float> left = RandomSlots(10, 0.05f, 17);
    const std::vector<float> right = RandomSlots(10, 0.05f, 19);
    SynthesisPtr l = MakeSynthesis();
    SynthesisPtr r = MakeSynthesis();
    SynthesisPtr lMono = MakeSynthesis();
    SynthesisPtr rMono = MakeSynthesis();
    std::vector<int16_t> pcm(10 * 64);
    // Output is set once and each slot must move it on by 32 * stride = 64, so slot 3 starts at
    // pcm[192].
    l->output = pcm.data();
    l->stride = 2;
    r->output = pcm.data() + 1;
    r->stride = 2;
    for (int slot = 0; slot < 10; ++slot) {
        float a[32];
        float b[32];
        std::memcpy(a, &left[slot * 32], sizeof(a));
        std::memcpy(b, &right[slot * 32], sizeof(b));
        l->input = a;
        r->input = b;
        MpaSynthesizeSlot(l.get());
        MpaSynthesizeSlot(r.get());
        int16_t wantL[32];
        int16_t wantR[32];
        RunSlot(lMono.get(), &left[slot * 32], wantL);
        RunSlot(rMono.get(), &right[slot * 32], wantR);
        // Compared after both channels have written, so a channel that touched its neighbour's
        // samples would fail.
        for (int j = 0; j < 32; ++j) {
            ASSERT_EQ(pcm[slot * 64 + 2 * j], wantL[j]);
            ASSERT_EQ(pcm[slot * 64 + 2 * j + 1], wantR[j]);
        }
    }
}
