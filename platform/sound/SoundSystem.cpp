/*
 * Lists, describes and opens sound devices from one of two families: virtual ones when the
 * environment asks for them, PortAudio's otherwise. Listing gives out ids derived from device
 * names, and the caps and open calls find the device again by building the list anew, so no list
 * is kept between calls. On the PortAudio path a local session must be ok before any device is
 * looked up. The manual-clock flag and the capture source path do persist; a virtual device takes
 * them when it is opened, and later changes leave it as it is.
 */
#include "platform/sound/SoundSystem.h"

#include <portaudio.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/sound/PortAudioCapture.h"
#include "platform/sound/PortAudioOutput.h"
#include "platform/sound/PortAudioSession.h"
#include "platform/sound/VirtualCapture.h"
#include "platform/sound/VirtualOutput.h"

namespace {

std::atomic<bool> g_manualClock{false};
std::mutex g_captureSourceLock;
std::string g_captureSource;

struct PaDevice {
    SoundDeviceInfo info;
    int index;
};

// PortAudio's devices of one direction; equal names get ids from their name and rank.
std::vector<PaDevice> listPortAudio(bool output)
{
    std::vector<PaDevice> list;
    const int count = Pa_GetDeviceCount();
    std::map<std::string, int> seen;
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || !info->name || (output ? info->maxOutputChannels : info->maxInputChannels) <= 0)
            continue;
        const std::string name = info->name;
        // The first device of a name uses the plain name as its key and later ones get a suffix:
        // two devices called "Speakers" give "Speakers" and "Speakers#2". Ranks follow PortAudio's
        // order and count only devices that have channels in the wanted direction.
        const int rank = ++seen[name];
        const std::string key = rank == 1 ? name : name + "#" + std::to_string(rank);
        list.push_back({{DeviceId::fromName(key), name}, i});
    }
    return list;
}

int findPortAudio(const DeviceId& id, bool output)
{
    // The null id asks for PortAudio's default device. Without a default, or when no listed device
    // has the id, the result is -1, which callers test as a negative index.
    if (id.isNull()) {
        const int def = output ? Pa_GetDefaultOutputDevice() : Pa_GetDefaultInputDevice();
        return def == paNoDevice ? -1 : def;
    }
    for (const PaDevice& d : listPortAudio(output))
        if (d.info.id == id)
            return d.index;
    return -1;
}

std::vector<SoundDeviceInfo> virtualOutputs()
{
    return {{DeviceId::fromName(SoundSystem::kVirtualOutput1), SoundSystem::kVirtualOutput1},
            {DeviceId::fromName(SoundSystem::kVirtualOutput2), SoundSystem::kVirtualOutput2}};
}

std::string recordPathFor(int cardNumber)
{
    const char* folder = std::getenv("TAVELLO_AUDIO_RECORD");
    // An unset or empty variable gives an empty path, which VirtualOutput takes as "do not
    // record".
    if (!folder || !*folder)
        return {};
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored); // a missing folder then fails the open plainly
    return (std::filesystem::path(folder) / ("card" + std::to_string(cardNumber) + ".wav")).string();
}

} // namespace

bool SoundSystem::virtualMode()
{
    const char* mode = std::getenv("TAVELLO_AUDIO");
    // The comparison is exact, so "Virtual" or an unset variable selects PortAudio.
    return mode && std::strcmp(mode, "virtual") == 0;
}

std::vector<SoundDeviceInfo> SoundSystem::outputDevices()
{
    if (virtualMode())
        return virtualOutputs();
    PortAudioSession session;
    std::vector<SoundDeviceInfo> list;
    if (session.ok())
        for (const PaDevice& d : listPortAudio(true))
            list.push_back(d.info);
    return list;
}

std::vector<SoundDeviceInfo> SoundSystem::captureDevices()
{
    if (virtualMode())
        return {{DeviceId::fromName(kVirtualCapture), kVirtualCapture}};
    PortAudioSession session;
    std::vector<SoundDeviceInfo> list;
    if (session.ok())
        for (const PaDevice& d : listPortAudio(false))
            list.push_back(d.info);
    return list;
}

bool SoundSystem::outputCaps(const DeviceId& id, SoundCaps& caps)
{
    if (virtualMode()) {
        // The null id counts as found from the start because it stands for the default device.
        // caps is written only when the result is true.
        bool found = id.isNull();
        for (const SoundDeviceInfo& d : virtualOutputs())
            found = found || d.id == id;
        if (found)
            caps = SoundCaps::softwareMixer();
        return found;
    }
    PortAudioSession session;
    if (!session.ok() || findPortAudio(id, true) < 0)
        return false;
    caps = SoundCaps::softwareMixer();
    return true;
}

std::unique_ptr<SoundOutput> SoundSystem::openOutput(const DeviceId& id, const SoundFormat& primary, int cardNumber)
{
    // The output path carries int16_t samples, so an 8-bit primary is refused here although
    // isPlayable() accepts it.
    if (!primary.isPlayable() || primary.bitsPerSample != 16)
        return nullptr;
    if (virtualMode()) {
        const auto outputs = virtualOutputs();
        // The null id starts at the first virtual output; any other id starts at -1 and has to
        // match one in the loop.
        int index = id.isNull() ? 0 : -1;
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i].id == id)
                index = static_cast<int>(i);
        if (index < 0)
            return nullptr;
        // Without a positive cardNumber the device's position names the recording: the second
        // output, index 1, writes card2.wav.
        const int number = cardNumber > 0 ? cardNumber : index + 1;
        auto device = std::make_unique<VirtualOutput>(outputs[index].name, primary, manualClock(),
                                                      recordPathFor(number));
        if (!device->start())
            return nullptr;
        return device;
    }
    PortAudioSession session;
    if (!session.ok())
        return nullptr;
    const int index = findPortAudio(id, true);
    if (index < 0)
        return nullptr;
    // The index and the name pointer are PortAudio's own and hold only while it stays initialised,
    // so both are used while the session is alive.
    auto device = std::make_unique<PortAudioOutput>(Pa_GetDeviceInfo(index)->name, primary);
    if (!device->start(index))
        return nullptr;
    return device;
}

std::unique_ptr<SoundCapture> SoundSystem::openCapture(const DeviceId& id)
{
    if (virtualMode()) {
        if (!id.isNull() && !(id == DeviceId::fromName(kVirtualCapture)))
            return nullptr;
        // The lock is held until the constructor has taken the path and loaded the file, so a
        // setVirtualCaptureSource() on another thread waits for that.
        std::lock_guard<std::mutex> guard(g_captureSourceLock);
        return std::make_unique<VirtualCapture>(kVirtualCapture, g_captureSource, manualClock());
    }
    PortAudioSession session;
    if (!session.ok())
        return nullptr;
    const int index = findPortAudio(id, false);
    if (index < 0)
        return nullptr;
    return std::make_unique<PortAudioCapture>(Pa_GetDeviceInfo(index)->name, index);
}

void SoundSystem::setManualClock(bool on)
{
    g_manualClock.store(on);
}

bool SoundSystem::manualClock()
{
    return g_manualClock.load();
}

void SoundSystem::setVirtualCaptureSource(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_captureSourceLock);
    g_captureSource = path;
}
