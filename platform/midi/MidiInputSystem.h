#pragma once
// MIDI input devices: lists the sources a controller can be read from and opens
// one of them. Backed by the ALSA sequencer: our own client with one input port
// (an ordinary port, so any source can also be wired to it from outside); the
// list holds the other clients' readable, subscribable ports, the system client
// left out. With TAVELLO_MIDI=virtual the list holds only the virtual input,
// fed by VirtualMidiInput. A machine without a sequencer lists nothing and
// opens nothing, quietly.
// Contract: list and open on any one thread (the user-interface thread in the
// program); listing may block briefly on the sequencer. An open input calls its
// callback on its own thread with each channel message, never concurrently and
// never after the input was destroyed (the destructor waits for the thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct MidiInputDeviceInfo {
    std::string name; // the port's name as the sequencer shows it
    int client = -1;  // sequencer address; -1 for the virtual input
    int port = -1;
};

// A short message (status in the low byte, then data 1 and data 2) and its time
// stamp in ms since the input was opened.
using MidiMessageCallback = std::function<void(std::uint32_t message, std::uint32_t timeMs)>;

class MidiInput {
public:
    virtual ~MidiInput() = default;
    virtual std::string name() const = 0;
};

class MidiInputSystem {
public:
    static std::vector<MidiInputDeviceInfo> devices();
    // The device at this position of devices(); null when there is none or it
    // cannot be opened.
    static std::unique_ptr<MidiInput> open(int index, MidiMessageCallback callback);
    static bool virtualMode();
};
