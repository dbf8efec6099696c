#include "audio/BeatDetector.h"
#include "audio/LevelHelpers.h"

#include "BeatSignals.h"
#include "MemoryPcmStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace beatsignals;

namespace {

struct Format {
    explicit Format(uint32_t rate = 44100, uint16_t channels = 2, uint16_t bits = 16) : stream(rate, channels, bits, {}) {}
    MemoryPcmStream stream;
};

struct Tempo {
    double bpm;
    int beats;
    uint32_t first;
};

Tempo DetectIn(std::vector<uint8_t> pcm, Format& format, float minBpm, float maxBpm, int chain) {
    CBeatDetector d;
    d.Init();
    d.ResetFilter();
    d.m_minBpm = minBpm;
    d.m_maxBpm = maxBpm;
    d.m_chainLength = chain;
    d.SetBuffer(&format.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    Tempo t{0, 0, 0};
    uint32_t last = 0;
    t.bpm = d.Detect(&t.beats, &t.first, &last);
    d.FreeWindows();
    return t;
}

std::vector<uint8_t> Mono16(const std::vector<int>& samples) { return MemoryPcmStream::Pcm16(samples); }

// n samples of a sine whose period is 441 samples (100 Hz at 44.1 kHz).
std::vector<int> Sine441(int periods, double amplitude, double sign = 1.0) {
    std::vector<int> s;
    for (int n = 0; n < periods * 441; ++n) s.push_back(static_cast<int>(std::trunc(sign * amplitude * std::sin(2.0 * kPi * n / 441.0))));
    return s;
}

class BeatDetectorTest : public ::testing::Test {
protected:
    void SetUp() override { SetBeatFilterCutoff(90); }
    void TearDown() override { SetBeatFilterCutoff(90); }
    // y = (x0 + 4 x1 + 6 x2 + 4 x3 + x4) / 16 in place of the shared low pass.
    static void UseSmoother() {
        g_BeatFilterDesign = CFilterDesign();
        g_BeatFilterDesign.m_flags = CFilterDesign::optLowPass;
        g_BeatFilterDesign.m_gain = 16.0;
    }
};

}  // namespace

// Answers on blocks spread over a track, as the tempo detection reads them:
// blocks of four beats at the slowest tempo of the range. Beats are placed on
// 14 ms windows, so a span is found to within a few windows; the tempo detection
// votes over many blocks. Most blocks must answer within three windows of the
// true span, and the median answer must be close to the true tempo.
void ExpectTempoOverBlocks(const std::vector<double>& mono, int channels, double bpm, float lo, float hi, int chain) {
    const std::vector<uint8_t> pcm = ToPcm(mono, channels);
    const size_t frameBytes = 2 * channels;
    const size_t blockFrames = static_cast<size_t>(44100 * 4 * 60.0 / lo);
    int close = 0, blocks = 0;
    std::vector<double> answers;
    for (size_t start = 0; (start + blockFrames) * frameBytes <= pcm.size(); start += 44100 * 37 / 100, ++blocks) {
        Format f(44100, static_cast<uint16_t>(channels));
        std::vector<uint8_t> block(pcm.begin() + start * frameBytes, pcm.begin() + (start + blockFrames) * frameBytes);
        const Tempo t = DetectIn(block, f, lo, hi, chain);
        if (t.bpm == 0.0) continue;
        EXPECT_GE(t.bpm, lo);
        EXPECT_LE(t.bpm, hi);
        answers.push_back(t.bpm);
        const double span = t.beats * 60.0 / t.bpm, truth = t.beats * 60.0 / bpm;
        if (std::fabs(span - truth) <= 3 * 0.014) ++close;
    }
    ASSERT_GE(blocks, 8);
    EXPECT_GE(2 * close, blocks) << bpm << " BPM, chain " << chain << ": " << close << " of " << blocks;
    ASSERT_FALSE(answers.empty());
    std::sort(answers.begin(), answers.end());
    // A chain of one measures one beat, where three windows are a few percent.
    const double tolerance = chain == 1 ? bpm * bpm * 3 * 0.014 / 60.0 : bpm * 0.025;
    EXPECT_NEAR(answers[answers.size() / 2], bpm, tolerance) << bpm << " BPM, chain " << chain;
}

TEST_F(BeatDetectorTest, KickTracksAtKnownTempos) {
    struct Case { double bpm; float lo, hi; } cases[] = {
        {90, 80, 110}, {120, 100, 140}, {128, 100, 140}, {140, 120, 160}, {174, 150, 190},
    };
    for (const Case& c : cases)
        for (int chain : {1, 4}) ExpectTempoOverBlocks(KickTrack(c.bpm, 12.0, 44100, 0.1), 2, c.bpm, c.lo, c.hi, chain);
}

TEST_F(BeatDetectorTest, DrumPatternsAtKnownTemposInMonoAndStereo) {
    for (double bpm : {90.0, 120.0, 128.0, 140.0, 174.0})
        for (int channels : {1, 2})
            ExpectTempoOverBlocks(DrumPattern(bpm, 12.0, 44100), channels, bpm, float(bpm - 20), float(bpm + 20), 4);
}

TEST_F(BeatDetectorTest, TwoWindowsHalfASecondApartGiveOneBeatAt120) {
    // A five-tap smoother in place of the low pass keeps the shapes easy to follow,
    // and ten-millisecond windows of 441 frames make half a second exactly 50 windows.
    UseSmoother();
    std::vector<double> mono(3 * 44100, 0.0);
    for (int n = 0; n < 10; ++n) mono[n] = -1000;  // ends in the upward crossing
    for (long at : {100L, 100L + 22050}) {
        for (int n = 0; n < 400; ++n) mono[at + n] = 50.0 * n;  // the windows start on the first ramp
    }
    std::vector<uint8_t> pcm = ToPcm(mono, 2);
    Format f;
    CBeatDetector d;
    d.Init();
    d.ResetFilter();
    d.m_windowLength = 10;
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    int beats = 0;
    uint32_t first = 0, last = 0;
    EXPECT_DOUBLE_EQ(d.Detect(&beats, &first, &last), 120.0);
    EXPECT_EQ(beats, 1);
    EXPECT_EQ(last - first, 4u * 22050);
    // The level for a later attack search is the loudest window mean lowered by 20 dB.
    int peak = 0;
    EXPECT_EQ(d.m_level, AmplifyDb(d.MaxWindowLevels(&peak), -200));
    EXPECT_GT(d.m_level, 0);
}

TEST_F(BeatDetectorTest, NeutralResults) {
    // 8-bit blocks are not analysed.
    Format eight(44100, 2, 8);
    std::vector<uint8_t> bytes(44100 * 4, 128);
    CBeatDetector d;
    d.Init();
    d.SetBuffer(&eight.stream, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_EQ(d.Detect(nullptr, nullptr, nullptr), 0.0);
    EXPECT_EQ(d.FindAttack(), -1);

    // No stream: nothing bound.
    d.SetBuffer(nullptr, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    EXPECT_EQ(d.m_end, 1u);
    EXPECT_EQ(d.FindAttack(), -1);

    Format f;
    // Too quiet: a kick track far below the level floor.
    Tempo t = DetectIn(ToPcm(KickTrack(120, 6.0, 44100, 0.1, 100.0), 2), f, 100, 140, 1);
    EXPECT_EQ(t.bpm, 0.0);
    // Shorter than two beats at the fastest tempo.
    t = DetectIn(ToPcm(KickTrack(120, 0.8, 44100, 0.05), 2), f, 100, 140, 1);
    EXPECT_EQ(t.bpm, 0.0);
    // A tempo outside the range.
    t = DetectIn(ToPcm(KickTrack(174, 8.0, 44100, 0.1), 2), f, 100, 140, 1);
    EXPECT_EQ(t.bpm, 0.0);
    // Silence.
    t = DetectIn(std::vector<uint8_t>(44100 * 4 * 4, 0), f, 100, 140, 1);
    EXPECT_EQ(t.bpm, 0.0);
}

TEST_F(BeatDetectorTest, WindowsAndGaps) {
    // 617 frames per window at 14 ms; the tail that does not fill a window, and the
    // window still open when the block ends, are not recorded.
    std::vector<int> s = {-1};
    for (int n = 0; n < 617 * 3; ++n) s.push_back(n % 50);
    std::vector<uint8_t> pcm = Mono16(s);
    Format f(44100, 1);
    CBeatDetector d;
    d.Init();
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    ASSERT_EQ(d.BuildWindows(), 2);
    const CBeatWindow& w = d.Windows()->items[0];
    EXPECT_EQ(w.start, 4);  // frame 2, the first positive sample after the crossing
    EXPECT_EQ(w.end, 4 + 2 * 617);
    EXPECT_EQ(w.peak, 49);
    // New maxima 1..49 are summed once: 1225 / 617.
    EXPECT_EQ(w.mean, 1225 / 617);
    int peak = 0;
    EXPECT_EQ(d.MaxWindowLevels(&peak), 1225 / 617);
    EXPECT_EQ(peak, 49);

    // Stereo at 44.1 kHz: the gaps of 140 and 100 BPM in whole frames.
    Format st;
    d.SetBuffer(&st.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 2);
    EXPECT_EQ(d.m_channel, 0);  // no third channel: channel 0
    EXPECT_DOUBLE_EQ(d.BeatsToBpm(4 * 18900, 1), 140.0);
    EXPECT_DOUBLE_EQ(d.BeatsToBpm(4 * 26460 * 4, 4), 100.0);
}

TEST_F(BeatDetectorTest, FilterBufferLowPassesInPlace) {
    // A 1 kHz tone mostly vanishes below a 90 Hz corner, a 30 Hz tone stays.
    auto rms = [](const std::vector<uint8_t>& pcm, size_t from) {
        double sum = 0;
        size_t n = 0;
        for (size_t i = from * 4; i + 1 < pcm.size(); i += 4, ++n) {
            int16_t v;
            std::memcpy(&v, &pcm[i], 2);
            sum += double(v) * v;
        }
        return std::sqrt(sum / n);
    };
    for (double freq : {30.0, 1000.0}) {
        std::vector<double> mono(22050);
        for (size_t n = 0; n < mono.size(); ++n) mono[n] = 10000.0 * std::sin(2 * kPi * freq * n / 44100.0);
        std::vector<uint8_t> pcm = ToPcm(mono, 2);
        Format f;
        CBeatDetector d;
        d.Init();
        d.ResetFilter();
        d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
        d.FilterBuffer();
        const double level = rms(pcm, 4410) / (10000.0 / std::sqrt(2.0));
        if (freq < 90)
            EXPECT_GT(level, 0.9);
        else
            EXPECT_LT(level, 0.01);
    }
    // Channel 1 of a stereo block is read from the second value on, so it pairs
    // with the next frame's left value; the last frame's pair would lie outside
    // the block, so its one value is taken alone. Inputs 500 and 1000.
    UseSmoother();
    std::vector<uint8_t> pcm = Mono16({0, 1000, 0, 1000});
    Format f;
    CBeatDetector d;
    d.Init();
    d.ResetFilter();
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 1);
    d.FilterBuffer();
    EXPECT_EQ(pcm, Mono16({0, 31, 0, 187}));
}

TEST_F(BeatDetectorTest, AttackAfterSilenceAtAKnownOffset) {
    struct Case { double sign; int offset; int channels; int channel; int expected; } cases[] = {
        // Starting downwards: the first positive half-wave is the attack.
        {-1.0, 5000, 1, 0, 5000 + 221},
        {-1.0, 5000, 2, 1, 5000 + 221},
        // Starting upwards right after silence: that half-wave is passed over.
        {1.0, 5000, 1, 0, 5000 + 442},
        {1.0, 0, 2, 0, 442},
    };
    for (const Case& c : cases) {
        std::vector<int> mono(c.offset, 0);
        for (int v : Sine441(4, 20000.0, c.sign)) mono.push_back(v);
        std::vector<int> interleaved;
        for (int v : mono)
            for (int ch = 0; ch < c.channels; ++ch) interleaved.push_back(ch == c.channel ? v : 0);
        std::vector<uint8_t> pcm = Mono16(interleaved);
        Format f(44100, static_cast<uint16_t>(c.channels));
        CBeatDetector d;
        d.Init();
        d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), c.channel);
        EXPECT_EQ(d.FindAttack(), c.expected * 2 * c.channels) << c.sign << " " << c.offset << " " << c.channels;
    }
}

