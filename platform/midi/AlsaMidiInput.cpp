/*
 * Connects a MIDI source to a callback through the ALSA sequencer, turning channel events into
 * packed short messages. Listing uses a short-lived sequencer client, while opening makes another
 * that lives as long as the returned input. That input owns the handle, its port, an eventfd and a
 * thread. The thread sleeps in poll, reads the waiting events and calls back; the destructor
 * raises the quit flag, wakes the thread and joins it before the handle is closed.
 */
#include "platform/midi/AlsaMidiInput.h"

#include "platform/midi/MidiMessage.h"
#include "platform/sound/QuietAudioLibraries.h"
#include "platform/win/SystemClock.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr const char* kClientName = "Tavello PRO";
constexpr const char* kPortName = "MIDI Input";

// The non-blocking flag lets Run read until nothing is left instead of hanging inside a read,
// where it could not see the quit flag. A failed open gives null, with nothing for the caller to
// close.
snd_seq_t* OpenSequencer(int mode)
{
    silenceAudioLibraryErrors();
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    return seq;
}

// The short message of a channel event, or 0 for anything else.
std::uint32_t ShortMessage(const snd_seq_event_t& ev)
{
    using MidiMessage::Pack;
    switch (ev.type) {
    case SND_SEQ_EVENT_NOTEON:
        return Pack(0x90 | (ev.data.note.channel & 0x0F), ev.data.note.note, ev.data.note.velocity);
    case SND_SEQ_EVENT_NOTEOFF:
        return Pack(0x80 | (ev.data.note.channel & 0x0F), ev.data.note.note, ev.data.note.velocity);
    case SND_SEQ_EVENT_KEYPRESS:
        return Pack(0xA0 | (ev.data.note.channel & 0x0F), ev.data.note.note, ev.data.note.velocity);
    case SND_SEQ_EVENT_CONTROLLER:
        return Pack(0xB0 | (ev.data.control.channel & 0x0F), ev.data.control.param & 0x7F, ev.data.control.value & 0x7F);
    case SND_SEQ_EVENT_PGMCHANGE:
        return Pack(0xC0 | (ev.data.control.channel & 0x0F), ev.data.control.value & 0x7F, 0);
    case SND_SEQ_EVENT_CHANPRESS:
        return Pack(0xD0 | (ev.data.control.channel & 0x0F), ev.data.control.value & 0x7F, 0);
    case SND_SEQ_EVENT_PITCHBEND:
        // ALSA counts a bend from -8192 to 8191, the packed form from 0 to 16383. The centre, 0,
        // becomes 8192 and so data 1 = 0, data 2 = 64.
        return MidiMessage::PitchBend(ev.data.control.channel, ev.data.control.value + 8192);
    // Zero can mean "no message" because every status above has its top bit set.
    default:
        return 0;
    }
}

// An open input and its delivery thread. It must not be destroyed from within its own callback,
// because the destructor joins the thread that runs it.
class AlsaPort : public MidiInput {
public:
    AlsaPort(snd_seq_t* seq, int port, std::string name, MidiMessageCallback callback)
        : m_seq(seq), m_port(port), m_name(std::move(name)), m_callback(std::move(callback)),
          m_stop(eventfd(0, EFD_CLOEXEC)), m_openedAt(SystemClock::Milliseconds())
    {
        // Started last, once every member that Run reads has its value.
        m_thread = std::thread([this] { Run(); });
    }

    ~AlsaPort() override
    {
        m_quit = true;
        const std::uint64_t one = 1;
        // The eventfd is in the poll set, so this write ends a wait at once instead of at its
        // timeout.
        if (m_stop >= 0 && write(m_stop, &one, sizeof one) < 0) {
            // The thread still sees the flag within one poll period.
        }
        m_thread.join();
        if (m_stop >= 0)
            close(m_stop);
        // Must follow the join, as Run reads from this handle until it returns.
        snd_seq_delete_simple_port(m_seq, m_port);
        snd_seq_close(m_seq);
    }

    std::string name() const override { return m_name; }

private:
    void Run()
    {
        const int count = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        std::vector<pollfd> fds(static_cast<size_t>(count > 0 ? count : 0) + 1);
        snd_seq_poll_descriptors(m_seq, fds.data(), static_cast<unsigned>(count), POLLIN);
        // The extra last slot is the stop event. If eventfd failed, the descriptor is negative and
        // poll passes over it; the 200 ms timeout then bounds the wait for the flag.
        fds.back() = {m_stop, POLLIN, 0};
        while (!m_quit) {
            if (poll(fds.data(), fds.size(), 200) <= 0)
                continue;
            snd_seq_event_t* ev = nullptr;
            // One wake can stand for several events, so read on until the call reports an error,
            // which is also how an empty non-blocking queue shows itself.
            while (!m_quit && snd_seq_event_input(m_seq, &ev) >= 0 && ev) {
                if (const std::uint32_t message = ShortMessage(*ev))
                    m_callback(message, SystemClock::Elapsed(m_openedAt, SystemClock::Milliseconds()));
            }
        }
    }

    snd_seq_t* m_seq;
    int m_port;
    std::string m_name;
    MidiMessageCallback m_callback;
    int m_stop;
    std::uint32_t m_openedAt;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

} // namespace

std::vector<MidiInputDeviceInfo> AlsaMidiInput::Devices()
{
    std::vector<MidiInputDeviceInfo> list;
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_INPUT);
    if (!seq)
        return list;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query finds the next client above the number set here, so -1 starts before the first.
    // The port number is put back to -1 for each client for the same reason.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == SND_SEQ_CLIENT_SYSTEM || id == self)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            constexpr unsigned wanted = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            // Both bits are needed: one allows reading from the port, the other subscribing to it.
            if ((caps & wanted) != wanted || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            list.push_back({snd_seq_port_info_get_name(port), id, snd_seq_port_info_get_port(port)});
        }
    }
    snd_seq_close(seq);
    return list;
}

std::unique_ptr<MidiInput> AlsaMidiInput::Open(const MidiInputDeviceInfo& source, MidiMessageCallback callback)
{
    if (!callback)
        return nullptr;
    snd_seq_t* seq = OpenSequencer(SND_SEQ_OPEN_INPUT);
    if (!seq)
        return nullptr;
    snd_seq_set_client_name(seq, kClientName);
    const int port = snd_seq_create_simple_port(seq, kPortName, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // The port number is tested first so that a failed creation is never connected or deleted.
    if (port < 0 || snd_seq_connect_from(seq, port, source.client, source.port) < 0) {
        if (port >= 0)
            snd_seq_delete_simple_port(seq, port);
        snd_seq_close(seq);
        return nullptr;
    }
    return std::make_unique<AlsaPort>(seq, port, source.name, std::move(callback));
}
