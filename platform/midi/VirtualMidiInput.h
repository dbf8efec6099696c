#pragma once
// The virtual MIDI input of TAVELLO_MIDI=virtual: one device, "Virtual MIDI
// Input", that tests and headless runs feed with Send. Messages travel to the
// open input's callback on the input's own thread, in order, as from a real
// controller; nothing is delivered while no virtual input is open.
// Contract: Send and Flush from any thread; Send never blocks on the receiver.
#include "platform/midi/MidiInputSystem.h"

#include <cstdint>
#include <memory>

class VirtualMidiInput {
public:
    static constexpr const char* kName = "Virtual MIDI Input";

    // Queues a message stamped with the ms since the input was opened; false when none is open.
    static bool Send(std::uint32_t message);
    // The same with a time stamp of the caller's.
    static bool SendAt(std::uint32_t message, std::uint32_t timeMs);
    // Waits until every queued message went through the callback.
    static void Flush();
    static bool IsOpen();

    static std::unique_ptr<MidiInput> Open(MidiMessageCallback callback);
};
