#pragma once
// The six band-filter designs the level meters' band display shares (40, 100,
// 250, 600, 1200 and 5000 Hz, resonators of the equaliser bank's kind). The
// document designs them when it sets up its beat filters; the meters bind
// filters of their own to them. Design on the user-interface thread before
// any meter shows bands; afterwards read-only.
#include "audio/FilterDesign.h"

constexpr int kMeterBands = 6;
extern CFilterDesign g_meterBandDesigns[kMeterBands];
extern const double kMeterBandCentres[kMeterBands];

void DesignMeterBandFilters();
