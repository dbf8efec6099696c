/*
 * Decodes whole test files and measures the PCM against two external decoders. The first test
 * compares 16-bit output with ffmpeg and also checks the stream format; the second compares with
 * mpg123's float output, which allows tighter limits. Both print their figures, so a slow loss of
 * accuracy is visible before a limit is crossed.
 */
#include "MpegTestDecode.h"
#include "MpegTestFrames.h"

#include <gtest/gtest.h>

using namespace mpegtest;

namespace {

// The expected format of one file; samplesPerFrame counts one channel only.
struct FileCase {
    const char* name;
    int channels;
    int sampleRate;
    int samplesPerFrame;
};

}  // namespace

TEST(MpaLayerDecode, MatchesTheReferenceDecoderWithinFullAccuracy)
{
    const FileCase cases[] = {
        {"l3_m1_joint_44k.mp3", 2, 44100, 1152},   {"l3_m1_mono_32k_vbr.mp3", 1, 32000, 1152},
        {"l3_m1_stereo_48k_vbr.mp3", 2, 48000, 1152}, {"l3_m2_joint_22k.mp3", 2, 22050, 576},
        {"l3_m25_joint_11k.mp3", 2, 11025, 576},   {"l3_m25_mono_8k.mp3", 1, 8000, 576},
        {"l2_m1_joint_44k.mp2", 2, 44100, 1152},   {"l2_m1_mono_48k.mp2", 1, 48000, 1152},
        {"l2_m2_stereo_24k.mp2", 2, 24000, 1152},
    };
    for (const FileCase& c : cases) {
        const std::string path = DataPath(c.name);
        std::vector<int16_t> ref = FfmpegDecode(path);
        // An empty reference is taken to mean that the tool is missing. The skip ends the whole
        // test, not just this file.
        if (ref.empty())
            GTEST_SKIP() << "ffmpeg is not available";
        TestDecoder dec(ReadFile(path));
        DecodeResult r = dec.DecodeAll();
        EXPECT_EQ(r.channels, c.channels) << c.name;
        EXPECT_EQ(r.sampleRate, c.sampleRate) << c.name;
        EXPECT_EQ(r.samplesPerChannel, c.samplesPerFrame) << c.name;
        EXPECT_EQ(r.pcm.size(), ref.size()) << c.name;
        Difference d = Compare(r.pcm, ref);
        std::printf("%-26s rms %.3f LSB, peak %d LSB over %zu samples\n", c.name, d.rms, d.peak, d.compared);
        // Both sides are already rounded to integers here, so even two very accurate decoders can
        // differ by one step on some samples.
        EXPECT_LT(d.rms, 0.6) << c.name;
        EXPECT_LE(d.peak, 3) << c.name;
    }
}

TEST(MpaLayerDecode, RoundsAFloatReferenceToTheNearestSample)
{
    // mpg123's float output is the reference here, since ffmpeg decodes the 24 kHz layer III
    // file wrongly. Ideal rounding of an exact decoder differs from it by 0.29 LSB RMS and at
    // most half an LSB, plus the reference's own float error.
    for (const char* name : {"l3_m2_joint_24k.mp3", "l3_m1_joint_44k.mp3", "l3_m1_mono_32k_vbr.mp3",
                             "l3_m1_stereo_48k_vbr.mp3", "l3_m2_joint_22k.mp3", "l3_m25_joint_11k.mp3",
                             "l3_m25_mono_8k.mp3", "l2_m1_joint_44k.mp2", "l2_m2_stereo_24k.mp2"}) {
        const std::string path = DataPath(name);
        const std::vector<double> ref = Mpg123FloatDecode(path);
        if (ref.empty())
            GTEST_SKIP() << "mpg123 is not available";
        TestDecoder dec(ReadFile(path));
        const DecodeResult r = dec.DecodeAll();
        EXPECT_EQ(r.pcm.size(), ref.size()) << name;
        const FloatDifference d = CompareToFloat(r.pcm, ref);
        std::printf("%-26s rms %.3f LSB, peak %.3f LSB against the float reference\n", name, d.rms, d.peak);
        // Ideal rounding has an RMS error of 1/sqrt(12), about 0.289, so 0.32 leaves little room
        // for the decoder's own error.
        EXPECT_LT(d.rms, 0.32) << name;
        EXPECT_LT(d.peak, 0.75) << name;
    }
}
