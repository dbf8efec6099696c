// Device lists, the real-time virtual clock, virtual capture, and the real
// backends: quiet and empty without hardware, playing for real over JACK's
// dummy back end when jackd is there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/mixer/AlsaMixer.h"
#include "platform/mixer/MixerSystem.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualCapture.h"
#include "support/TempDir.h"

// Tries SoundSystem against two kinds of device. The first tests expect the virtual devices,
// opened by name or with the null id; the last two unset TAVELLO_AUDIO for their own scope so that
// the same calls reach the real backends. ScopedEnv and DummyJack change state outside the test,
// environment variables and a child process, and undo it when their scope ends, also when a failed
// ASSERT leaves the test early. Whatever depends on another thread or process is polled through
// waitFor instead of being expected at once.
extern char** environ;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which differs from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied at once, because the pointer from getenv may no longer hold
        // after the setenv or unsetenv below.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    // Tells a variable that was not set from one that was set but empty; m_old is empty in both
    // cases.
    bool m_had = false;
};

// Calls pred about every 10 ms until it returns true or the limit has passed. The steady clock
// keeps a change of the system time from stretching or cutting the wait. Since pred runs
// repeatedly, callers also use it to retry an action, such as opening a device.
template <typename Pred> bool waitFor(Pred pred, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the limit, so a condition that came true during the final sleep still
    // counts, and pred runs at least once even with a limit of zero.
    return pred();
}

TEST(SoundDevices, VirtualModeListsTwoOutputsAndOneCaptureWithStableIds)
{
    const auto outputs = SoundSystem::outputDevices();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].name, SoundSystem::kVirtualOutput1);
    EXPECT_EQ(outputs[1].name, SoundSystem::kVirtualOutput2);
    // An id can be computed from the name alone, without listing the devices first.
    EXPECT_EQ(outputs[0].id, DeviceId::fromName(SoundSystem::kVirtualOutput1));
    EXPECT_FALSE(outputs[0].id == outputs[1].id);
    EXPECT_FALSE(outputs[0].id.isNull());
    const auto captures = SoundSystem::captureDevices();
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_EQ(captures[0].name, SoundSystem::kVirtualCapture);

    SoundCaps caps;
    EXPECT_TRUE(SoundSystem::outputCaps(outputs[1].id, caps));
    EXPECT_EQ(caps.maxSecondaryRate, 100000u);
    EXPECT_FALSE(SoundSystem::outputCaps(DeviceId::fromName("elsewhere"), caps));
    EXPECT_EQ(SoundSystem::openOutput(DeviceId::fromName("elsewhere"), SoundFormat::pcm(44100, 2, 16), 1), nullptr);
    // The device itself refuses 8-bit output, although its buffers may hold 8-bit sound.
    EXPECT_EQ(SoundSystem::openOutput(outputs[0].id, SoundFormat::pcm(44100, 2, 8), 1), nullptr);
}

TEST(SoundDevices, DeviceIdsComeFromNames)
{
    EXPECT_EQ(DeviceId::fromName("USB Audio"), DeviceId::fromName("USB Audio"));
    EXPECT_FALSE(DeviceId::fromName("USB Audio") == DeviceId::fromName("USB audio"));
    // Even an empty name gives a real id; the null id is the default-constructed one, which
    // openOutput accepts as "no particular device".
    EXPECT_FALSE(DeviceId::fromName("").isNull());
    EXPECT_TRUE(DeviceId{}.isNull());
}

TEST(SoundDevices, VirtualOutputPlaysInRealTimeOnItsOwnClock)
{
    auto out = SoundSystem::openOutput({}, SoundFormat::pcm(44100, 2, 16), 1);
    ASSERT_NE(out, nullptr);
    // One second of sound: 44100 frames of 4 bytes.
    auto b = out->createBuffer(SoundFormat::pcm(44100, 2, 16), 44100 * 4);
    ASSERT_TRUE(b->play());
    EXPECT_TRUE(waitFor([&] { return b->playPosition() > 0; }, std::chrono::seconds(10)));
    b->stop();
    const uint32_t stopped = b->playPosition();
    // A cursor still running would move by about 1323 frames in 30 ms, far less than the
    // one-second ring, so it could not wrap back to the same place unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(b->playPosition(), stopped);
}

