// Underrun counting of the software mixer: a watched buffer counts one per mix
// block that reads a slot not written since the mixer last played it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sound/SoftwareMixer.h"

namespace {

constexpr uint32_t kSlot = SoundBuffer::kSlotFrames;

struct Case {
    const char* what;
    uint32_t writtenFrames;  // written from frame 0 after forgetting the ring
    uint32_t frequency;      // the buffer's playback rate on a 44100 Hz device
    std::vector<uint32_t> blocks; // frames of each mix call, in order
    uint64_t underruns;
};

TEST(SoundUnderrun, MixBlocksThatReadUnwrittenSlotsAreCounted)
{
    const std::vector<Case> cases = {
        {"all it reads was written", 16 * kSlot, 44100, {512, 512}, 0},
        {"second block runs past the write", 8 * kSlot, 44100, {512, 512}, 1},
        {"each starved block counts once", 8 * kSlot, 44100, {512, 256, 256, 128}, 3},
        {"a partly written slot counts, the next one does not", 5 * kSlot - 10, 44100, {5 * kSlot - 20, 40}, 1},
        {"double speed reads two frames per output frame", 8 * kSlot, 88200, {256, 1}, 1},
        {"half speed stays inside what was written", 8 * kSlot, 22050, {1023}, 0},
        {"the second lap reads what the first played", 16 * kSlot, 44100, {1024, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoftwareMixer mixer(SoundFormat::pcm(44100, 2, 16));
        auto b = mixer.createBuffer(SoundFormat::pcm(44100, 2, 16), 16 * kSlot * 4);
        ASSERT_NE(b, nullptr);
        b->setFrequency(c.frequency);
        b->setUnderrunWatch(true);
        b->forgetWritten();
        b->markWritten(0, c.writtenFrames * 4);
        ASSERT_TRUE(b->play(true));
        std::vector<int16_t> out(2 * 2048);
        for (uint32_t frames : c.blocks)
            mixer.mix(out.data(), frames);
        EXPECT_EQ(b->underruns(), c.underruns);
        EXPECT_EQ(mixer.underruns(), c.underruns);
    }
}

TEST(SoundUnderrun, AWriterRefillingBehindTheCursorKeepsUpUntilItStops)
{
    SoftwareMixer mixer(SoundFormat::pcm(44100, 2, 16));
    auto b = mixer.createBuffer(SoundFormat::pcm(44100, 2, 16), 16 * kSlot * 4); // 1024 frames
    ASSERT_NE(b, nullptr);
    std::vector<int16_t> out(2 * 300);
    ASSERT_TRUE(b->play(true));
    b->setUnderrunWatch(true);

    // Blocks of 300 frames end inside slots and wrap at changing places; the
    // writer fills what was played, as a feeder does, over a dozen laps.
    uint32_t written = 0;
    for (int i = 0; i < 40; ++i) {
        mixer.mix(out.data(), 300);
        const uint32_t cursor = b->playPosition() / 4;
        const uint32_t n = (cursor + 1024 - written) % 1024;
        if (n)
            b->markWritten(written * 4, n * 4);
        written = cursor;
    }
    EXPECT_EQ(b->underruns(), 0u);

    // The writer stops: one lap (three blocks and a bit) still plays what it wrote.
    for (int i = 0; i < 3; ++i)
        mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 0u);
    mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 1u);

    // A loop nobody feeds on purpose (a pause) counts nothing.
    b->setUnderrunWatch(false);
    for (int i = 0; i < 10; ++i)
        mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 1u);

    // Watched again, the ring as it stands counts as written for one lap.
    b->setUnderrunWatch(true);
    for (int i = 0; i < 3; ++i)
        mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 1u);
    mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 2u);

    // The owner moving the position back into sound just played does so on purpose.
    b->markWritten(0, b->size());
    mixer.mix(out.data(), 300);
    b->setPlayPosition((b->playPosition() + b->size() - 200 * 4) % b->size());
    mixer.mix(out.data(), 300);
    EXPECT_EQ(b->underruns(), 2u);
    EXPECT_EQ(mixer.underruns(), 2u);

    // The device's count outlives the buffer.
    b.reset();
    EXPECT_EQ(mixer.underruns(), 2u);
}

} // namespace
