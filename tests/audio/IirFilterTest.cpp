/*
 * Tests the IIR filter that runs a designed record one sample at a time. The specialised
 * recurrences are compared with a slow direct form computed from the same design, so both must
 * agree sample by sample. The other tests cover settling, the choice of recurrence from the design
 * flags, and which state survives unbinding and resetting.
 */
#include "audio/FilterDesign.h"
#include "audio/IirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Direct form of a design: y(n) = sum x[i] u(n - zeros + i) + sum y[i] y(n - poles + i),
// with u the input divided by the gain.
std::vector<double> Reference(const CFilterDesign& d, const std::vector<double>& input) {
    std::vector<double> u, y;
    const int zeros = d.m_xCount - 1, poles = d.m_poleCount;
    for (size_t n = 0; n < input.size(); ++n) {
        // The gain is taken out of the input, so the stored history is already scaled and the
        // feedback terms need no further division.
        u.push_back(input[n] / d.m_gain);
        double sum = 0;
        for (int i = 0; i <= zeros; ++i) {
            // The cast comes before the subtraction because size_t would wrap below zero. With two
            // zeros and n = 0, k runs -2, -1, 0, and the negative ones are samples before the
            // start, which count as 0.
            long k = static_cast<long>(n) - zeros + i;
            if (k >= 0) sum += d.m_x[i] * u[k];
        }
        for (int i = 0; i < poles; ++i) {
            long k = static_cast<long>(n) - poles + i;
            if (k >= 0) sum += d.m_y[i] * y[k];
        }
        y.push_back(sum);
    }
    return y;
}

// A failed design is recorded by EXPECT_EQ but the record is still returned, since ASSERT_EQ
// cannot be used in a function that returns a value.
CFilterDesign Designed(uint32_t flags, int order, double f1, double f2, double q = 0) {
    CFilterDesign d;
    d.Set(flags, order, f1, f2, q, 0);
    EXPECT_EQ(d.Design(), 1);
    return d;
}

std::vector<double> Impulse(size_t n, double height) {
    std::vector<double> v(n, 0.0);
    v[0] = height;
    return v;
}

}  // namespace

// Each recurrence against the design's own direct form, on an impulse and on a step.
TEST(IirFilter, RecurrencesMatchTheDirectForm) {
    struct Case {
        CFilterDesign design;
        double outputGainTenths;
        std::function<double(CIirFilter&, double)> step;
    };
    // Each row names the step function that fits its design's shape and order. The two band-pass
    // rows also carry an output gain: 60 tenths is a factor of about 1.995, -120 about 0.251.
    Case cases[] = {
        {Designed(0x1422, 2, 300, 0), 0, [](CIirFilter& f, double s) { return f.StepLowPass(s); }},
        {Designed(0x1442, 2, 300, 0), 0, [](CIirFilter& f, double s) { return f.StepHighPass(s); }},
        {Designed(0x1482, 2, 300, 1200), 60, [](CIirFilter& f, double s) { return f.StepBandPass4(s); }},
        {Designed(0x488, 0, 1040, 0, 1.85), -120, [](CIirFilter& f, double s) { return f.StepBandPass(s); }},
        {Designed(0x1422, 4, 150, 0), 0, [](CIirFilter& f, double s) { return f.StepLowPass4(s); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.design.m_flags);
        const double g = std::pow(10.0, c.outputGainTenths / 200.0);
        const bool scaled = c.outputGainTenths != 0;
        // The impulse exposes the recurrence's decay, the constant input its build-up to a steady
        // level.
        for (const std::vector<double>& input : {Impulse(400, 10000.0), std::vector<double>(400, 10000.0)}) {
            CIirFilter f;
            f.ResetTo(&c.design);
            f.SetDesign(&c.design);
            f.SetGainDb(static_cast<int>(c.outputGainTenths));
            std::vector<double> ref = Reference(c.design, input);
            for (size_t n = 0; n < input.size(); ++n) {
                double expected = scaled ? ref[n] * g : ref[n];
                // The tolerance is relative for large outputs but never falls below 1e-9, as a
                // decaying response comes close to 0.
                ASSERT_NEAR(c.step(f, input[n]), expected, 1e-9 * std::max(1.0, std::fabs(expected))) << n;
            }
        }
    }
}

TEST(IirFilter, StepResponsesSettleAtTheDesignGain) {
    CFilterDesign lp = Designed(0x1422, 2, 200, 0), hp = Designed(0x1442, 2, 200, 0);
    // No step function is named here: Step picks the recurrence from the kind set by SetDesign.
    // After one second of constant input the low pass must give it back whole and the high pass
    // must give nothing.
    CIirFilter low, high;
    low.SetDesign(&lp);
    high.SetDesign(&hp);
    double a = 0, b = 0;
    for (int n = 0; n < 44100; ++n) {
        a = low.Step(1000.0);
        b = high.Step(1000.0);
    }
    EXPECT_NEAR(a, 1000.0, 1e-6);
    EXPECT_NEAR(b, 0.0, 1e-6);
}

TEST(IirFilter, KindFromTheDesignFlags) {
    // 0x488 and 0x1482 share the bits 0x480 yet must give different kinds. A band stop, 0x1502,
    // has no recurrence and gives 0, as do empty flags.
    const std::pair<uint32_t, int> cases[] = {{0x488, 4}, {0x1422, 1}, {0x1442, 2}, {0x1482, 3}, {0x1502, 0}, {0x0, 0}};
    for (auto [flags, kind] : cases) {
        CFilterDesign d;
        d.m_flags = flags;
        CIirFilter f;
        EXPECT_EQ(f.KindFromDesign(), 0);
        // The design is never computed here; binding a record with flags is enough to find the
        // kind.
        f.ResetTo(&d);
        EXPECT_EQ(f.KindFromDesign(), kind) << flags;
    }
}

TEST(IirFilter, BindingResetAndUnbinding) {
    CFilterDesign d = Designed(0x1422, 2, 50, 0);
    CIirFilter f;
    EXPECT_EQ(f.Step(123.0), 123.0);  // kind 0 passes through
    f.SetDesign(&d);
    // -200 tenths is -20 dB, a factor of 0.1.
    f.SetGainDb(-200);
    EXPECT_EQ(f.m_kind, 1);
    EXPECT_EQ(f.m_inputGain, d.m_gain);
    EXPECT_DOUBLE_EQ(f.m_outputGain, 0.1);
    EXPECT_EQ(f.m_c[1], d.m_y[1]);
    f.Step(5000.0);

    f.SetDesign(nullptr);  // unbinds only
    EXPECT_EQ(f.m_design, nullptr);
    EXPECT_EQ(f.m_kind, 1);
    EXPECT_EQ(f.m_c[1], d.m_y[1]);
    // The earlier Step left output history behind, and unbinding must not clear it.
    EXPECT_NE(f.m_yv[4] + f.m_yv[2], 0.0);

    // Unlike unbinding, Reset also returns the kind to pass-through, sets the output gain to 1 and
    // clears the coefficients and both histories.
    f.Reset();
    EXPECT_EQ(f.m_kind, 0);
    EXPECT_EQ(f.m_outputGain, 1.0);
    EXPECT_EQ(f.m_inputGain, d.m_gain);  // kept until the next bind
    EXPECT_EQ(f.m_c[0], 0.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.m_xv[i] + f.m_yv[i], 0.0);
}
