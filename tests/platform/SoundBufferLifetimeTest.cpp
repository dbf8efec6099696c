// A buffer and its device ending on two threads at once: a deck's feeder may stop
// or drop its buffers while the user-interface thread closes the sound card.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/sound/SoundSystem.h"

namespace {

const SoundFormat kFormat = SoundFormat::pcm(44100, 2, 16);

std::unique_ptr<SoundOutput> OpenRunningOutput()
{
    SoundSystem::setManualClock(false);
    return SoundSystem::openOutput({}, kFormat, 1);
}

} // namespace

TEST(SoundBufferLifetime, StopOnAnotherThreadWhileTheDeviceClosesIsSafe)
{
    for (int round = 0; round < 40; ++round) {
        auto out = OpenRunningOutput();
        ASSERT_NE(out, nullptr);
        auto b = out->createBuffer(kFormat, 4096);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->play());
        std::atomic<bool> started{false}, go{true};
        std::thread feeder([&] {
            while (go.load()) {
                b->stop();
                b->play();
                started.store(true);
            }
        });
        while (!started.load())
            std::this_thread::yield();
        out.reset();
        go.store(false);
        feeder.join();
        // The device is gone: the buffer still answers, and plays nowhere.
        b->stop();
        EXPECT_FALSE(b->isPlaying());
    }
}

TEST(SoundBufferLifetime, BufferAndDeviceDestroyedTogetherOnTwoThreads)
{
    for (int round = 0; round < 40; ++round) {
        auto out = OpenRunningOutput();
        ASSERT_NE(out, nullptr);
        std::vector<std::unique_ptr<SoundBuffer>> buffers;
        for (int i = 0; i < 8; ++i) {
            buffers.push_back(out->createBuffer(kFormat, 4096));
            ASSERT_NE(buffers.back(), nullptr);
            buffers.back()->play();
        }
        std::atomic<bool> ready{false};
        std::thread feeder([&] {
            ready.store(true);
            for (auto& b : buffers)
                b.reset();
        });
        while (!ready.load())
            std::this_thread::yield();
        out.reset();
        feeder.join();
    }
    SUCCEED();
}
