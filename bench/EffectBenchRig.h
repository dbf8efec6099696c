#pragma once
// What the effect and chain benchmarks and the soak share: a quarter-scale
// stereo noise, the desk's default filter designs and a media with a fixed
// tempo for the effects to belong to.
#include "audio/EffectsOwner.h"
#include "audio/FilterDesign.h"

#include <cstdint>
#include <vector>

namespace benchrig {

inline std::vector<int16_t> StereoNoise(int frames, uint32_t seed)
{
    std::vector<int16_t> pcm(2 * size_t(frames));
    for (auto& s : pcm) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<int16_t>(int32_t(seed >> 16) / 4);
    }
    return pcm;
}

// The document's default designs: bass kill high pass at 200 Hz, the three bands.
struct DeskDesigns {
    DeskDesigns()
    {
        kill.Set(0x1442, 2, 200, 0, 0, 0);
        kill.Design();
        const double corners[3][2] = {{20, 500}, {200, 5000}, {2000, 20000}};
        for (int b = 0; b < 3; ++b) {
            bands[b].Set(0x1482, 2, corners[b][0], corners[b][1], 0, 0);
            bands[b].Design();
        }
    }
    CFilterDesign kill;
    CFilterDesign bands[3];
};

struct Owner : CEffectsOwner {
    float GetEffectiveTempo() const override { return 120.0f; }
};

} // namespace benchrig
