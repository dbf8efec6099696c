#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "MpaTestStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// The fuzz target over random bytes and over damaged copies of valid streams of every layer, so
// that the bounds of the reader, the reservoir and the PCM buffer are exercised deep inside frames.
TEST(MpaFrameLayerFuzz, GeneratedInputsStayInBounds)
{
    std::mt19937 rng(2024);
    std::vector<uint8_t> valid;
    const HeaderFields kinds[] = {
        {},
        {.protection = 0, .mode = 3},
        {.version = 0, .bitRateIndex = 14, .sampleRateIndex = 2},
        {.version = 2, .bitRateIndex = 14, .sampleRateIndex = 2},
        {.bitRateIndex = 14, .sampleRateIndex = 2},
        {.layer = 2, .bitRateIndex = 14, .sampleRateIndex = 2},
        {.layer = 1, .bitRateIndex = 14, .sampleRateIndex = 2},
    };
    for (const HeaderFields& f : kinds) {
        MpaFrameHeader h;
        MpaParseHeader(HeaderWord(f), &h);
        int32_t length = 0;
        ASSERT_EQ(MpaFrameLength(&h, &length, nullptr), 0);
        for (int n = 0; n < 4; ++n) {
            AppendWord(valid, HeaderWord(f));
            for (int i = 4; i < length; ++i)
                valid.push_back(uint8_t(rng()));
        }
    }
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> input;
        if (round % 3 == 0) {
            input.resize(rng() % 3000);
            for (uint8_t& b : input)
                b = uint8_t(rng() % 4 == 0 ? 0xFF : rng());
        } else {
            input = valid;
            input.erase(input.begin(), input.begin() + long(rng() % 500));
            for (int flips = int(rng() % 20); flips > 0; --flips)
                input[rng() % input.size()] = uint8_t(rng());
            const size_t cut = std::min<size_t>(rng() % 200, input.size());
            input.resize(input.size() - cut);
        }
        input.push_back(uint8_t(round)); // routing and rate reduction come from the last bytes
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    SUCCEED();
}