TEST(SoundDevices, BuffersComeAndGoWhileTheDeviceMixes)
{
    auto out = SoundSystem::openOutput({}, SoundFormat::pcm(44100, 2, 16), 1);
    ASSERT_NE(out, nullptr);
    auto keep = out->createBuffer(SoundFormat::pcm(44100, 2, 16), 4096);
    ASSERT_TRUE(keep->play());
    for (int i = 0; i < 300; ++i) {
        // Rate, channels, sample width and size change each round: i = 0 gives 22050 Hz mono 8-bit
        // in 256 bytes, i = 1 gives 22051 Hz stereo 16-bit in 260. The size is a multiple of 4, so
        // it holds whole frames for each of these formats.
        auto b = out->createBuffer(SoundFormat::pcm(22050 + i, 1 + i % 2, i % 3 ? 16 : 8), 4 * (64 + i));
        ASSERT_NE(b, nullptr);
        // Every fourth buffer plays once, the others loop and are destroyed at the end of the
        // round without having been stopped.
        b->play(i % 4 != 0);
        if (i % 10 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The first buffer must still advance after 300 others have come and gone beside it.
    EXPECT_TRUE(waitFor([&] { return keep->playPosition() > 0; }, std::chrono::seconds(10)));
}

// A hand-made mono 16-bit 8000 Hz WAV file with the given samples.
std::string writeWav(const TempDir& dir, const std::vector<int16_t>& samples)
{
    const std::string path = dir.file("source.wav");
    std::ofstream f(path, std::ios::binary);
    // Writes the low byte first by shifting, so the file is little-endian whatever the byte order
    // of the machine.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v)); f.put(static_cast<char>(v >> 8)); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data header make 36, plus the samples. Six samples give 48.
    u32(36 + 2 * samples.size());
    f.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 (PCM), one channel, 8000 frames a second, 16000 bytes a second, 2 bytes a frame, 16
    // bits a sample.
    u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    f.write("data", 4);
    u32(2 * samples.size());
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return path;
}

TEST(SoundDevices, VirtualCaptureDeliversTheFileAndNotifiesPassedOffsets)
{
    TempDir dir;
    SoundSystem::setVirtualCaptureSource(writeWav(dir, {100, 200, 300, 400, 500, 600}));
    // Clock mode and source file are process-wide settings that matter only while the capture is
    // opened. Both are put back before the first ASSERT, so a failure cannot leave them set for
    // later tests.
    SoundSystem::setManualClock(true);
    auto capture = SoundSystem::openCapture(DeviceId::fromName(SoundSystem::kVirtualCapture));
    SoundSystem::setManualClock(false);
    SoundSystem::setVirtualCaptureSource("");
    ASSERT_NE(capture, nullptr);
    // The cast holds only because the virtual capture was opened by its own name; advance is not
    // part of the general interface.
    auto* manual = static_cast<VirtualCapture*>(capture.get());

    EXPECT_FALSE(capture->createBuffer(SoundFormat::pcm(8000, 2, 8), 32));
    ASSERT_TRUE(capture->createBuffer(SoundFormat::pcm(8000, 2, 16), 32)); // 8 frames; the mono file fills both sides
    int notified = 0;
    // Offsets 15 and 31 are the last bytes of frames 3 and 7, the ends of the two halves of the
    // ring.
    ASSERT_TRUE(capture->setNotifications({15, 31}, [&] { ++notified; }));
    EXPECT_FALSE(manual->advance(1)) << "nothing is captured before start";
    ASSERT_TRUE(capture->start());

    // Three frames of 4 bytes reach byte 12, short of offset 15; the fourth frame passes it.
    ASSERT_TRUE(manual->advance(3));
    EXPECT_EQ(capture->capturePosition(), 12u);
    EXPECT_EQ(notified, 0);
    ASSERT_TRUE(manual->advance(1));
    EXPECT_EQ(notified, 1);
    // Ten frames in all are 40 bytes, which is position 8 in a ring of 32. On the way only offset
    // 31 is passed, so the count rises by one.
    ASSERT_TRUE(manual->advance(6)); // wraps: frames 4..9, the file ends after frame 5
    EXPECT_EQ(capture->capturePosition(), 8u);
    EXPECT_EQ(notified, 2);

    const void* p1;
    const void* p2;
    uint32_t n1, n2;
    ASSERT_TRUE(capture->lock(0, 32, &p1, &n1, &p2, &n2));
    const auto* s = static_cast<const int16_t*>(p1);
    const int16_t expected[16] = {0, 0, 0, 0, 300, 300, 400, 400, 500, 500, 600, 600, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) // frames 8 and 9 (silence) overwrote frames 0 and 1
        EXPECT_EQ(s[i], expected[i]) << i;
    capture->stop();
    EXPECT_FALSE(manual->advance(1));
}

TEST(SoundDevices, RealBackendsWithoutHardwareAreQuietAndEmpty)
{
    if (access("/dev/snd", F_OK) == 0)
        GTEST_SKIP() << "this machine has sound hardware";
    ScopedEnv audio("TAVELLO_AUDIO", nullptr);
    // Names a JACK server that is not expected to run, so a server already running on the machine
    // is not found.
    ScopedEnv jack("JACK_DEFAULT_SERVER", "tavello-none");
    // Audio libraries may write complaints straight to stderr; the capture covers all the calls
    // and ends before the expectations print anything.
    testing::internal::CaptureStderr();
    const auto outputs = SoundSystem::outputDevices();
    const auto captures = SoundSystem::captureDevices();
    const auto mixers = MixerSystem::mixers();
    auto out = SoundSystem::openOutput({}, SoundFormat::pcm(44100, 2, 16), 1);
    auto mixer = MixerSystem::open(0);
    auto alsa = AlsaMixer::open(0, "hw0");
    const std::string noise = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(outputs.empty());
    EXPECT_TRUE(captures.empty());
    EXPECT_TRUE(mixers.empty());
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(mixer, nullptr);
    EXPECT_EQ(alsa, nullptr);
    EXPECT_EQ(noise, "");
}

// jackd with the dummy back end, on a server name of this process, ended by its pid.
class DummyJack {
public:
    DummyJack() : m_name("tavello-test-" + std::to_string(getpid()))
    {
        // The first -r belongs to jackd and turns real-time scheduling off; the one after "-d
        // dummy" belongs to the back end and sets the sample rate.
        std::vector<std::string> args = {"jackd", "-n", m_name, "-r", "-d", "dummy", "-r", "44100", "-p", "256"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn call
        // returns.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawnp returns an error number and may leave the pid undefined on failure; -1
        // marks that there is no child to wait for.
        if (posix_spawnp(&m_pid, "jackd", &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~DummyJack()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status;
            // Gives the server up to 3 seconds (300 times 10 ms) to end after SIGTERM. waitpid
            // returns 0 only while the child still runs, so the SIGKILL below is reached only if
            // it outlasts that.
            for (int i = 0; i < 300 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(m_pid, &status, WNOHANG) == 0) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
            }
        }
    }
    bool started() const { return m_pid > 0; }
    // Once the child has ended, this call collects it and later calls return -1; both read as not
    // alive.
    bool alive() const { int status; return m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == 0; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

// Walks the PATH entries and skips empty ones: "/usr/bin::/bin" gives "/usr/bin", an empty entry,
// then "/bin", whose missing colon ends the loop.
bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

TEST(SoundDevices, PortAudioPlaysOverJackDummyBackEnd)
{
    if (!onPath("jackd"))
        GTEST_SKIP() << "jackd is not installed (Debian package jackd2)";
    DummyJack jack;
    if (!jack.started())
        GTEST_SKIP() << "jackd could not be started";
    // Declared after jack, so on leaving the test the environment is restored before the server is
    // ended.
    ScopedEnv audio("TAVELLO_AUDIO", nullptr);
    ScopedEnv server("JACK_DEFAULT_SERVER", jack.name().c_str());

    std::vector<SoundDeviceInfo> outputs;
    const bool ready = waitFor(
        [&] {
            // A server that has died will not list devices any more: waiting ends early, and the
            // empty list then skips the test.
            if (!jack.alive())
                return true;
            outputs = SoundSystem::outputDevices();
            return !outputs.empty();
        },
        std::chrono::seconds(5));
    if (!ready || outputs.empty())
        GTEST_SKIP() << "jackd's dummy back end did not come up within 5 s";

    // A loaded machine's server may answer a new client late: each new client
    // (this output, the capture listing below) is waited for as the first was.
    std::unique_ptr<SoundOutput> out;
    waitFor(
        [&] {
            out = SoundSystem::openOutput(outputs.front().id, SoundFormat::pcm(44100, 2, 16), 1);
            return out != nullptr;
        },
        std::chrono::seconds(5));
    ASSERT_NE(out, nullptr) << outputs.front().name;
    auto b = out->createBuffer(SoundFormat::pcm(22050, 1, 16), 22050 * 2);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->play());
    // 2048 bytes are 1024 mono frames, about 46 ms of sound at 22050 Hz.
    EXPECT_TRUE(waitFor([&] { return b->playPosition() >= 2048; }, std::chrono::seconds(10)))
        << "the JACK device does not pull audio";
    b->stop();
    b.reset();
    out.reset();

    std::vector<SoundDeviceInfo> captures;
    waitFor(
        [&] {
            captures = SoundSystem::captureDevices();
            return !captures.empty();
        },
        std::chrono::seconds(5));
    ASSERT_FALSE(captures.empty());
    // decltype only takes the type of the result; nothing is opened here.
    decltype(SoundSystem::openCapture(captures.front().id)) capture;
    waitFor(
        [&] {
            capture = SoundSystem::openCapture(captures.front().id);
            return capture != nullptr;
        },
        std::chrono::seconds(5));
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->createBuffer(SoundFormat::pcm(44100, 2, 16), 44100 * 4));
    std::atomic<int> notified{0};
    // Byte 4095 ends frame 1023, so the first call is due after 1024 frames, about 23 ms. The
    // counter is atomic because it rises while this thread is waiting.
    ASSERT_TRUE(capture->setNotifications({4095}, [&] { ++notified; }));
    ASSERT_TRUE(capture->start());
    EXPECT_TRUE(waitFor([&] { return notified.load() > 0; }, std::chrono::seconds(10)))
        << "the JACK device delivers no input";
    // The callback refers to notified, which is destroyed before capture, so capturing stops while
    // the counter still exists.
    capture->stop();
}

} // namespace
