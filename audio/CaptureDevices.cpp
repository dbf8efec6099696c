#include "audio/CaptureDevices.h"

#include <new>

#include "platform/sound/SoundSystem.h"

int EnumCaptureDevices(CSoundDeviceList& list)
{
    for (const SoundDeviceInfo& d : SoundSystem::captureDevices())
        if (!CaptureDeviceEnumCallback(&d.id, d.name.c_str(), list))
            break;
    return 1;
}

int CaptureDeviceEnumCallback(const DeviceId* guid, const char* description, CSoundDeviceList& list)
{
    if (!guid || guid->isNull()) // the system's primary capture driver
        return 1;
    CSoundDevice* device = new (std::nothrow) CSoundDevice(*guid, MakeUniqueDeviceName(list, description ? description : ""));
    if (!device)
        return 0;
    list.push_back(device);
    return 1;
}

const DeviceId* FindDeviceByName(const CSoundDeviceList& list, const std::string& name)
{
    // Linux device names often share their first characters ("HDA Intel PCH ..."),
    // so an exact match anywhere in the list comes before the prefix rule.
    for (const CSoundDevice* d : list)
        if (d->m_name == name)
            return &d->m_guid;
    const std::string prefix = name.substr(0, 6);
    for (const CSoundDevice* d : list)
        if (d->m_name.substr(0, 6) == prefix)
            return &d->m_guid;
    return nullptr;
}

const DeviceId* GetDeviceAt(const CSoundDeviceList& list, int index, std::string* name)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    if (name)
        *name = list[index]->m_name;
    return &list[index]->m_guid;
}
