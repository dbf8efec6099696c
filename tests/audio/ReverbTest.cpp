// The reverb: its line lengths and gains, and its sound on an impulse.
#include "audio/Reverb.h"

#include "EffectRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace effectrig;

// Each side has its own four comb lengths, while the two all-pass lengths are shared. Lengths are
// in samples and follow the rate, so 22050 gives roughly half of the 44100 values, moved to a
// prime.
TEST(Reverb, LineLengthsFollowTheRateAsPrimes)
{
    const struct {
        int rate;
        int combs[2][4];
        int allPasses[2];
    } cases[] = {
        {44100, {{2467, 2753, 3217, 3533}, {2531, 2903, 3877, 4127}}, {599, 97}},
        {22050, {{1237, 1381, 1607, 1777}, {1277, 1451, 1949, 2063}}, {307, 47}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        Owner owner;
        CReverb r;
        r.m_owner = &owner;
        // Init takes bytes per second, which for 16-bit stereo is the rate times 4.
        ASSERT_EQ(r.Init(c.rate * 4, 16, 2), 1);
        for (int side = 0; side < 2; ++side) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(r.GetComb(side, k).m_length, c.combs[side][k]) << side << k;
            for (int second = 0; second < 2; ++second) {
                EXPECT_EQ(r.GetAllPass(side, second).m_length, c.allPasses[second]);
                EXPECT_EQ(r.GetAllPass(side, second).m_gain, 0.70710678);
            }
        }
    }
    for (auto [n, prime] : {std::pair{1, 1}, {2, 1}, {3, 1}, {4, 0}, {9, 0}, {25, 0}, {2467, 1}, {2469, 0}})
        EXPECT_EQ(IsPrime(n), prime) << n;
    // 1433 x 44100 / 25641 is about 2464.6; 2465 and 2466 are not prime, so the length becomes
    // 2467.
    EXPECT_EQ(NextPrimeLength(1433, 44100 / 25641.0), 2467);
}

// 30870 samples are 0.7 seconds at 44100, the decay in force here. A sound passes through a comb
// 30870 / length times in that period, and the gain raised to that power must be 0.001, which is
// 60 dB down.
TEST(Reverb, CombGainsFallSixtyDecibelsOverTheDecay)
{
    Owner owner;
    CReverb r;
    r.m_owner = &owner;
    ASSERT_EQ(r.Init(kStereoBytes, 16, 2), 1);
    EXPECT_NEAR(r.GetComb(0, 0).m_gain, 0.576, 5e-4); // 10^(-3 x 2467 / 30870)
    for (int k = 0; k < 4; ++k) {
        const CReverbLine& comb = r.GetComb(1, k);
        EXPECT_NEAR(std::pow(comb.m_gain, 30870.0 / comb.m_length), 0.001, 1e-9);
    }

    // Decay 0 (also an effect without an owner): gains 0, no division by zero.
    CReverb orphan;
    ASSERT_EQ(orphan.Init(kStereoBytes, 16, 2), 1);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(orphan.GetComb(0, k).m_gain, 0.0);
}

TEST(Reverb, ImpulseResponseIsSixtyDecibelsDownNearTheDecayTime)
{
    for (int decay : {300, 700, 2000}) {
        SCOPED_TRACE(decay);
        Owner owner;
        CReverb r;
        r.m_owner = &owner;
        r.m_enabled = 1;
        r.m_params[0].m_value = "100";
        // Parameters are held as text and the decay is in milliseconds. It is set before Init,
        // which works out the comb gains from it.
        r.m_params[2].m_value = std::to_string(decay);
        ASSERT_EQ(r.Init(kRate * 2, 16, 1), 1);
        // Twice the decay time, so that the point 60 dB down falls inside the recording.
        const int frames = kRate * decay / 1000 * 2;
        auto pcm = Impulse(frames, 1, 0, 0, 32000);
        RunBlocks(r, pcm);
        // Energy in 10 ms windows, from the loudest window on.
        const int w = kRate / 100;
        std::vector<double> energy;
        for (int at = 0; at + w <= frames; at += w) {
            double e = 0;
            for (int i = at; i < at + w; ++i)
                e += double(pcm[size_t(i)]) * pcm[size_t(i)];
            energy.push_back(e);
        }
        const auto loudest = std::max_element(energy.begin(), energy.end());
        // Energy goes with the square of the amplitude, so 60 dB down is a factor of 1e-6 here,
        // not 1e-3. The search starts at the loudest window, so the quiet before the first echo is
        // not taken for the end.
        const auto down = std::find_if(loudest, energy.end(), [&](double e) { return e < *loudest * 1e-6; });
        ASSERT_NE(down, energy.end());
        const double ms = double(down - loudest) * 10;
        EXPECT_NEAR(ms, decay, decay * 0.15);
    }
}

TEST(Reverb, MixZeroPassesTheInputWhileTheLinesKeepRunning)
{
    Owner owner;
    CReverb r;
    r.m_owner = &owner;
    r.m_enabled = 1;
    r.m_params[0].m_value = "0";
    ASSERT_EQ(r.Init(kStereoBytes, 16, 2), 1);
    auto pcm = Sine(kRate / 10, 2, 330, 12000);
    const auto original = pcm;
    RunBlocks(r, pcm);
    EXPECT_EQ(pcm, original);

    // The input is now silent, so anything heard must come from what the lines stored while the
    // mix was 0. The new mix takes effect without another Init.
    r.SetMix(100);
    std::vector<int16_t> silence(2 * kRate / 10, 0);
    RunBlocks(r, silence);
    EXPECT_GT(Peak(silence, 2, 0, 0), 100);
    EXPECT_GT(Peak(silence, 2, 1, 0), 100);
}

TEST(Reverb, MonoUsesOnlyTheLeftLines)
{
    Owner owner;
    CReverb r;
    r.m_owner = &owner;
    r.m_enabled = 1;
    ASSERT_EQ(r.Init(kRate * 2, 16, 1), 1);
    auto pcm = Sine(kRate / 10, 1, 330, 12000);
    RunBlocks(r, pcm);
    const CReverbLine& right = r.GetComb(1, 0);
    // The right comb still has its length and buffer in mono, but nothing may be written into it.
    EXPECT_TRUE(std::all_of(right.m_ring, right.m_ring + right.m_length, [](double v) { return v == 0.0; }));
    const CReverbLine& left = r.GetComb(0, 0);
    EXPECT_FALSE(std::all_of(left.m_ring, left.m_ring + left.m_length, [](double v) { return v == 0.0; }));
}
