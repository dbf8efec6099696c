/*
 * Copies the system's mixers into a caller-owned list and looks entries up by position or name.
 */
#include "audio/MixerDevice.h"

#include <new>

#include "platform/mixer/MixerSystem.h"

// Appends without clearing the list first. On a failed allocation the entries already added stay
// there, and the caller still has to delete them.
int EnumMixerDevices(CMixerDeviceList& list)
{
    for (const MixerDeviceInfo& m : MixerSystem::mixers()) {
        CMixerDevice* device = new (std::nothrow) CMixerDevice(m.name, m.id);
        if (!device)
            return 0;
        list.push_back(device);
    }
    return 1;
}

// Takes a list position, not an identifier; out of range gives -1.
int GetMixerDeviceId(const CMixerDeviceList& list, int i)
{
    if (i < 0 || i >= static_cast<int>(list.size()))
        return -1;
    return list[i]->m_id;
}

std::string GetMixerDeviceName(const CMixerDeviceList& list, int i)
{
    if (i < 0 || i >= static_cast<int>(list.size()))
        return {};
    return list[i]->m_name;
}

int FindMixerDevice(const CMixerDeviceList& list, const std::string& name)
{
    for (const CMixerDevice* m : list)
        if (m->m_name == name)
            return m->m_id;
    return -1;
}
