/*
 * Sends listing and opening to either the virtual input or ALSA, looking at the environment
 * variable anew on each call.
 */
#include "platform/midi/MidiInputSystem.h"

#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/VirtualMidiInput.h"

#include <cstdlib>
#include <cstring>
#include <utility>

bool MidiInputSystem::virtualMode()
{
    const char* mode = std::getenv("TAVELLO_MIDI");
    return mode && std::strcmp(mode, "virtual") == 0;
}

std::vector<MidiInputDeviceInfo> MidiInputSystem::devices()
{
    if (virtualMode())
        return {{VirtualMidiInput::kName, -1, -1}};
    return AlsaMidiInput::Devices();
}

std::unique_ptr<MidiInput> MidiInputSystem::open(int index, MidiMessageCallback callback)
{
    // Listed afresh, so the index counts into the ports present now. An empty list refuses every
    // index.
    const auto list = devices();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    if (virtualMode())
        return VirtualMidiInput::Open(std::move(callback));
    return AlsaMidiInput::Open(list[static_cast<size_t>(index)], std::move(callback));
}
