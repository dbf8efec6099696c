#include "audio/FilterDesign.h"
#include "audio/FilterDesigner.h"

#include "FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

using filterresponse::Response;

// Same, from a designer's working coefficients (for designs too large for a record).
std::complex<double> Response(const CFilterDesigner& d, double hz, double gain) {
    std::complex<double> z = std::polar(1.0, 2.0 * kPi * hz / 44100.0);
    std::complex<double> num = 0.0, den = std::pow(z, d.PoleCount());
    for (int i = 0; i <= d.ZeroCount(); ++i) num += d.XCoeff(i) * std::pow(z, i);
    for (int i = 0; i < d.PoleCount(); ++i) den -= d.YCoeff(i) * std::pow(z, i);
    return num / den / gain;
}

void ExpectSignificant(double actual, double expected) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-9) << "expected " << expected;
}

struct CueCase {
    uint32_t flags;
    double f1, f2;
    double gain;
    std::vector<double> x;
    std::vector<double> y;  // oldest first
};

}  // namespace

// The fixed cue-search filters are published design output at 44100 Hz.
TEST(FilterDesign, MatchesCueFilterTable) {
    const CueCase cases[] = {
        {0x1422, 50, 0, 79217.55161, {1, 2, 1}, {-0.9899760139, 1.9899255201}},
        {0x1482, 200, 500, 2253.578916, {1, 0, -2, 0, 1},
         {-0.9413432994, 3.8183774016, -5.8126098353, 3.9355717353}},
        {0x1442, 200, 0, 1.020353514, {1, -2, 1}, {-0.9605029194, 1.9597070338}},
        {0x1442, 2000, 0, 1.223443107, {1, -2, 1}, {-0.6683689946, 1.6010923942}},
    };
    for (const CueCase& c : cases) {
        SCOPED_TRACE(c.f1);
        CFilterDesign d;
        d.Set(c.flags, 2, c.f1, c.f2, 0, 0);
        ASSERT_EQ(d.Design(), 1);
        ExpectSignificant(d.m_gain, c.gain);
        ASSERT_EQ(d.m_xCount, static_cast<int>(c.x.size()));
        ASSERT_EQ(d.m_poleCount, static_cast<int>(c.y.size()));
        for (size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(d.m_x[i], c.x[i], 1e-12);
        for (size_t i = 0; i < c.y.size(); ++i) ExpectSignificant(d.m_y[i], c.y[i]);
    }
}

// Bilinear designs with prewarping keep the analogue corner exactly: Butterworth and
// (-3 dB normalised) Bessel are 3 dB down there.
TEST(FilterDesign, ButterworthAndBesselAreThreeDbDownAtTheCorner) {
    const double half = 1.0 / std::sqrt(2.0);
    for (uint32_t proto : {CFilterDesign::optButterworth, CFilterDesign::optBessel}) {
        for (int order = 1; order <= 4; ++order) {
            SCOPED_TRACE(order);
            CFilterDesign lp, hp;
            lp.Set(0x1420 | proto, order, 1000, 0, 0, 0);
            hp.Set(0x1440 | proto, order, 3000, 0, 0, 0);
            ASSERT_EQ(lp.Design(), 1);
            ASSERT_EQ(hp.Design(), 1);
            EXPECT_NEAR(std::abs(Response(lp, 1000)), half, 1e-9);
            EXPECT_NEAR(std::abs(Response(lp, 0)), 1.0, 1e-12);
            EXPECT_NEAR(std::abs(Response(hp, 3000)), half, 1e-9);
            EXPECT_NEAR(std::abs(Response(hp, 22050)), 1.0, 1e-12);
        }
    }
}

// Every Bessel order of the table: the prototype poles are the roots of the reverse
// Bessel polynomial, scaled so the response is 3 dB down at 1 rad/s.
TEST(FilterDesign, BesselTableHoldsScaledBesselPolynomialRoots) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        CFilterDesigner designer;
        ASSERT_EQ(designer.DesignFilter(0x1421, n, 1000, 0, 0, 0), 1);
        ASSERT_EQ(designer.SPoleCount(), n);
        const double w1 = 2.0 * std::tan(kPi * 1000 / 44100.0);
        std::vector<std::complex<double>> d{1.0};  // prototype denominator, d[k] of s^k
        for (int k = 0; k < n; ++k) {
            std::complex<double> p = designer.SPoles()[k] / w1;
            std::vector<std::complex<double>> next(d.size() + 1, 0.0);
            for (size_t i = 0; i < d.size(); ++i) {
                next[i + 1] += d[i];
                next[i] -= p * d[i];
            }
            d = next;
        }
        // Reverse Bessel coefficients a_k = (2n-k)! / (2^(n-k) k! (n-k)!).
        std::vector<double> a(n + 1);
        for (int k = 0; k <= n; ++k)
            a[k] = std::tgamma(2 * n - k + 1) / (std::pow(2.0, n - k) * std::tgamma(k + 1) * std::tgamma(n - k + 1));
        const double alpha = std::pow(a[0] / a[n] / d[0].real(), 1.0 / n);
        for (int k = 0; k <= n; ++k) {
            EXPECT_NEAR(d[k].imag(), 0.0, 1e-9);
            EXPECT_NEAR(d[k].real(), a[k] / a[n] * std::pow(alpha, k - n), 1e-9 * std::fabs(d[k].real()));
        }
        // The table carries 12 digits; high orders lose a few more in the z-plane.
        EXPECT_NEAR(std::abs(Response(designer, 1000, std::abs(designer.DcGain()))), 1.0 / std::sqrt(2.0), 1e-8);
    }
}

