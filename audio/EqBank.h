#pragma once
#include <string>

#include "audio/FilterDesign.h"

// The ten-band equaliser bank: ten band-pass resonator designs shared by every
// equaliser, with their centre frequencies. Written once on the UI thread before
// any equaliser exists (SetupEqualizerBands); read-only afterwards.
constexpr int kEqualizerBandCount = 10;

extern CFilterDesign g_EqualizerBands[kEqualizerBandCount];
extern double g_EqualizerCenters[kEqualizerBandCount];

void SetupEqualizerBands();
// "32", "65", ... "1k" ... "16k"; empty for a band outside 0..9.
std::string GetEqualizerBandLabel(int band);
