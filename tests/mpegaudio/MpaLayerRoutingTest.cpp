/*
 * Checks how routing and rate reduction shape the output, and how layer III decoding recovers from
 * a missing reservoir and from bad side information. The routing tests decode the same file
 * several times, each with a fresh TestDecoder so that no overlap or synthesis state carries over,
 * and compare the results. The recovery tests cut or patch the file's bytes at positions found by
 * SplitFrames.
 */
#include "MpegTestDecode.h"
#include "MpegTestFrames.h"

#include <gtest/gtest.h>

using namespace mpegtest;

namespace {

// Picks one channel out of interleaved samples: for L0 R0 L1 R1, ch 1 gives R0 R1.
std::vector<int16_t> Channel(const std::vector<int16_t>& stereo, int ch)
{
    std::vector<int16_t> out;
    for (size_t i = ch; i < stereo.size(); i += 2)
        out.push_back(stereo[i]);
    return out;
}

}  // namespace

TEST(MpaLayerRouting, SingleChannelsAndTheMixFollowTheStereoDecode)
{
    for (const char* name : {"l3_m1_joint_44k.mp3", "l3_m2_joint_22k.mp3", "l2_m1_joint_44k.mp2"}) {
        const std::vector<uint8_t> file = ReadFile(DataPath(name));
        DecodeResult both = TestDecoder(file).DecodeAll(0);
        DecodeResult left = TestDecoder(file).DecodeAll(1);
        DecodeResult right = TestDecoder(file).DecodeAll(2);
        DecodeResult mix = TestDecoder(file).DecodeAll(3);
        ASSERT_EQ(both.channels, 2);
        EXPECT_EQ(left.channels, 1);
        EXPECT_EQ(right.channels, 1);
        EXPECT_EQ(mix.channels, 1);
        EXPECT_EQ(left.pcm, Channel(both.pcm, 0)) << name;
        EXPECT_EQ(right.pcm, Channel(both.pcm, 1)) << name;
        // Mixing before the (linear) synthesis equals averaging after it, up to rounding,
        // where neither channel was clipped.
        ASSERT_EQ(mix.pcm.size(), left.pcm.size());
        int worst = 0;
        for (size_t i = 0; i < mix.pcm.size(); ++i) {
            // Clipping is not linear, so samples at full scale are left out. Widening to int first
            // keeps the absolute value of -32768 in range.
            if (std::abs(int(left.pcm[i])) >= 32767 || std::abs(int(right.pcm[i])) >= 32767)
                continue;
            const int avg2 = int(left.pcm[i]) + int(right.pcm[i]);
            // Comparing doubled values avoids halves: with left 3 and right 4 the mix may be 3 or
            // 4, and either gives a difference of 1.
            worst = std::max(worst, std::abs(2 * int(mix.pcm[i]) - avg2));
        }
        EXPECT_LE(worst, 2) << name;  // within one LSB of the average
    }
}

TEST(MpaLayerRouting, MonoStreamsGiveOneChannelWhateverTheRouting)
{
    for (int routing = 0; routing < 4; ++routing) {
        DecodeResult r = TestDecoder(ReadFile(DataPath("l3_m1_mono_32k_vbr.mp3"))).DecodeAll(routing);
        EXPECT_EQ(r.channels, 1) << routing;
        EXPECT_EQ(r.samplesPerChannel, 1152);
    }
}

TEST(MpaLayerRouting, RateReductionHalvesOrQuartersTheOutput)
{
    // The effect depends on the stream's own rate: 44100 Hz is halved by 1 and quartered by 2,
    // 22050 Hz is unchanged by 1 and halved by 2, and 8000 Hz is not reduced at all.
    struct Case { const char* name; int reduction; int rate; int samples; } cases[] = {
        {"l3_m1_joint_44k.mp3", 1, 22050, 576},  {"l3_m1_joint_44k.mp3", 2, 11025, 288},
        {"l3_m2_joint_22k.mp3", 1, 22050, 576},  {"l3_m2_joint_22k.mp3", 2, 11025, 288},
        {"l3_m25_mono_8k.mp3", 2, 8000, 576},    {"l2_m1_mono_48k.mp2", 1, 24000, 576},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = ReadFile(DataPath(c.name));
        DecodeResult full = TestDecoder(file).DecodeAll(0, 0);
        DecodeResult reduced = TestDecoder(file).DecodeAll(0, c.reduction);
        EXPECT_EQ(reduced.sampleRate, c.rate) << c.name;
        EXPECT_EQ(reduced.samplesPerChannel, c.samples) << c.name;
        const int factor = full.sampleRate / reduced.sampleRate;
        ASSERT_EQ(reduced.pcm.size() * size_t(factor), full.pcm.size()) << c.name;
        // The content below the reduced band stays: the signal energy is of the same order.
        double eFull = 0, eReduced = 0;
        for (int16_t v : full.pcm) eFull += double(v) * v;
        for (int16_t v : reduced.pcm) eReduced += double(v) * v;
        // Dividing by the sample count gives mean energy, so outputs of different length can be
        // compared. The limits are wide because the removed upper band takes some energy with it.
        eFull /= double(full.pcm.size());
        eReduced /= double(reduced.pcm.size());
        EXPECT_GT(eReduced, eFull * 0.2) << c.name;
        EXPECT_LT(eReduced, eFull * 1.5) << c.name;
    }
}

