/*
 * Fills the shared design table, one resonator per centre frequency; each entry gets its
 * parameters through Set before Design works on them.
 */
#include "audio/MeterBandFilters.h"

CFilterDesign g_meterBandDesigns[kMeterBands];
const double kMeterBandCentres[kMeterBands] = {40, 100, 250, 600, 1200, 5000};

void DesignMeterBandFilters()
{
    const uint32_t flags = CFilterDesign::optFreqGiven | CFilterDesign::optBandPass | CFilterDesign::optResonator; // 0x488
    for (int i = 0; i < kMeterBands; ++i) {
        g_meterBandDesigns[i].Set(flags, 0, kMeterBandCentres[i], 0.0, 1.0, 0.0);
        g_meterBandDesigns[i].Design();
    }
}
