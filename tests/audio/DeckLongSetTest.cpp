// A 4 h 10 min set on a deck: positions past 2^31 bytes (3 h 22 min 54 s of CD
// sound) are heard, shown, kept and honoured. The WAV file is sparse: its
// header claims the whole length, only the minutes around the targets hold
// position-coded sound, the rest is a hole that reads as zeros.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include "audio/PcmStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <utility>

using namespace deckrig;

namespace {

// Checks that a deck keeps exact positions in a file whose byte offsets no longer fit a signed
// 32-bit integer. The fixture writes one sparse WAV file per test, with numbered frames around
// 3:30:00 only, so a deck that lands elsewhere gives -1 or a wrong number. The tests then go
// through seeking, stopping and skipping, the range end and loop, and the offline read, each time
// comparing the frames heard with those the position calls for.
constexpr int kRate = 44100;
constexpr int kLengthMs = (4 * 3600 + 10 * 60) * 1000;
// Frame 555660000, at byte 2222640000 of the sound data; 2^31 is 2147483648.
constexpr int kTargetMs = (3 * 3600 + 30 * 60) * 1000; // 3:30:00

// Takes and returns 64 bits, because the product for the target alone is about 5.6 * 10^11.
int64_t FramesAt(int64_t ms)
{
    return ms * kRate / 1000;
}

// A stereo 16-bit WAV of `frames` frames whose listed regions (first frame,
// count) carry their frame numbers as in WriteIndexWav.
bool WriteSparseIndexWav(const std::string& path, uint32_t frames, const std::vector<std::pair<uint32_t, uint32_t>>& coded)
{
    std::vector<uint8_t> head;
    // 2646000000 bytes for the whole set: this fits the unsigned 32-bit size field of a WAV header
    // but would be negative as a signed number.
    const uint32_t data = frames * 4;
    head.insert(head.end(), {'R', 'I', 'F', 'F'});
    Put32(head, 36 + data);
    head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(head, 16);
    Put16(head, 1);
    Put16(head, 2);
    Put32(head, kRate);
    Put32(head, kRate * 4);
    Put16(head, 4);
    Put16(head, 16);
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    Put32(head, data);
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    bool ok = ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size());
    for (const auto& [from, count] : coded) {
        std::vector<uint8_t> b;
        b.reserve(size_t(count) * 4);
        for (uint32_t i = from; i < from + count; ++i) {
            // The number is split over both channels, low half left and high half right. One is
            // added so that frame 0 differs from silence. Frame 555660000 is stored as 45793 and
            // 8478, since 8478 * 65536 + 45793 = 555660001.
            Put16(b, (i + 1) & 0xFFFF);
            Put16(b, (i + 1) >> 16);
        }
        ok = ok && ::pwrite(fd, b.data(), b.size(), off_t(head.size()) + off_t(from) * 4) == ssize_t(b.size());
    }
    // Extends the file to the length its header claims. The sound after the last coded region is
    // never written and takes up no data.
    ok = ok && ::ftruncate(fd, off_t(head.size()) + off_t(data)) == 0;
    // close stands first in the condition, so the descriptor is released even when a write has
    // failed.
    return ::close(fd) == 0 && ok;
}

class DeckLongSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
        path = rig.dir.file("set.wav");
        // 3:29:50 to 3:30:20 coded: every target of the tests lies inside.
        const auto from = uint32_t(FramesAt(kTargetMs - 10000));
        ASSERT_TRUE(WriteSparseIndexWav(path, uint32_t(FramesAt(kLengthMs)), {{from, uint32_t(FramesAt(30000))}}));
    }

    void OpenDeck(CDeckEngine& engine)
    {
        engine.m_options = 13;
        ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
        // The length must come out whole, 15000000 ms, before any position in the tests means
        // something.
        ASSERT_EQ(engine.m_streamLength, kLengthMs);
    }

    Rig rig;
    int media = 0;
    std::string path;
};

// Narrowing to int is fine for frame numbers, the whole set has 661500000. Only the byte offsets,
// four times as large, pass 2^31.
std::vector<int> From(int64_t frame, int count)
{
    return Consecutive(int(frame), count);
}

