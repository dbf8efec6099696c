#pragma once
// What the effect and chain benchmarks share: a quarter-scale stereo noise and
// a media with a fixed tempo for the effects to belong to.
#include "audio/EffectsOwner.h"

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

struct Owner : CEffectsOwner {
    float GetEffectiveTempo() const override { return 120.0f; }
};

} // namespace benchrig
