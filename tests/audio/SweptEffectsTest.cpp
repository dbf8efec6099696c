// Modulation, phaser and swept filter on known signals.
#include "audio/FXFilter.h"
#include "audio/Modulation.h"
#include "audio/Phasing.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>

using namespace effectrig;

namespace {

template <class E>
void Prepare(E& e, Owner& owner, int channels = 2)
{
    e.m_owner = &owner;
    e.m_enabled = 1;
    ASSERT_EQ(e.Init(kRate * 2 * channels, 16, channels), 1);
}

// Smallest p > 0 with v[i] == v[i + p] over the whole sequence; 0 for none below limit.
int Period(const std::vector<int>& v, int limit)
{
    for (int p = 1; p < limit; ++p) {
        bool same = true;
        for (size_t i = 0; i + size_t(p) < v.size() && same; ++i)
            same = v[i] == v[i + size_t(p)];
        if (same)
            return p;
    }
    return 0;
}

} // namespace

TEST(Modulation, GainFollowsTheOscillatorAtTwiceTheRateInStereo)
{
    const struct {
        const char* what;
        std::string shape, freq, bipolar;
        int channels, period, low, high;
    } cases[] = {
        // 1000 Hz at 44.1 kHz: a 44-entry table; stereo walks it with both channels.
        {"sine mono", "1", "1000", "0", 1, 44, 10000, 15000},
        {"sine stereo", "1", "1000", "0", 2, 22, 10000, 15000},
        {"sine stays unipolar when bipolar", "1", "1000", "1", 1, 44, 10000, 15000},
        {"bipolar triangle", "2", "1000", "1", 1, 44, 5000, 15000},
        {"frequency 0: constant 1 + wet", "1", "0", "0", 2, 1, 15000, 15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        CModulation m;
        m.m_params[2].m_value = c.shape;
        m.m_params[3].m_value = c.freq;
        m.m_params[4].m_value = c.bipolar;
        Prepare(m, owner, c.channels);
        std::vector<int16_t> pcm(size_t(4410 * c.channels), 10000);
        RunBlocks(m, pcm);
        const auto left = Channel(pcm, c.channels, 0);
        EXPECT_EQ(Period(left, 100), c.period);
        EXPECT_NEAR(*std::min_element(left.begin(), left.end()), c.low, 50);
        EXPECT_NEAR(*std::max_element(left.begin(), left.end()), c.high, 50);
    }
}

TEST(Phaser, FixedSweepMatchesSixAllPassStagesAnalytically)
{
    // Speed 0 holds the coefficient at the top corner (1200 Hz); without feedback
    // the output is x (1 + wet A(w)^6) with A(z) = (z^-1 - a) / (1 - a z^-1).
    for (double hz : {100.0, 700.0, 1200.0, 3000.0, 9000.0}) {
        SCOPED_TRACE(hz);
        Owner owner;
        CPhasing p;
        p.m_params[4].m_value = "0";
        p.m_params[6].m_value = "0";
        Prepare(p, owner);
        const double c = 1200.0 / 22050.0;
        const double a = (1 - c) / (1 + c);
        EXPECT_DOUBLE_EQ(p.GetChannel(0).coefficient[0], 0.0); // set on the first sample
        const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * hz / kRate);
        const std::complex<double> allPass = (z1 - a) / (1.0 - a * z1);
        const double gain = std::abs(1.0 + 0.5 * std::pow(allPass, 6));
        auto pcm = Sine(2 * kRate / 10, 2, hz, 10000);
        RunBlocks(p, pcm);
        EXPECT_DOUBLE_EQ(p.GetChannel(1).coefficient[5], a);
        EXPECT_NEAR(Peak(pcm, 2, 0, kRate / 10), 10000 * gain, 10000 * 0.01 + 2);
        EXPECT_NEAR(Peak(pcm, 2, 1, kRate / 10), 10000 * gain, 10000 * 0.01 + 2);
    }
}

