#pragma once
// What the MPEG deck tests compare: the stream's own decode from the start, and
// what a manual-clock card hears of a deck, step by step.
#include "DeckEngineRig.h"

#include "audio/MpegStream.h"

namespace deckrig {

// The whole file as the stream decodes it from the start, interleaved 16-bit stereo.
inline std::vector<int16_t> DecodeAll(const std::string& path)
{
    CMpegStream s;
    std::vector<int16_t> out;
    if (s.Open(path) != 1)
        return out;
    std::vector<int16_t> block(8192);
    int n;
    while ((n = s.Read(reinterpret_cast<uint8_t*>(block.data()), uint32_t(block.size() * 2))) > 0)
        out.insert(out.end(), block.begin(), block.begin() + n / 2);
    return out;
}

// Plays `count` steps of `step` frames with a feeder pass after each; the raw samples heard.
inline std::vector<int16_t> PlayRaw(CSoundCard& card, CDeckEngine& engine, uint32_t step, int count)
{
    std::vector<int16_t> all;
    std::vector<int16_t> pcm(size_t(step) * 2);
    for (int i = 0; i < count; ++i) {
        Rig::Out(card)->advance(step, pcm.data());
        all.insert(all.end(), pcm.begin(), pcm.end());
        engine.GetFeederThread().Step();
    }
    return all;
}

} // namespace deckrig
