#include "MemoryPcmStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Ramp(int n, int stepValue, int first = 0)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(first + i * stepValue);
    return v;
}

struct Rendered {
    int frames = 0;
    std::vector<int> left, right;
};

Rendered Render(CPcmStream& s, int count, int gain = 0, int pan = 0)
{
    std::vector<int16_t> buf(size_t(count) * 2, 0x5555);
    Rendered r;
    r.frames = s.ReadStereo(buf.data(), count, gain, pan);
    for (int i = 0; i < r.frames; ++i) {
        r.left.push_back(buf[2 * i]);
        r.right.push_back(buf[2 * i + 1]);
    }
    return r;
}

} // namespace

TEST(PcmStreamConversions, BytesAndMilliseconds)
{
    EXPECT_EQ(BytesToMs(176400, 176400), 1000);
    EXPECT_EQ(BytesToMs(12345, 0), 0);
    EXPECT_EQ(BytesToMs(88200, 176400), 500);
    EXPECT_EQ(BytesToMs(1, 176400), 0);   // 0.0057 ms + 0.4999 rounds down
    EXPECT_EQ(BytesToMs(90, 176400), 1);  // 0.510 ms + 0.4999 reaches 1
    EXPECT_EQ(BytesToMs(0xFFFFFFFFu, 192000), 22369621); // past 2^31 bytes still right
    EXPECT_EQ(MsToBytes(1000, 176400), 176400u);
    EXPECT_EQ(MsToBytes(11, 88200), 970u);
    EXPECT_EQ(MsToBytes(-5, 88200), 0u);
    EXPECT_EQ(MsToBytes(20000000, 192000), 3840000000u) << "no 32-bit signed overflow";

    MemoryPcmStream stereo(44100, 2, 16, {});
    EXPECT_EQ(stereo.MsToBytes(11), 1940u); // 1940.4 -> whole 4-byte frames
    MemoryPcmStream mono8(22050, 1, 8, {});
    EXPECT_EQ(mono8.MsToBytes(3), 66u);
    EXPECT_EQ(mono8.GetSilenceValue(), 128);
    EXPECT_EQ(stereo.GetSilenceValue(), 0);
}

TEST(PcmStreamResampler, StepFromRateAndPitch)
{
    struct Case {
        uint32_t rate;
        double pitch;
        int ok;
        int step;
    };
    const Case cases[] = {
        {11025, 0.0, 1, 16384},  {22050, 0.0, 1, 32768},   {44100, 0.0, 1, 65536},
        {48000, 0.0, 1, 71331},  // true speed: 48000/44100 of a frame per output frame
        {44100, 8.0, 1, 70778},  // 65536 x 1.08 = 70778.88
        {44100, -8.0, 1, 60293}, // 65536 x 0.92 = 60293.12
        {44100, 100.0, 1, 131072}, {22050, 8.0, 1, 35389}, // 23814 x 65536/44100 = 35389.44
        {44100, -100.0, 1, 0},   {44100, -150.0, 1, 0}, // stands still, never runs backwards
        // Every rate a file may carry, 32 kHz and 24 kHz MP3s among them.
        {32000, 0.0, 1, 47554},  {24000, 0.0, 1, 35665},   {8000, 0.0, 1, 11888}, {96000, 0.0, 1, 142663},
        {7999, 0.0, 0, -1},      {96001, 0.0, 0, -1},
    };
    for (const Case& c : cases) {
        MemoryPcmStream s(c.rate, 2, 16, {});
        s.m_step = -1;
        EXPECT_EQ(s.SetSpeed(c.pitch), c.ok) << c.rate << " " << c.pitch;
        EXPECT_EQ(s.m_step, c.step) << c.rate << " " << c.pitch;
        EXPECT_EQ(s.Start(c.pitch, 0, 0), c.ok);
    }
}

