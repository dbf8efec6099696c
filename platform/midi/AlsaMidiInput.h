#pragma once
// The ALSA sequencer backend of the MIDI input layer: lists the readable,
// subscribable ports of the other clients and opens our own client with one
// input port subscribed to the chosen source; a poll thread turns the
// sequencer's channel events into short messages.
// Contract: as MidiInputSystem.h. Every failure (no /dev/snd/seq, a refused
// subscription) is an empty list or a null input, never an exception.
#include "platform/midi/MidiInputSystem.h"

#include <memory>
#include <vector>

class AlsaMidiInput {
public:
    static std::vector<MidiInputDeviceInfo> Devices();
    static std::unique_ptr<MidiInput> Open(const MidiInputDeviceInfo& source, MidiMessageCallback callback);
};
