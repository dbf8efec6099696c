// The software mixer on a manual-clock virtual device: positions, wrap, stop and
// resume, gains, resampling, summing and clamping, and the WAV recording.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"
#include "support/TempDir.h"

namespace {

// Runs the mixer without real time: the virtual device is opened on a manual clock and moves only
// when a test asks for frames, so samples and positions can be compared exactly. SetUp opens a
// stereo device, and tests that need another format or card number call open again. ramp and
// constant make buffers with known contents, play advances the device and returns what it mixed,
// and the tests compare that with values worked out by hand. Samples are interleaved, so on a
// stereo device output frame k is at out[2 * k] and out[2 * k + 1].
class ManualDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock mode is set before the device is opened, and open checks that the device took
        // it.
        SoundSystem::setManualClock(true);
        open(SoundFormat::pcm(44100, 2, 16));
    }
    // The setting is shared by the whole process; tests that run later expect the real-time clock.
    void TearDown() override { SoundSystem::setManualClock(false); }

    void open(const SoundFormat& primary, int cardNumber = 1)
    {
        // Closes the old device first, so the old and new one do not exist side by side. For a
        // recording device this also ends its file.
        output.reset();
        auto device = SoundSystem::openOutput(DeviceId::fromName(SoundSystem::kVirtualOutput1), primary, cardNumber);
        ASSERT_NE(device, nullptr);
        // Takes ownership over under the concrete type, which the tests need for advance and
        // recordPath. The cast holds because the virtual output was opened by name.
        output.reset(static_cast<VirtualOutput*>(device.release()));
        ASSERT_TRUE(output->isManualClock());
    }

    // A stereo 16-bit buffer whose frame i holds (i * step, -i * step).
    std::unique_ptr<SoundBuffer> ramp(uint32_t frames, int step, uint32_t rate = 44100)
    {
        auto b = output->createBuffer(SoundFormat::pcm(rate, 2, 16), frames * 4);
        void* p;
        uint32_t n;
        EXPECT_TRUE(b->lock(0, b->size(), &p, &n, nullptr, nullptr));
        auto* s = static_cast<int16_t*>(p);
        for (uint32_t i = 0; i < frames; ++i) {
            // The product is cut to 16 bits: with step 1000 it fits only up to frame 32 (32000),
            // so a test using such a ramp can compare only the early frames.
            s[2 * i] = static_cast<int16_t>(i * step);
            s[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i) * step);
        }
        return b;
    }

    // Every frame is the same, so the expected output does not depend on where the buffer stands
    // or when it wraps.
    std::unique_ptr<SoundBuffer> constant(int16_t left, int16_t right, uint32_t frames = 64)
    {
        auto b = output->createBuffer(SoundFormat::pcm(44100, 2, 16), frames * 4);
        void* p;
        uint32_t n;
        EXPECT_TRUE(b->lock(0, b->size(), &p, &n, nullptr, nullptr));
        auto* s = static_cast<int16_t*>(p);
        for (uint32_t i = 0; i < frames; ++i) {
            s[2 * i] = left;
            s[2 * i + 1] = right;
        }
        return b;
    }

    // Mixes exactly this many frames on the calling thread. The result has one sample per device
    // channel, so a mono device gives one value per frame.
    std::vector<int16_t> play(uint32_t frames)
    {
        std::vector<int16_t> out(frames * output->format().channels);
        EXPECT_TRUE(output->advance(frames, out.data()));
        return out;
    }

    std::unique_ptr<VirtualOutput> output;
};

TEST_F(ManualDevice, PositionFollowsWhatWasConsumedWrapsStopsAndResumes)
{
    auto b = ramp(400, 10);
    EXPECT_EQ(b->playPosition(), 0u);
    auto out = play(50);
    EXPECT_EQ(b->playPosition(), 0u) << "a stopped buffer does not move";
    EXPECT_EQ(out[0], 0);

    ASSERT_TRUE(b->play());
    out = play(100);
    EXPECT_EQ(b->playPosition(), 100u * 4);
    EXPECT_EQ(out[2 * 99], 990);
    EXPECT_EQ(out[2 * 99 + 1], -990);

    out = play(350); // frames 100..399, then 0..49 again
    // 100 + 350 frames in a ring of 400 leave the cursor at frame 50. Output frame 299 is buffer
    // frame 399, the last before the wrap, and output frame 349 is buffer frame 49.
    EXPECT_EQ(b->playPosition(), 50u * 4);
    EXPECT_EQ(out[2 * 299], 3990);
    EXPECT_EQ(out[2 * 300], 0);
    EXPECT_EQ(out[2 * 349], 490);

    b->stop();
    out = play(30);
    EXPECT_EQ(b->playPosition(), 50u * 4) << "stop keeps the position";
    EXPECT_EQ(out[2 * 29], 0);

    ASSERT_TRUE(b->play());
    out = play(1);
    EXPECT_EQ(out[0], 500) << "resumes where it stopped";
    EXPECT_EQ(b->playPosition(), 51u * 4);
}

