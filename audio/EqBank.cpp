/*
 * Designs the shared equaliser bands, each an octave above the last, and derives their labels from
 * the stored centres.
 */
#include "audio/EqBank.h"

#include <cstdio>

CFilterDesign g_EqualizerBands[kEqualizerBandCount];
double g_EqualizerCenters[kEqualizerBandCount];

void SetupEqualizerBands() {
    const uint32_t flags = CFilterDesign::optFreqGiven | CFilterDesign::optBandPass | CFilterDesign::optResonator;
    double centre = 32.5;
    for (int i = 0; i < kEqualizerBandCount; ++i) {
        g_EqualizerBands[i].Set(flags, 0, centre, 0.0, 1.85, 0.0);
        g_EqualizerBands[i].Design();
        g_EqualizerCenters[i] = centre;
        // Doubling from 32.5 gives 65, 130 and so on up to 16640.
        centre = centre * 2.0;
    }
}

std::string GetEqualizerBandLabel(int band) {
    if (band < 0 || band >= kEqualizerBandCount) return {};
    // Both steps drop fractions: 32.5 becomes "32" and 1040 becomes "1k".
    const int v = static_cast<int>(g_EqualizerCenters[band]);
    char text[32];
    if (v < 1000)
        std::snprintf(text, sizeof text, "%d", v);
    else
        std::snprintf(text, sizeof text, "%dk", v / 1000);
    return text;
}
