/*
 * Builds the list of output devices a user can choose from and looks up ids in it by name. Each
 * enumerated device passes through the callback, which skips unwanted entries and makes names
 * distinct, because the name is the lookup key. Unfit devices are removed afterwards in a second
 * pass over the device capabilities.
 */
#include "audio/SoundDevice.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/sound/SoundSystem.h"

namespace {

constexpr uint32_t kNeeded44100Flags = kCapsPrimaryStereo | kCapsPrimary16Bit | kCapsSecondaryStereo | kCapsSecondary8Bit;

bool holdsName(const CSoundDeviceList& list, const std::string& name)
{
    for (const CSoundDevice* d : list)
        if (d->m_name == name)
            return true;
    return false;
}

} // namespace

std::string MakeUniqueDeviceName(const CSoundDeviceList& list, const std::string& description)
{
    std::string name = description;
    // Suffixes accumulate: with "Card" and "Card(2)" listed, a third "Card" becomes "Card(2)(3)".
    // At most ten are added.
    for (int i = 2; i <= 11 && holdsName(list, name); ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "(%d)", i);
        name += suffix;
    }
    return name;
}

int OutputDeviceEnumCallback(const DeviceId* guid, const char* description, CSoundDeviceList& list)
{
    if (!guid || guid->isNull()) // the primary device entry
        return 1;
    const std::string text = description ? description : "";
    // Matches only at the start of the description; returning 1 skips the device and continues the
    // listing.
    if (text.rfind("Maestro AC3", 0) == 0)
        return 1;
    CSoundDevice* device = new (std::nothrow) CSoundDevice(*guid, MakeUniqueDeviceName(list, text));
    if (!device)
        return 0;
    list.push_back(device);
    return 1;
}

int EnumOutputDevices(CSoundDeviceList& list, int need44100, int noEmulated)
{
    for (const SoundDeviceInfo& d : SoundSystem::outputDevices())
        if (!OutputDeviceEnumCallback(&d.id, d.name.c_str(), list))
            break;
    if (need44100 == 0 && noEmulated == 0)
        return 1;
    // Names were assigned before this pass, so a device can keep its "(2)" after its namesake is
    // removed. Entries already in the list on entry are tested too.
    for (auto it = list.begin(); it != list.end();) {
        if (TestOutputDevice((*it)->m_guid, need44100, noEmulated)) {
            ++it;
        } else {
            delete *it;
            // The entry is deleted first because erase drops only the pointer; erase returns the
            // next position, so the loop does not advance here.
            it = list.erase(it);
        }
    }
    return 1;
}

const DeviceId* FindOutputDevice(const CSoundDeviceList& list, const std::string& name)
{
    for (const CSoundDevice* d : list)
        if (d->m_name == name)
            return &d->m_guid;
    return nullptr;
}

int TestOutputDevice(const DeviceId& guid, int need44100, int noEmulated)
{
    SoundCaps caps;
    // A device whose capabilities cannot be read counts as unfit.
    if (!SoundSystem::outputCaps(guid, caps))
        return 0;
    return CheckDeviceCaps(caps, need44100, noEmulated);
}

int CheckDeviceCaps(const SoundCaps& caps, int need44100, int noEmulated)
{
    // Only the exact value 1 turns a switch on.
    if (noEmulated == 1 && (caps.flags & kCapsEmulatedDriver))
        return 0;
    if (need44100 == 1 && ((caps.flags & kNeeded44100Flags) == 0 || caps.maxSecondaryRate < 44100))
        return 0;
    return 1;
}