TEST(PcmStreamResampler, OutputForStepsHalfOneAndTwo)
{
    struct Case {
        uint32_t rate;
        double pitch;
        std::vector<int> expected; // in units of the input ramp (sample k = 100 x k)
    };
    // Step 1.0 follows the input; 0.5 holds each sample over two frames with the previous
    // fetched value; 2.0 skips every other sample after the first frame.
    const Case cases[] = {
        {44100, 0.0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {22050, 0.0, {0, 1, 1, 2, 2, 3, 3, 4}},
        {44100, 100.0, {0, 1, 3, 5, 7, 9, 11, 13}},
    };
    for (const Case& c : cases) {
        MemoryPcmStream s(c.rate, 1, 16, MemoryPcmStream::Pcm16(Ramp(40, 100)));
        ASSERT_EQ(s.Start(c.pitch, 0, 0), 1);
        Rendered r = Render(s, int(c.expected.size()));
        ASSERT_EQ(r.frames, int(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(r.left[i], c.expected[i] * 100) << "rate " << c.rate << " frame " << i;
            EXPECT_EQ(r.right[i], r.left[i]) << "mono is copied to the right";
        }
    }
}

TEST(PcmStreamResampler, PitchPlusEightPercentInterpolates)
{
    // Step 70778: after the first frame the phase fraction grows by 5242/65536 per frame,
    // so frame k (k >= 1) = s[k-1] + trunc(k' x 5242/65536 x 1000) with s = 1000 x index.
    MemoryPcmStream s(44100, 2, 16, MemoryPcmStream::Pcm16({0, 0, 1000, -1000, 2000, -2000, 3000, -3000,
                                                            4000, -4000, 5000, -5000}));
    ASSERT_EQ(s.Start(8.0, 0, 0), 1);
    Rendered r = Render(s, 4);
    ASSERT_EQ(r.frames, 4);
    EXPECT_EQ(r.left, (std::vector<int>{0, 1079, 2159, 3239}));
    // (cur - prev) x fraction, truncated toward zero on the negative side too.
    EXPECT_EQ(r.right, (std::vector<int>{0, -1079, -2159, -3239}));
}

TEST(PcmStreamResampler, EightBitSamplesAndTwoChannels)
{
    // 8-bit: (byte - 128) x 128.
    MemoryPcmStream s(44100, 2, 8, {200, 0, 128, 255, 56, 129});
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Rendered r = Render(s, 3);
    ASSERT_EQ(r.frames, 3);
    EXPECT_EQ(r.left, (std::vector<int>{9216, 0, -9216}));
    EXPECT_EQ(r.right, (std::vector<int>{-16384, 16256, 128}));
}

TEST(PcmStreamResampler, GainAndPanInTenthsOfADecibel)
{
    MemoryPcmStream s(44100, 2, 16, MemoryPcmStream::Pcm16({1000, -1000, 1000, -1000, 1000, -1000}));
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Rendered r = Render(s, 1, -60, 0); // 10^(3 - 0.3) = 501.19
    EXPECT_EQ(r.left[0], 501);
    EXPECT_EQ(r.right[0], -501);
    r = Render(s, 1, 0, 60); // pan right: the left side is lowered
    EXPECT_EQ(r.left[0], 501);
    EXPECT_EQ(r.right[0], -1000);
    r = Render(s, 1, 0, -60);
    EXPECT_EQ(r.left[0], 1000);
    EXPECT_EQ(r.right[0], -501);
}

TEST(PcmStreamResampler, StoresLowSixteenBitsWithoutClamping)
{
    MemoryPcmStream s(44100, 1, 16, MemoryPcmStream::Pcm16({30000, 30000, 30000}));
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Rendered r = Render(s, 1, 60, 0); // 10^(log10 30000 + 0.3) = 59857.8 -> low 16 bits
    EXPECT_EQ(r.left[0], 59857 - 65536);
}

TEST(PcmStreamResampler, EndOfDataEmptyStreamAndRefillsAcrossTheWorkBuffer)
{
    MemoryPcmStream empty(44100, 2, 16, {});
    ASSERT_EQ(empty.Start(0.0, 0, 0), 1);
    Rendered r = Render(empty, 5);
    EXPECT_EQ(r.frames, 1) << "one frame of 0 for an empty stream";
    EXPECT_EQ(r.left[0], 0);
    EXPECT_EQ(r.right[0], 0);
    EXPECT_EQ(Render(empty, 5).frames, 0);

    // 10 frames through an 8-frame work buffer: the refill is seamless; the frame in which the
    // end is met (the last value, from the previous fetch) is written, then reading stops.
    MemoryPcmStream s(44100, 1, 16, MemoryPcmStream::Pcm16(Ramp(10, 100, 100)));
    s.m_workSize = 16;
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    r = Render(s, 20);
    EXPECT_EQ(r.left, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_EQ(s.m_ended, 1);
}

TEST(PcmStreamResampler, LoopRestartsAtTheLoopStartInTheSameCall)
{
    // 10 frames at 11025 Hz mono is about 0.9 ms; a loop start of 0 wraps to the beginning.
    MemoryPcmStream s(44100, 1, 16, MemoryPcmStream::Pcm16(Ramp(10, 100, 100)));
    s.m_workSize = 16;
    ASSERT_EQ(s.Start(0.0, 1, 0), 1);
    Rendered r = Render(s, 25);
    ASSERT_EQ(r.frames, 25);
    std::vector<int> expected;
    for (int i = 0; i < 25; ++i)
        expected.push_back(100 * (i % 10 + 1));
    EXPECT_EQ(r.left, expected);
    EXPECT_GE(s.seeks, 2);
    EXPECT_EQ(s.m_ended, 0);

    // A loop start inside the data: 1 ms at 44100 Hz mono 16-bit is 88 bytes = frame 44.
    MemoryPcmStream t(44100, 1, 16, MemoryPcmStream::Pcm16(Ramp(50, 1)));
    t.m_workSize = 200;
    ASSERT_EQ(t.Start(0.0, 1, 1), 1);
    r = Render(t, 56);
    EXPECT_EQ(r.left[49], 49);
    EXPECT_EQ(r.left[50], 44);
    EXPECT_EQ(r.left[55], 49);
}

TEST(PcmStreamResampler, HoldRepeatsTheBufferedData)
{
    MemoryPcmStream s(44100, 1, 16, MemoryPcmStream::Pcm16(Ramp(8, 10, 10)));
    s.m_workSize = 8; // four frames
    s.m_hold = 1;
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Rendered r = Render(s, 10);
    ASSERT_EQ(r.frames, 10);
    EXPECT_EQ(r.left, (std::vector<int>{10, 20, 30, 40, 10, 20, 30, 40, 10, 20}));
    EXPECT_EQ(s.reads, 1) << "no new data is read while held";

    // Released: reading goes on where the stream stood.
    s.m_hold = 0;
    s.m_readOffset = 6;
    r = Render(s, 2);
    EXPECT_EQ(r.left[1], 50);

    // Held after the end: frames keep coming.
    MemoryPcmStream e(44100, 1, 16, MemoryPcmStream::Pcm16({5, 6}));
    ASSERT_EQ(e.Start(0.0, 0, 0), 1);
    Render(e, 10);
    ASSERT_EQ(e.m_ended, 1);
    e.m_hold = 1;
    EXPECT_EQ(Render(e, 6).frames, 6);
}

TEST(PcmStreamResampler, ResetAfterSeekAndShiftRefillKeepOrder)
{
    MemoryPcmStream s(44100, 1, 16, MemoryPcmStream::Pcm16(Ramp(100, 1)));
    s.m_workSize = 16;
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Render(s, 3);
    uint8_t junk[2] = {1, 1};
    s.m_pending.PushFront(junk, 2);
    s.Seek(1); // frame 44
    s.ResetResampler();
    EXPECT_TRUE(s.m_pending.IsEmpty());
    Rendered r = Render(s, 3);
    EXPECT_EQ(r.left, (std::vector<int>{44, 45, 46}));

    // Paused at read offset 3 frames: the unread frames move to the front, new data follows.
    s.ShiftRefill();
    EXPECT_EQ(s.m_readOffset, 0);
    EXPECT_EQ(s.m_valid, 16);
    const uint8_t* w = s.m_workBuffer.get();
    std::vector<int> inBuffer;
    for (int i = 0; i < 8; ++i)
        inBuffer.push_back(int16_t(w[2 * i] | w[2 * i + 1] << 8));
    EXPECT_EQ(inBuffer, (std::vector<int>{47, 48, 49, 50, 51, 52, 53, 54}));
}

TEST(PcmStreamResampler, SetLatencyKeepsOrResizesAndHandsBackTheCutTail)
{
    // 11025 Hz mono 16-bit: 22050 bytes per second, so 1 ms is 22 bytes, rounded to 20.
    MemoryPcmStream s(11025, 1, 16, MemoryPcmStream::Pcm16(Ramp(100, 1)));
    EXPECT_EQ(s.SetLatency(1), 0) << "no work buffer yet";
    s.m_workSize = 20;
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    const uint8_t* before = s.m_workBuffer.get();
    EXPECT_EQ(s.SetLatency(1), 1);
    EXPECT_EQ(s.m_workBuffer.get(), before) << "same size: no new buffer";

    s.m_workSize = 40;
    ASSERT_EQ(s.Start(0.0, 0, 0), 1);
    Render(s, 1); // fills 20 frames
    ASSERT_EQ(s.m_valid, 40);
    ASSERT_EQ(s.SetLatency(1), 1);
    EXPECT_EQ(s.m_workSize, 20);
    EXPECT_EQ(s.m_valid, 20);
    uint8_t next[24] = {};
    ASSERT_EQ(s.Refill(next, 24), 24u);
    std::vector<int> got;
    for (int i = 0; i < 12; ++i)
        got.push_back(int16_t(next[2 * i] | next[2 * i + 1] << 8));
    EXPECT_EQ(got, (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}))
        << "the cut-off frames come first, then the stream";

    // Growing fills the new room from the stream, behind the data already held.
    ASSERT_EQ(s.SetLatency(3), 1); // 66 -> 64 bytes
    EXPECT_EQ(s.m_workSize, 64);
    EXPECT_EQ(s.m_valid, 64);
    const uint8_t* w = s.m_workBuffer.get();
    EXPECT_EQ(int16_t(w[18] | w[19] << 8), 9);
    EXPECT_EQ(int16_t(w[20] | w[21] << 8), 22);
}