// Chebyshev: an odd order peaks at 0 Hz and is down by the ripple at the corner;
// an even order sits at the ripple trough at both.
TEST(FilterDesign, ChebyshevRippleAtTheCorner) {
    const double ripple = -0.5;
    const double trough = std::pow(10.0, ripple / 20.0);
    CFilterDesign odd, even;
    odd.Set(0x1424, 3, 2000, 0, 0, ripple);
    even.Set(0x1424, 4, 2000, 0, 0, ripple);
    ASSERT_EQ(odd.Design(), 1);
    ASSERT_EQ(even.Design(), 1);
    EXPECT_NEAR(std::abs(Response(odd, 2000)), trough, 1e-9);
    EXPECT_NEAR(std::abs(Response(even, 2000)), 1.0, 1e-9);
    double peak = 0;
    for (double f = 0; f <= 2000; f += 1) peak = std::max(peak, std::abs(Response(even, f)));
    EXPECT_NEAR(peak, 1.0 / trough, 1e-5);
    EXPECT_LT(std::abs(Response(even, 6000)), 0.05);
}

TEST(FilterDesign, ResonatorPeaksAtItsCentre) {
    CFilterDesign d;
    d.Set(0x488, 0, 1040, 0, 1.85, 0);
    ASSERT_EQ(d.Design(), 1);
    EXPECT_EQ(d.m_xCount, 3);
    EXPECT_EQ(d.m_poleCount, 2);
    EXPECT_DOUBLE_EQ(d.m_x[0], -1.0);
    EXPECT_DOUBLE_EQ(d.m_x[1], 0.0);
    EXPECT_DOUBLE_EQ(d.m_x[2], 1.0);
    std::complex<double> h = Response(d, 1040);
    EXPECT_NEAR(std::abs(h), 1.0, 1e-12);
    EXPECT_NEAR(std::arg(h), 0.0, 1e-9);  // the pole search zeroes the phase
    EXPECT_LT(std::abs(Response(d, 520)), 0.8);
    EXPECT_LT(std::abs(Response(d, 2080)), 0.8);

    // A second frequency of 0 means the same as the first.
    CFilterDesign same;
    same.Set(0x488, 0, 1040, 1040, 1.85, 0);
    ASSERT_EQ(same.Design(), 1);
    EXPECT_EQ(same.m_gain, d.m_gain);
    EXPECT_EQ(same.m_y[0], d.m_y[0]);
    EXPECT_EQ(same.m_y[1], d.m_y[1]);
}

TEST(FilterDesign, NotchAndAllPassResonators) {
    CFilterDesign notch, allPass;
    notch.Set(0x508, 0, 1000, 0, 5, 0);
    allPass.Set(0x608, 0, 1000, 0, 5, 0);
    ASSERT_EQ(notch.Design(), 1);
    ASSERT_EQ(allPass.Design(), 1);
    // The resonator bit selects the centre gain, which a notch makes 0.
    EXPECT_NEAR(notch.m_gain, 0.0, 1e-12);
    notch.m_gain = 1.0;
    EXPECT_NEAR(std::abs(Response(notch, 0)), 1.0, 0.05);
    // Zeros reflected from the poles give a flat magnitude 1 / r^2, which is the
    // stored gain, so the scaled response is 1 everywhere.
    const double theta = 2.0 * kPi * 1000 / 44100.0;
    const double r = std::exp(-theta / (2.0 * 5));
    EXPECT_NEAR(allPass.m_gain, 1.0 / (r * r), 1e-9);
    for (double f : {100.0, 1000.0, 5000.0}) EXPECT_NEAR(std::abs(Response(allPass, f)), 1.0, 1e-9);
}