TEST_F(ManualDevice, StaleDataReplaysAndSetPositionIsBlockAligned)
{
    auto b = ramp(100, 1);
    ASSERT_TRUE(b->play());
    play(250);
    // 250 frames are two and a half laps of 100; nothing was rewritten, so the old data simply
    // plays again.
    EXPECT_EQ(b->playPosition(), 50u * 4);
    // Byte 43 lies inside frame 10 and is rounded down to its start at byte 40.
    ASSERT_TRUE(b->setPlayPosition(10 * 4 + 3));
    EXPECT_EQ(b->playPosition(), 10u * 4);
    EXPECT_EQ(play(1)[0], 10);
    // Valid offsets end at size - 1; the size itself is refused, not wrapped to 0.
    EXPECT_FALSE(b->setPlayPosition(b->size()));
}

TEST_F(ManualDevice, PlayOnceStopsAtTheEnd)
{
    auto b = ramp(10, 100);
    ASSERT_TRUE(b->play(false));
    auto out = play(15);
    EXPECT_FALSE(b->isPlaying());
    // Output frame 9 is the last buffer frame, 9 x 100; from frame 10 on there is silence instead
    // of a second lap.
    EXPECT_EQ(out[2 * 9], 900);
    EXPECT_EQ(out[2 * 10], 0);
}

TEST_F(ManualDevice, VolumeAndPanOfBufferAndDevice)
{
    // Volumes and pans are in hundredths of a decibel: -600 is -6 dB, a factor of 0.501187, and
    // 12345 times that is 6187.15, cut to 6187. A positive pan lowers the left side, a negative
    // one the right, and the side panned towards is not raised.
    struct Case {
        int volume, pan, deviceVolume, devicePan;
        int16_t left, right;
    };
    // 12345 x 10^(v/2000), truncated toward zero.
    const Case cases[] = {
        {0, 0, 0, 0, 12345, 12345},
        {-600, 0, 0, 0, 6187, 6187},          // x 0.501187
        {-2000, 0, 0, 0, 1234, 1234},         // x 0.1
        {0, 2000, 0, 0, 1234, 12345},         // pan right attenuates the left side
        {0, -2000, 0, 0, 12345, 1234},
        {0, 10000, 0, 0, 0, 12345},
        {-10000, 0, 0, 0, 0, 0},
        {0, 0, -2000, 0, 1234, 1234},         // the device's own volume
        {-2000, 0, 0, -2000, 1234, 123},      // 12345 x 0.1, then x 0.1 on the right only
        {0, 0, 0, 4000, 123, 12345},          // device pan: x 0.01 on the left
    };
    auto b = constant(12345, 12345);
    ASSERT_TRUE(b->play());
    for (const Case& c : cases) {
        ASSERT_TRUE(b->setVolume(c.volume));
        ASSERT_TRUE(b->setPan(c.pan));
        ASSERT_TRUE(output->setVolume(c.deviceVolume));
        ASSERT_TRUE(output->setPan(c.devicePan));
        // The indexes 6 and 7 below are the two sides of the last of these four frames.
        auto out = play(4);
        EXPECT_EQ(out[6], c.left) << "volume " << c.volume << " pan " << c.pan << " device " << c.deviceVolume
                                  << "/" << c.devicePan;
        EXPECT_EQ(out[7], c.right) << "volume " << c.volume << " pan " << c.pan << " device " << c.deviceVolume
                                   << "/" << c.devicePan;
    }
    // Volume runs from -10000 to 0, so it can only attenuate, and pan runs from -10000 to 10000;
    // values outside are refused.
    EXPECT_FALSE(b->setVolume(1));
    EXPECT_FALSE(b->setVolume(-10001));
    EXPECT_FALSE(b->setPan(10001));
    EXPECT_FALSE(output->setVolume(100));
}

