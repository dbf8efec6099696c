#include "audio/CueFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gain of a filter mode at one frequency, from the steady-state amplitude of a sine.
double GainAt(int mode, int channels, double freq) {
    CCueFilter filter(mode, channels);
    const int frames = 44100;
    std::vector<int16_t> pcm(frames * channels);
    for (int n = 0; n < frames; ++n)
        for (int c = 0; c < channels; ++c)
            pcm[n * channels + c] = static_cast<int16_t>(10000.0 * std::sin(2 * kPi * freq * n / 44100.0));
    filter.Run(pcm.data(), static_cast<unsigned>(pcm.size()));
    int peak = 0;
    for (int n = frames / 2; n < frames; ++n) peak = std::max(peak, std::abs(static_cast<int>(pcm[n * channels])));
    return peak / 10000.0;
}

}  // namespace

TEST(CueFilter, ModesHaveTheirPassAndStopBands) {
    struct Case { int mode, channels; double freq, lo, hi; } cases[] = {
        {1, 1, 10, 0.95, 1.05},     {1, 2, 1000, 0.0, 0.01},  // 50 Hz low pass
        {2, 1, 316, 0.95, 1.05},    {2, 2, 50, 0.0, 0.1},     {2, 1, 5000, 0.0, 0.01},  // 200..500 Hz
        {3, 1, 5000, 0.95, 1.05},   {3, 1, 20, 0.0, 0.02},    // 200 Hz high pass, mono
        {3, 2, 10000, 0.95, 1.05},  {3, 2, 500, 0.04, 0.09},  // 2000 Hz high pass, stereo
        {4, 2, 1000, 0.9999, 1.0},  {0, 1, 1000, 0.9999, 1.0},  // no filter
    };
    for (const Case& c : cases) {
        const double g = GainAt(c.mode, c.channels, c.freq);
        EXPECT_GE(g, c.lo) << "mode " << c.mode << " channels " << c.channels << " at " << c.freq;
        EXPECT_LE(g, c.hi) << "mode " << c.mode << " channels " << c.channels << " at " << c.freq;
    }
}

TEST(CueFilter, ChannelsKeepTheirOwnHistoryAcrossBlocks) {
    // An impulse on the left only: the right stays silent, and cutting the block
    // in two changes nothing.
    std::vector<int16_t> whole(2000, 0);
    whole[0] = 30000;
    std::vector<int16_t> split = whole;
    CCueFilter a(3, 2), b(3, 2);
    a.Run(whole.data(), static_cast<unsigned>(whole.size()));
    b.Run(split.data(), 1000);
    b.Run(split.data() + 1000, 1000);
    EXPECT_EQ(whole, split);
    for (size_t i = 1; i < whole.size(); i += 2) ASSERT_EQ(whole[i], 0) << i;
    EXPECT_NE(whole[2], 0);

    // Reset puts the histories back to rest.
    std::vector<int16_t> again(2000, 0);
    again[0] = 30000;
    b.Reset();
    b.Run(again.data(), static_cast<unsigned>(again.size()));
    EXPECT_EQ(again, whole);
}

TEST(CueFilter, OvershootIsLimitedNotWrapped) {
    // A full-scale step through the low pass overshoots past 32767.
    std::vector<int16_t> pcm(20000, -32768);
    std::fill(pcm.begin() + 10000, pcm.end(), 32767);
    CCueFilter filter(1, 1);
    filter.Run(pcm.data(), static_cast<unsigned>(pcm.size()));
    EXPECT_EQ(*std::max_element(pcm.begin() + 10000, pcm.end()), 32767);
    // Once risen past zero it never jumps back to a large negative value.
    const auto up = std::find_if(pcm.begin() + 10000, pcm.end(), [](int16_t v) { return v > 16000; });
    ASSERT_NE(up, pcm.end());
    EXPECT_GT(*std::min_element(up, pcm.end()), 0);
}