TEST(FilterDesign, FourPoleLowPassAndPlainBandStop) {
    CFilterDesign lp;
    lp.Set(0x1422, 4, 150, 0, 0, 0);
    ASSERT_EQ(lp.Design(), 1);
    const double binomial[] = {1, 4, 6, 4, 1};
    ASSERT_EQ(lp.m_xCount, 5);
    EXPECT_EQ(lp.m_poleCount, 4);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(lp.m_x[i], binomial[i], 1e-12);
    EXPECT_NEAR(std::abs(Response(lp, 0)), 1.0, 1e-8);

    CFilterDesign bs;
    bs.Set(0x1502, 2, 500, 2000, 0, 0);
    bs.m_gain = 42.0;
    ASSERT_EQ(bs.Design(), 1);
    EXPECT_EQ(bs.m_gain, 42.0);
    EXPECT_EQ(bs.m_poleCount, 4);
    // The stopped band's zero sits at the geometric centre of the warped edges.
    const double a1 = std::tan(kPi * 500 / 44100.0), a2 = std::tan(kPi * 2000 / 44100.0);
    const double centre = std::atan(std::sqrt(a1 * a2)) / kPi * 44100.0;
    const double dc = std::abs(Response(bs, 0));
    EXPECT_NEAR(std::abs(Response(bs, 22050)) / dc, 1.0, 1e-9);
    EXPECT_LT(std::abs(Response(bs, centre)) / dc, 1e-9);
    EXPECT_NEAR(std::abs(Response(bs, 500)) / dc, 1.0 / std::sqrt(2.0), 1e-9);
}

TEST(FilterDesign, ProportionalIntegralAndMatchedZ) {
    CFilterDesigner pi;
    ASSERT_EQ(pi.DesignFilter(0x430, 0, 100, 0, 0, 0), 1);
    EXPECT_EQ(pi.PoleCount(), 1);
    EXPECT_NEAR(pi.ZPoles()[0].real(), 1.0, 1e-15);  // integrator
    CFilterDesigner matched;
    ASSERT_EQ(matched.DesignFilter(0x9422, 2, 1000, 0, 0, 0), 1);
    // Matched z maps s to e^s and adds no zeros at -1.
    EXPECT_EQ(matched.ZeroCount(), 0);
    const double w = 2.0 * kPi * 1000 / 44100.0;
    std::complex<double> p = std::exp(std::polar(w, 0.75 * kPi));
    EXPECT_NEAR(std::abs(matched.ZPoles()[0] - p) * std::abs(matched.ZPoles()[1] - p), 0.0, 1e-12);
}

// A request the designer refuses keeps the message text but never ends the program;
// the record keeps its previous design.
TEST(FilterDesign, RefusedRequestsFailAndKeepThePreviousDesign) {
    CFilterDesign d;
    d.Set(0x1422, 2, 50, 0, 0, 0);
    ASSERT_EQ(d.Design(), 1);
    const CFilterDesign before = d;

    d.Set(0x1424, 2, 1000, 0, 0, 0.0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Design(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mkfilter: Chebyshev ripple is 0 dB; must be .lt. 0.0\n");
    EXPECT_EQ(d.m_gain, before.m_gain);
    EXPECT_EQ(d.m_poleCount, before.m_poleCount);

    CFilterDesigner big;
    testing::internal::CaptureStderr();
    EXPECT_EQ(big.DesignFilter(0x1424, 2, 1000, 0, 1.5, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mkfilter: Chebyshev ripple is 1.5 dB; must be .lt. 0.0\n");

    // Results that do not fit the record, and Bessel orders outside the table.
    CFilterDesign tooBig;
    tooBig.Set(0x1422, 6, 100, 0, 0, 0);
    tooBig.m_gain = 3.0;
    EXPECT_EQ(tooBig.Design(), 0);
    EXPECT_EQ(tooBig.m_gain, 3.0);
    CFilterDesigner bessel11;
    EXPECT_EQ(bessel11.DesignFilter(0x1421, 11, 100, 0, 0, 0), 0);
}

TEST(FilterDesign, ExtraZeroPairAtDc) {
    CFilterDesigner d;
    ASSERT_EQ(d.DesignFilter(0x11442, 2, 1000, 0, 0, 0), 1);
    EXPECT_EQ(d.ZeroCount(), 4);
    EXPECT_EQ(d.PoleCount(), 4);
    EXPECT_EQ(d.ZZeros()[2], std::complex<double>(1.0, 0.0));
    EXPECT_EQ(d.ZZeros()[3], std::complex<double>(1.0, 0.0));
}

// Each design keeps its working state to itself, so designs may run side by side.
TEST(FilterDesign, DesignsInParallelMatchSerialDesigns) {
    auto run = [](int seed) {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            CFilterDesign d;
            d.Set(i % 2 ? 0x488 : 0x1482, 2, 100 + seed + i * 10, i % 2 ? 0 : 3000 + i, 1.85, 0);
            d.Design();
            out.insert(out.end(), {d.m_gain, d.m_y[0], d.m_y[1], d.m_y[2], d.m_y[3]});
        }
        return out;
    };
    std::vector<std::vector<double>> serial, parallel(4);
    for (int t = 0; t < 4; ++t) serial.push_back(run(t));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { parallel[t] = run(t); });
    for (auto& th : threads) th.join();
    EXPECT_EQ(parallel, serial);
}

// A resonator too broad for the pole search warns and keeps its last poles.
TEST(FilterDesign, UnconvergedResonatorWarnsAndStillDesigns) {
    CFilterDesign d;
    d.Set(0x488, 0, 1000, 0, 0.2, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(d.Design(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mkfilter: warning: failed to converge\n");
    EXPECT_EQ(d.m_poleCount, 2);
    EXPECT_GT(d.m_gain, 0.0);
}
