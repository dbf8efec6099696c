// The MIDI input layer: the virtual input that tests feed, and the sequencer
// backend's quiet absence (or, where a sequencer exists, a real source wired
// to our port).
#include <gtest/gtest.h>

#include "platform/midi/MidiInputSystem.h"
#include "platform/midi/MidiMessage.h"
#include "platform/midi/VirtualMidiInput.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opens MIDI inputs through MidiInputSystem and checks which messages arrive, in what order and on
// which thread. Received is the sink the tests share: its callback stores each message with its
// time under a mutex, because delivery runs on another thread than the test. The virtual input is
// fed through VirtualMidiInput, the sequencer one by a second ALSA client. The two sequencer tests
// clear TAVELLO_MIDI for their own duration and split on whether /dev/snd/seq exists, so one of
// them is skipped on a given machine.
struct Received {
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> messages;
    std::thread::id thread;

    // The callback keeps a bare this pointer, so the Received must outlive the input it is given
    // to; the tests declare it first.
    MidiMessageCallback Callback()
    {
        return [this](std::uint32_t message, std::uint32_t time) {
            std::lock_guard lock(mutex);
            messages.emplace_back(message, time);
            thread = std::this_thread::get_id();
        };
    }
    // Locks so that a test can poll while messages still arrive. The tests read the list itself
    // without the lock, but only after a flush or after closing the input.
    size_t Count()
    {
        std::lock_guard lock(mutex);
        return messages.size();
    }
};

class EnvOverride {
public:
    // Keeps the name pointer without copying the text, so it must outlive the object; a string
    // literal does.
    EnvOverride(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change below, since setenv may invalidate what getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        // A null value means the variable is removed, not set to an empty string.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Also runs when a skip or a failed assertion leaves the test early, so later tests see the
    // old environment.
    ~EnvOverride() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

private:
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set but empty.
    bool m_had = false;
};

// Sets no variable itself, so the process must already be in virtual mode when it runs.
TEST(MidiInput, VirtualModeListsOnlyTheVirtualInputAndDeliversInOrderOnItsOwnThread)
{
    const auto list = MidiInputSystem::devices();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Virtual MIDI Input");
    // The list has one entry, so index 1 is just past its end.
    EXPECT_EQ(MidiInputSystem::open(1, [](std::uint32_t, std::uint32_t) {}), nullptr);
    EXPECT_FALSE(VirtualMidiInput::Send(0x7F4090)); // nothing open: nothing queued

    Received got;
    {
        auto input = MidiInputSystem::open(0, got.Callback());
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->name(), "Virtual MIDI Input");
        // One device, one input at a time.
        EXPECT_EQ(MidiInputSystem::open(0, [](std::uint32_t, std::uint32_t) {}), nullptr);
        for (std::uint32_t i = 0; i < 50; ++i)
            ASSERT_TRUE(VirtualMidiInput::SendAt(MidiMessage::Pack(0xB0, 7, i), 1000 + i));
        // The count is taken right after this call without further waiting, so Flush may return
        // only once all 50 messages are delivered.
        VirtualMidiInput::Flush();
        ASSERT_EQ(got.Count(), 50u);
        for (std::uint32_t i = 0; i < 50; ++i) {
            EXPECT_EQ(MidiMessage::Data2(got.messages[i].first), i);
            EXPECT_EQ(got.messages[i].second, 1000 + i);
        }
        EXPECT_NE(got.thread, std::this_thread::get_id());
    }
    // Closed: the callback is never called again.
    EXPECT_FALSE(VirtualMidiInput::Send(0x7F4090));
    EXPECT_EQ(got.Count(), 50u);
}

TEST(MidiInput, PitchBendKeepsLowSevenBitsInDataOneAndHighInDataTwo)
{
    // 0x2085 splits into 0x05 in the low seven bits and 0x2085 >> 7 = 0x41 above them; channel 3
    // goes into the status, 0xE3.
    const std::uint32_t m = MidiMessage::PitchBend(3, 0x2000 + 0x85);
    EXPECT_EQ(MidiMessage::Status(m), 0xE3);
    EXPECT_EQ(MidiMessage::Data1(m), 0x05);
    EXPECT_EQ(MidiMessage::Data2(m), 0x41);
}

TEST(MidiInput, SequencerBackendWithoutSequencerListsNothingAndOpensNothing)
{
    EnvOverride real("TAVELLO_MIDI", nullptr);
    if (std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has a sequencer; the test of its absence does not apply";
    EXPECT_TRUE(MidiInputSystem::devices().empty());
    EXPECT_EQ(MidiInputSystem::open(0, [](std::uint32_t, std::uint32_t) {}), nullptr);
}

TEST(MidiInput, SequencerSourceOfAnotherClientReachesOurPort)
{
    EnvOverride real("TAVELLO_MIDI", nullptr);
    if (!std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "no /dev/snd/seq on this machine: the sequencer backend cannot be driven";
    snd_seq_t* source = nullptr;
    ASSERT_GE(snd_seq_open(&source, "default", SND_SEQ_OPEN_OUTPUT, 0), 0);
    snd_seq_set_client_name(source, "Tavello test source");
    // Both capabilities are needed before another client can subscribe to this port and read from
    // it.
    const int port = snd_seq_create_simple_port(source, "Test Controller", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    const auto list = MidiInputSystem::devices();
    int index = -1;
    // Looked up by name, because the machine may have other sources ahead of this one.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].name == "Test Controller")
            index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0);
    Received got;
    auto input = MidiInputSystem::open(index, got.Callback());
    ASSERT_NE(input, nullptr);
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_source(&ev, port);
    // Addressed to whoever has subscribed, so the event arrives only if open really connected the
    // two ports.
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    snd_seq_ev_set_controller(&ev, 2, 7, 100);
    snd_seq_event_output_direct(source, &ev);
    // ALSA counts bend from -8192 to 8191 around a centre of 0, while the message is unsigned: the
    // lowest value must become 0, both data bytes zero. The event keeps its source and addressing
    // from above.
    snd_seq_ev_set_pitchbend(&ev, 1, -8192);
    snd_seq_event_output_direct(source, &ev);
    // Delivery is asynchronous, so this waits up to 200 * 10 ms, about two seconds.
    for (int i = 0; i < 200 && got.Count() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Closed before the list is read, and both ends are released before an assertion can leave the
    // test.
    input.reset();
    snd_seq_close(source);
    ASSERT_EQ(got.Count(), 2u);
    EXPECT_EQ(got.messages[0].first, MidiMessage::Pack(0xB2, 7, 100));
    EXPECT_EQ(got.messages[1].first, MidiMessage::Pack(0xE1, 0, 0));
}

} // namespace