TEST(Phaser, DefaultsSweepTenTimesASecondAndKeepTheirMemoriesAcrossInit)
{
    Owner owner;
    CPhasing p;
    Prepare(p, owner);
    EXPECT_DOUBLE_EQ(p.GetChannel(0).lowest, 1000.0 / 22050);
    EXPECT_DOUBLE_EQ(p.GetChannel(0).highest, 1200.0 / 22050);
    EXPECT_EQ(p.GetChannel(0).lfo.m_length, 440); // 4410 / 10: one sweep per 4400 samples
    EXPECT_EQ(p.m_dry, 1.0);                      // the wet gain alone is set

    // Coefficients change on samples 0, 10, 20, ... only.
    std::vector<double> seen;
    int16_t frame[2] = {100, 100};
    for (int i = 0; i < 30; ++i) {
        p.Process(frame, 2);
        seen.push_back(p.GetChannel(0).coefficient[0]);
    }
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(seen[size_t(i)], seen[size_t(i / 10 * 10)]) << i;
    EXPECT_NE(seen[0], seen[10]);

    auto loud = Sine(kRate / 10, 2, 440, 20000);
    RunBlocks(p, loud);
    ASSERT_EQ(p.Init(kStereoBytes, 16, 2), 1);
    std::vector<int16_t> silence(200, 0);
    RunBlocks(p, silence);
    EXPECT_GT(Peak(silence, 2, 0, 0), 0); // the kept memories ring on

    CPhasing fresh;
    Prepare(fresh, owner);
    std::vector<int16_t> quiet(200, 0);
    RunBlocks(fresh, quiet);
    EXPECT_EQ(Peak(quiet, 2, 0, 0), 0);
    EXPECT_EQ(fresh.Init(0, 16, 2), 0); // no rate: nothing divides by zero
}

TEST(SweptFilter, SpeedZeroIsAFixedLowPassWhoseLevelDependsOnHowTheMixWasSet)
{
    Owner owner;
    CFXFilter f;
    f.m_params[6].m_value = "0";
    Prepare(f, owner);
    // DC passes a low pass at unity: the level is the wet gain.
    std::vector<int16_t> dc(2 * 400, 10000);
    RunBlocks(f, dc);
    EXPECT_NEAR(Channel(dc, 2, 0).back(), 7500, 1); // 50 x 0.015 after Init
    EXPECT_NEAR(Channel(dc, 2, 1).back(), 7500, 1);
    f.SetMix(50);
    std::vector<int16_t> dc2(2 * 400, 10000);
    RunBlocks(f, dc2);
    EXPECT_NEAR(Channel(dc2, 2, 0).back(), 5000, 1); // 50 x 0.01 once the mix was moved

    // The corner is base + sweep = 3 kHz: 1 kHz passes, 15 kHz is cut.
    auto pass = Sine(4410, 2, 1000, 10000);
    auto cut = Sine(4410, 2, 15000, 10000);
    RunBlocks(f, pass);
    RunBlocks(f, cut);
    EXPECT_NEAR(Peak(pass, 2, 0, 100), 5000, 300);
    EXPECT_LT(Peak(cut, 2, 0, 100), 100);
    EXPECT_LT(Peak(cut, 2, 1, 100), 100);
}

TEST(SweptFilter, RefusedBandDesignKeepsTheTapsInUse)
{
    // Square wave, unipolar: the corner sits at base + sweep for half a period,
    // then at the base itself, where a band pass cannot be designed.
    Owner owner;
    CFXFilter f;
    f.m_params[4].m_value = "3";
    f.m_params[5].m_value = "4";
    f.m_params[6].m_value = "64"; // 6.4 Hz: 68 steps of 100 samples
    Prepare(f, owner);
    int16_t frame[2] = {0, 0};
    for (int i = 0; i < 3000; ++i)
        f.Process(frame, 2);
    const std::vector<double> designed(f.GetFilter(0).m_taps, f.GetFilter(0).m_taps + CFXFilter::kTaps);
    EXPECT_NE(designed, std::vector<double>(CFXFilter::kTaps, 0.0));
    for (int i = 0; i < 1000; ++i) // past sample 3400, into the refused half
        f.Process(frame, 2);
    for (int side = 0; side < 2; ++side)
        EXPECT_EQ(std::vector<double>(f.GetFilter(side).m_taps, f.GetFilter(side).m_taps + CFXFilter::kTaps),
                  designed);
}

TEST(SweptFilter, DefaultsSweepOneToThreeKilohertzOnceASecond)
{
    Owner owner;
    CFXFilter f;
    Prepare(f, owner);
    double low = 1, high = 0;
    int16_t frame[2] = {0, 0};
    for (int i = 0; i < kRate; ++i) {
        f.Process(frame, 2);
        low = std::min(low, f.GetFilter(0).m_highFreq);
        high = std::max(high, f.GetFilter(0).m_highFreq);
    }
    EXPECT_NEAR(low * kRate / 2, 1000, 1);
    EXPECT_NEAR(high * kRate / 2, 3000, 1);
    EXPECT_EQ(f.GetFilter(0).m_lowFreq, 0.0);
    EXPECT_EQ(f.GetFilter(0).m_tapCount, 25);
}
