#pragma once
// Helpers for the effect tests: an owner with a tempo, and blocks of known signals
// run through an effect the way the deck's chain does.
#include "audio/Effects.h"
#include "audio/EffectsOwner.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace effectrig {

constexpr int kRate = 44100;
constexpr int kStereoBytes = kRate * 4;

struct Owner : CEffectsOwner {
    float tempo = 120.0f;
    float GetEffectiveTempo() const override { return tempo; }
};

// Frames of interleaved stereo (or mono) silence with one sample set.
inline std::vector<int16_t> Impulse(int frames, int channels, int frame, int channel, int16_t value)
{
    std::vector<int16_t> pcm(size_t(frames) * size_t(channels), 0);
    pcm[size_t(frame) * size_t(channels) + size_t(channel)] = value;
    return pcm;
}

inline std::vector<int16_t> Sine(int frames, int channels, double hz, double amplitude, int rate = kRate)
{
    std::vector<int16_t> pcm(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * size_t(channels) + size_t(c)] =
                int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * i / rate)));
    return pcm;
}

// Runs the whole block through the effect in chunks of a feeder pass.
inline void RunBlocks(CEffects& e, std::vector<int16_t>& pcm, int chunkValues = 8820)
{
    for (size_t at = 0; at < pcm.size(); at += size_t(chunkValues)) {
        const size_t n = std::min(pcm.size() - at, size_t(chunkValues));
        e.Process(pcm.data() + at, unsigned(n));
    }
}

// One channel's values.
inline std::vector<int> Channel(const std::vector<int16_t>& pcm, int channels, int channel)
{
    std::vector<int> v;
    for (size_t i = size_t(channel); i < pcm.size(); i += size_t(channels))
        v.push_back(pcm[i]);
    return v;
}

// Peak amplitude of one channel from `from` on.
inline double Peak(const std::vector<int16_t>& pcm, int channels, int channel, int from)
{
    double p = 0;
    for (size_t i = size_t(from) * size_t(channels) + size_t(channel); i < pcm.size(); i += size_t(channels))
        p = std::max(p, std::fabs(double(pcm[i])));
    return p;
}

} // namespace effectrig
