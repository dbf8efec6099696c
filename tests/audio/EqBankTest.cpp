/*
 * Checks the equaliser's band table, then measures what filters bound to it do to real sines.
 * SetupEqualizerBands runs first in both tests because they read the global centres and band
 * records afterwards.
 */
#include "audio/EqBank.h"
#include "audio/IirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

TEST(EqBank, CentresAndLabels) {
    SetupEqualizerBands();
    const char* labels[] = {"32", "65", "130", "260", "520", "1k", "2k", "4k", "8k", "16k"};
    // Doubling 32.5 is exact in binary, so the centres can be compared with EXPECT_EQ; the tenth
    // is 16640.
    double centre = 32.5;
    for (int i = 0; i < kEqualizerBandCount; ++i) {
        EXPECT_EQ(g_EqualizerCenters[i], centre);
        EXPECT_EQ(GetEqualizerBandLabel(i), labels[i]);
        EXPECT_EQ(g_EqualizerBands[i].m_flags, 0x488u);
        EXPECT_EQ(g_EqualizerBands[i].m_q, 1.85);
        centre *= 2;
    }
    EXPECT_EQ(GetEqualizerBandLabel(10), "");
}

// A sine at a band's centre comes out of its section at the band's gain.
TEST(EqBank, SectionGainAtBandCentres) {
    SetupEqualizerBands();
    const double pi = 3.141592653589793;
    for (int band = 0; band < kEqualizerBandCount; ++band) {
        for (int tenths : {0, 60, -120}) {
            CIirFilter f;
            f.ResetTo(&g_EqualizerBands[band]);
            f.SetDesign(&g_EqualizerBands[band]);
            f.SetGainDb(tenths);
            const double w = 2 * pi * g_EqualizerCenters[band] / 44100.0;
            // The first 0.2 s is left out so the start-up transient does not count; the next 4 s
            // are measured.
            const int settle = 8820, n = 4 * 44100;
            std::complex<double> acc = 0;
            for (int i = 0; i < settle + n; ++i) {
                double y = f.StepBandPass(10000.0 * std::sin(w * i));
                if (i >= settle) acc += y * std::polar(1.0, -w * i);
            }
            // A sine of amplitude A correlated over n samples sums to about nA/2, hence the 2. For
            // 60 tenths the expected ratio is 10^0.3, about 1.995.
            const double amplitude = 2.0 * std::abs(acc) / n / 10000.0;
            EXPECT_NEAR(amplitude, std::pow(10.0, tenths / 200.0), 2e-3) << band << " " << tenths;
        }
    }
}