TEST_F(DeckLongSetTest, SeekStopPlayAndSkipsPastTheThirtyTwoBitMark)
{
    CDeckEngine engine;
    OpenDeck(engine);
    ASSERT_EQ(engine.Seek(kTargetMs), 1);
    engine.Play();
    EXPECT_EQ(rig.PlayFed(engine, 2205, 20), From(FramesAt(kTargetMs), 2205 * 20)) << "heard from 3:30:00";
    EXPECT_EQ(engine.GetPosition(), kTargetMs + 1000) << "shown at 3:30:01";
    EXPECT_NEAR(engine.GetAudiblePosition(), kTargetMs + 1000, 1);

    engine.Stop();
    EXPECT_EQ(engine.GetPosition(), kTargetMs + 1000) << "Stop keeps the place";
    // One buffer length, so that nothing from before the stop is left on the card when the deck
    // plays again.
    rig.Play(kRate / 2);
    engine.Play();
    EXPECT_EQ(rig.PlayFed(engine, 2205, 4), From(FramesAt(kTargetMs + 1000), 2205 * 4));

    // +2 s and -2 s both lie outside the frame: each reseeks.
    const int at = engine.GetPosition();
    ASSERT_EQ(engine.MovePosition(2000), 1);
    EXPECT_EQ(engine.GetPosition(), at + 2000);
    EXPECT_EQ(rig.PlayFed(engine, 2205, 2), From(FramesAt(at + 2000), 2205 * 2));
    ASSERT_EQ(engine.MovePosition(-2000), 1);
    // The forward skip was followed by two steps of 50 ms, so the deck stood at at + 2100 before
    // going back 2000.
    EXPECT_EQ(rig.PlayFed(engine, 2205, 2), From(FramesAt(at + 100), 2205 * 2));
    EXPECT_EQ(engine.GetPosition(), at + 200);
}

TEST_F(DeckLongSetTest, EndPointAndLoopPastTheThirtyTwoBitMarkAreHonoured)
{
    {
        CDeckEngine engine;
        engine.m_rangeEnd = kTargetMs + 2000;
        OpenDeck(engine);
        ASSERT_EQ(engine.Seek(kTargetMs), 1);
        engine.Play();
        int passes = 0;
        while (engine.m_playing && passes < 200) {
            rig.PlayFed(engine, 2205, 1);
            ++passes;
        }
        EXPECT_EQ(rig.Delivered(), 1) << "one end message";
        // Two seconds in steps of 50 ms are 40 passes.
        EXPECT_NEAR(passes, 40, 1) << "ends at 3:30:02";
        rig.Play(kRate);
    }
    {
        CDeckEngine engine;
        engine.m_rangeStart = kTargetMs;
        engine.m_rangeEnd = kTargetMs + 2000;
        OpenDeck(engine);
        engine.m_loop = 1;
        engine.Play();
        // 132300 frames are one and a half laps of 88200. No Seek comes before Play here, so the
        // deck must start at the range start by itself.
        const std::vector<int> heard = rig.PlayFed(engine, 2205, 60);
        std::vector<int> expected;
        const int loop = int(FramesAt(2000));
        for (int i = 0; i < 2205 * 60; ++i)
            expected.push_back(int(FramesAt(kTargetMs)) + i % loop);
        EXPECT_EQ(heard, expected) << "turns at 3:30:02 back to 3:30:00";
        // The rig counts over the whole test: the one message is still that of the first deck.
        EXPECT_EQ(rig.Delivered(), 1) << "no end while looping";
    }
}

TEST_F(DeckLongSetTest, RenderReadJoinsAndEndsPastTheThirtyTwoBitMark)
{
    CDeckEngine engine;
    engine.m_offline = 1;
    engine.m_rangeEnd = kTargetMs + 2000;
    // Set before Open, so the offline stream begins at 3:30:00 without a Seek.
    engine.m_storedPosition = kTargetMs;
    ASSERT_EQ(engine.Open(path.c_str(), nullptr, &media), 1);
    ASSERT_EQ(engine.m_stream->Start(0.0, 0, 0), 1);
    engine.Play();
    std::vector<int16_t> pcm(2 * 4410);
    std::vector<int> heard;
    int n;
    // Twenty reads of 100 ms cover the range and the next returns 0. If the range end were missed,
    // the limit of four seconds would stop the loop and the comparison below would fail.
    while ((n = engine.ReadMixSamples(pcm.data(), 4410, 0, 0)) > 0 && heard.size() < size_t(kRate * 4)) {
        // Only the n frames just read are decoded; after a short read the rest of the buffer still
        // holds older samples.
        const auto part = DecodeFrames(std::vector<int16_t>(pcm.begin(), pcm.begin() + 2 * n));
        heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_EQ(heard, From(FramesAt(kTargetMs), int(FramesAt(2000)))) << "3:30:00 to 3:30:02, not beyond";
}

} // namespace
