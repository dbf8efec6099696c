#include "MpegTestFrames.h"

#include <gtest/gtest.h>

#include <random>

int MpaLayerDecodeFuzzOne(const uint8_t* data, size_t size);

// Damaged copies of encoder-made streams of every layer and version reach deep into the
// layer decoders: flipped bits, overwritten runs, cut frames, and random bytes.
TEST(MpaLayerDecodeFuzz, DamagedStreamsNeverLeaveTheirBuffers)
{
    std::mt19937 rng(99);
    const char* names[] = {"l3_m1_joint_44k.mp3", "l3_m1_stereo_48k_vbr.mp3", "l3_m2_joint_22k.mp3",
                           "l3_m25_mono_8k.mp3", "l2_m1_joint_44k.mp2", "l2_m2_stereo_24k.mp2"};
    for (int round = 0; round < 120; ++round) {
        std::vector<uint8_t> data = mpegtest::ReadFile(mpegtest::DataPath(names[round % 6]));
        ASSERT_FALSE(data.empty());
        data.resize(std::min<size_t>(data.size(), 6000));
        const int damage = round % 4;
        for (int k = 0; k < 40; ++k) {
            const size_t at = rng() % data.size();
            if (damage == 0)
                data[at] ^= uint8_t(1u << (rng() % 8));
            else if (damage == 1)
                data[at] = uint8_t(rng());
            else if (damage == 2)
                data[at] = 0xFF;
        }
        if (damage == 3)
            for (size_t i = 0; i < data.size(); ++i)
                if (rng() % 50 == 0)
                    data[i] = uint8_t(rng());
        data[0] = uint8_t(round);  // routing and rate reduction
        MpaLayerDecodeFuzzOne(data.data(), data.size());
    }
    SUCCEED();
}