TEST_F(ManualDevice, FrequencyResamplesLinearlyAndMovesThePositionAtItsRate)
{
    auto b = ramp(100, 1000, 22050);
    EXPECT_EQ(b->frequency(), 22050u);
    ASSERT_TRUE(b->play());
    // The cursor moves 22050 / 44100 = 0.5 buffer frames per output frame. Output 1 falls midway
    // between 0 and 1000 and gives 500, and six outputs use up three frames.
    auto out = play(6); // half speed: 0, 500, 1000, 1500, 2000, 2500
    const int16_t half[] = {0, 500, 1000, 1500, 2000, 2500};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[2 * i], half[i]) << i;
    EXPECT_EQ(b->playPosition(), 3u * 4);

    // 88200 / 44100 reads every second frame from where the cursor stands: 3, 5 and 7, leaving it
    // at 9.
    ASSERT_TRUE(b->setFrequency(88200)); // double speed from frame 3: 3000, 5000, 7000
    out = play(3);
    EXPECT_EQ(out[0], 3000);
    EXPECT_EQ(out[2], 5000);
    EXPECT_EQ(out[4], 7000);
    EXPECT_EQ(b->playPosition(), 9u * 4);

    // Rates from 100 to 100000 are accepted; 0 is a special value that returns to the rate of the
    // buffer's own format.
    EXPECT_FALSE(b->setFrequency(99));
    EXPECT_FALSE(b->setFrequency(100001));
    EXPECT_TRUE(b->setFrequency(0));
    EXPECT_EQ(b->frequency(), 22050u);
}

TEST_F(ManualDevice, EightBitMonoIsCentredScaledAndSentToBothSides)
{
    auto b = output->createBuffer(SoundFormat::pcm(44100, 1, 8), 16);
    void* p;
    uint32_t n;
    void* p2;
    uint32_t n2;
    ASSERT_TRUE(b->lock(0, 16, &p, &n, &p2, &n2));
    EXPECT_EQ(n2, 0u);
    // 8-bit samples are unsigned with silence at 128: 138 becomes (138 - 128) x 256 = 2560, and 0
    // becomes -128 x 256 = -32768.
    std::memset(p, 128 + 10, n);
    static_cast<uint8_t*>(p)[1] = 0;
    ASSERT_TRUE(b->play());
    auto out = play(2);
    EXPECT_EQ(out[0], 2560);
    EXPECT_EQ(out[1], 2560);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[3], -32768);
}

TEST_F(ManualDevice, BuffersSumAndClampToSixteenBits)
{
    auto a = constant(20000, -20000);
    auto b = constant(20000, -20000);
    auto c = constant(1000, 2000);
    ASSERT_TRUE(a->play());
    ASSERT_TRUE(c->play());
    auto out = play(1);
    EXPECT_EQ(out[0], 21000);
    EXPECT_EQ(out[1], -18000);
    // The left side now sums to 41000 and the right to -38000, both beyond 16 bits; they must stop
    // at the limits and not wrap round.
    ASSERT_TRUE(b->play());
    out = play(1);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    b.reset(); // a destroyed buffer leaves the mix at once
    out = play(1);
    EXPECT_EQ(out[0], 21000);
}

TEST_F(ManualDevice, MonoDeviceTakesTheMeanOfBothSides)
{
    open(SoundFormat::pcm(44100, 1, 16));
    auto b = constant(3000, 1000);
    ASSERT_TRUE(b->play());
    // (3000 + 1000) / 2; index 0 is the whole first frame on a mono device.
    EXPECT_EQ(play(1)[0], 2000);
}