TEST(MpaLayer3Frame, MissingReservoirAfterASeekGivesSilenceThenSound)
{
    const std::vector<uint8_t> file = ReadFile(DataPath("l3_m1_joint_44k.mp3"));
    std::vector<Frame> frames = SplitFrames(file);
    ASSERT_GT(frames.size(), 20u);
    // Start in the middle, at a frame whose main data begins in earlier frames.
    size_t start = 10;
    while (start < frames.size()) {
        // The side information is read right after the 4-byte header, which holds for frames
        // without a CRC. Its first 9 bits tell how many bytes back the main data begins: 0x02 0x80
        // gives 5.
        const uint8_t* side = &file[frames[start].offset + 4];
        if (((side[0] << 1) | (side[1] >> 7)) != 0)
            break;
        ++start;
    }
    ASSERT_LT(start, frames.size());
    TestDecoder dec(std::vector<uint8_t>(file.begin() + long(frames[start].offset), file.end()));
    // The lack of earlier data is not reported as an error; the call returns 0 and still delivers
    // a full frame.
    ASSERT_EQ(dec.DecodeFrame(0, 0), 0);
    DecodeResult rest = dec.DecodeAll(0, 0);
    // The first frame is silence: 1152 zero samples per channel; sound follows.
    TestDecoder again(std::vector<uint8_t>(file.begin() + long(frames[start].offset), file.end()));
    DecodeResult all = again.DecodeAll(0, 0);
    ASSERT_GE(all.pcm.size(), 1152u * 2u * 3u);
    for (size_t i = 0; i < 1152u * 2u; ++i)
        ASSERT_EQ(all.pcm[i], 0) << i;
    int nonzero = 0;
    // Only the second half is counted. With at least three frames it lies wholly after the silent
    // first one.
    for (size_t i = all.pcm.size() / 2; i < all.pcm.size(); ++i)
        nonzero += all.pcm[i] != 0;
    EXPECT_GT(nonzero, 1000);
    // The first decoder had already used up one frame, so its remainder is 2304 samples shorter.
    EXPECT_EQ(rest.pcm.size() + 1152u * 2u, all.pcm.size());
}

TEST(MpaLayer3Frame, BigValuesAbove288DropsTheFrameAndDecodingGoesOn)
{
    std::vector<uint8_t> file = ReadFile(DataPath("l3_m1_joint_44k.mp3"));
    std::vector<Frame> frames = SplitFrames(file);
    ASSERT_GT(frames.size(), 8u);
    // MPEG-1 stereo side information: 9 + 3 + 2 x 4 bits, part2_3_length 12, then big_values.
    const size_t bit = (frames[5].offset + 4) * 8 + 20 + 12;
    // Writes 289 into the 9-bit field, highest bit first. The field starts 64 bits into the frame:
    // 32 of header, 20 and 12. As big_values counts pairs, 289 would mean 578 lines, more than the
    // 576 of a granule.
    for (int i = 0; i < 9; ++i) {
        const size_t b = bit + size_t(i);
        const uint8_t mask = uint8_t(0x80 >> (b % 8));
        if ((289 >> (8 - i)) & 1)
            file[b / 8] |= mask;
        else
            file[b / 8] &= uint8_t(~mask);
    }
    DecodeResult r = TestDecoder(file).DecodeAll();
    ASSERT_GT(r.statuses.size(), 7u);
    EXPECT_EQ(r.statuses[5], MpaErrBitstream);
    EXPECT_EQ(r.statuses[6], 0);
    // The refused frame adds no samples, not even silence, so the total is exactly one frame
    // short.
    EXPECT_EQ(r.pcm.size(), (frames.size() - 1) * 1152u * 2u);
}