TEST_F(BeatDetectorTest, AttackMustBeLoudAndRiseOverThePreviousHalfWave) {
    Format f(44100, 1);
    // Ten quiet periods below the level, then loud ones: the first loud half-wave.
    std::vector<int> s = Sine441(10, 300.0);
    for (int v : Sine441(3, 20000.0)) s.push_back(v);
    std::vector<uint8_t> pcm = Mono16(s);
    CBeatDetector d;
    d.Init();
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    d.SetLevel(400);
    EXPECT_EQ(d.FindAttack(), 4410 * 2);

    // At a level the quiet periods pass, the first candidate qualifies on level alone.
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    d.SetLevel(200);
    EXPECT_EQ(d.FindAttack(), 442 * 2);

    // A loud wave that only grows by a factor of 1.5 per period is no attack once
    // the first candidate is refused.
    std::vector<int> ramp;
    double a = 150;
    for (int p = 0; p < 8; ++p, a *= 1.5)
        for (int v : Sine441(1, a)) ramp.push_back(v);
    pcm = Mono16(ramp);
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    d.SetLevel(300);
    EXPECT_EQ(d.FindAttack(), -1);
    d.SetBuffer(&f.stream, pcm.data(), static_cast<uint32_t>(pcm.size()), 0);
    d.m_attackRatio = 1.4f;
    EXPECT_GT(d.FindAttack(), 0);

    // A block that ends inside a frame is never read past its end.
    std::vector<uint8_t> odd = Mono16(Sine441(2, 20000.0));
    odd.push_back(0x7F);
    d.SetBuffer(&f.stream, odd.data(), static_cast<uint32_t>(odd.size()), 0);
    d.SetLevel(200);
    EXPECT_EQ(d.FindAttack(), 442 * 2);
}