TEST_F(ManualDevice, LockGivesOneOrTwoRegions)
{
    auto b = ramp(100, 1); // 400 bytes
    struct Case {
        uint32_t offset, bytes;
        bool ok;
        uint32_t first, second;
    };
    // The offset must lie below 400 and the length between 1 and 400, neither needing to be
    // frame-aligned. Starting at 300, 200 bytes split into 100 up to the end and 100 from the
    // start.
    const Case cases[] = {
        {0, 400, true, 400, 0}, {100, 200, true, 200, 0}, {300, 200, true, 100, 100},
        {399, 400, true, 1, 399}, {400, 4, false, 0, 0},  {0, 401, false, 0, 0}, {0, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        EXPECT_EQ(b->lock(c.offset, c.bytes, &p1, &n1, &p2, &n2), c.ok) << c.offset << "+" << c.bytes;
        if (!c.ok)
            continue;
        EXPECT_EQ(n1, c.first);
        EXPECT_EQ(n2, c.second);
        // A lock of the whole buffer gives its base address, against which both regions are
        // checked: the second begins at the base, or is null when nothing wraps.
        void* p0;
        uint32_t whole;
        b->lock(0, 400, &p0, &whole, nullptr, nullptr);
        EXPECT_EQ(p1, static_cast<uint8_t*>(p0) + c.offset);
        EXPECT_EQ(p2, c.second ? p0 : nullptr);
    }
}

TEST_F(ManualDevice, RejectsFormatsAndSizesItCannotPlay)
{
    EXPECT_EQ(output->createBuffer(SoundFormat::pcm(44100, 2, 16), 6), nullptr); // not whole frames
    EXPECT_EQ(output->createBuffer(SoundFormat::pcm(44100, 2, 16), 0), nullptr);
    // 60 bytes are ten whole frames of this format, so it is the channel count that is refused;
    // the 24-bit case below is built the same way.
    EXPECT_EQ(output->createBuffer(SoundFormat::pcm(44100, 3, 16), 60), nullptr);
    EXPECT_EQ(output->createBuffer(SoundFormat::pcm(44100, 2, 24), 60), nullptr);
    EXPECT_EQ(output->createBuffer(SoundFormat::pcm(50, 2, 16), 60), nullptr);
}

TEST_F(ManualDevice, BufferOutlivingItsDeviceStaysUsable)
{
    auto b = ramp(10, 1);
    ASSERT_TRUE(b->play());
    // The buffer's memory must not depend on the device. The position stays 0 because no frame was
    // ever mixed.
    output.reset();
    void* p;
    uint32_t n;
    EXPECT_TRUE(b->lock(0, 4, &p, &n, nullptr, nullptr));
    EXPECT_EQ(b->playPosition(), 0u);
}

// Reads four bytes, low one first: 22 56 00 00 in hex is 0x5622, or 22050. Each char becomes
// unsigned first, since a negative one would spread its sign over the higher bytes, and the top
// byte is widened so that shifting by 24 cannot reach a sign bit.
uint32_t le32(const std::vector<char>& f, size_t at)
{
    return static_cast<uint8_t>(f[at]) | static_cast<uint8_t>(f[at + 1]) << 8 | static_cast<uint8_t>(f[at + 2]) << 16
        | static_cast<uint32_t>(static_cast<uint8_t>(f[at + 3])) << 24;
}

TEST_F(ManualDevice, RecordingWritesExactlyTheMixedOutput)
{
    TempDir dir;
    // The variable is needed only while the device opens; removing it straight after keeps later
    // devices from recording.
    setenv("TAVELLO_AUDIO_RECORD", dir.path().c_str(), 1);
    open(SoundFormat::pcm(22050, 2, 16), 2);
    unsetenv("TAVELLO_AUDIO_RECORD");
    EXPECT_EQ(output->recordPath(), dir.file("card2.wav"));

    auto a = ramp(300, 37, 44100);
    auto b = constant(-5000, 7000);
    a->setVolume(-300);
    ASSERT_TRUE(a->play());
    ASSERT_TRUE(b->play());
    std::vector<int16_t> played = play(700);
    // The rate changes between two calls, so the file has to follow the live mix across the
    // change.
    a->setFrequency(30000);
    auto more = play(333);
    played.insert(played.end(), more.begin(), more.end());
    // Closing the device finishes the file; only then are its length and header compared exactly.
    output.reset();

    std::ifstream in(dir.file("card2.wav"), std::ios::binary);
    std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 700 + 333 frames of two samples are 2066 samples, or 4132 bytes, behind a 44-byte header.
    ASSERT_EQ(f.size(), 44 + played.size() * 2);
    EXPECT_EQ(std::string(f.data(), 4), "RIFF");
    EXPECT_EQ(le32(f, 4), f.size() - 8);
    EXPECT_EQ(std::string(f.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(f, 16), 16u);
    // Two neighbouring 16-bit fields are read as one number, the first in the low half.
    EXPECT_EQ(le32(f, 20), 1u | 2u << 16);  // PCM, 2 channels
    EXPECT_EQ(le32(f, 24), 22050u);
    EXPECT_EQ(le32(f, 28), 88200u);
    EXPECT_EQ(le32(f, 32), 4u | 16u << 16); // block align 4, 16 bits
    EXPECT_EQ(std::string(f.data() + 36, 4), "data");
    EXPECT_EQ(le32(f, 40), played.size() * 2);
    EXPECT_EQ(std::memcmp(f.data() + 44, played.data(), played.size() * 2), 0);
}

TEST_F(ManualDevice, RecordingHeaderIsKeptTrueWhileItRuns)
{
    TempDir dir;
    // Neither directory exists yet, so opening the device has to create both.
    setenv("TAVELLO_AUDIO_RECORD", (dir.path() / "made" / "here").c_str(), 1);
    open(SoundFormat::pcm(22050, 2, 16), 1);
    unsetenv("TAVELLO_AUDIO_RECORD");
    // 30000 frames are 120000 bytes, and one second is 88200. The device stays open while the file
    // is read, so the header may lag behind the data but must cover at least the first second and
    // never claim more than the file holds.
    play(30000); // more than a second
    std::ifstream in((dir.path() / "made" / "here" / "card1.wav").string(), std::ios::binary);
    std::vector<char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(f.size(), 44u + 88200u);
    EXPECT_GE(le32(f, 40), 88200u);
    EXPECT_LE(le32(f, 40), f.size() - 44);
    // Both size fields must be updated together: the RIFF size is always the data size plus the 36
    // header bytes after it.
    EXPECT_EQ(le32(f, 4), le32(f, 40) + 36);
}

} // namespace
