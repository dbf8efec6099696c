#pragma once
// Output-device list entries and the output-device list operations.
#include <string>
#include <vector>

#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundFormat.h"

// One sound device as listed: its 16-byte id and its name. Also the entry of capture-device lists.
class CSoundDevice {
public:
    CSoundDevice(const DeviceId& guid, std::string name) : m_guid(guid), m_name(std::move(name)) {}
    virtual ~CSoundDevice() = default;

    DeviceId m_guid;
    std::string m_name;
};

// A device list; the caller owns the entries and deletes them.
using CSoundDeviceList = std::vector<CSoundDevice*>;

// `description`, or with "(2)", "(3)"... appended while the list already holds that whole name.
std::string MakeUniqueDeviceName(const CSoundDeviceList& list, const std::string& description);
// Lists the output devices, drops the unfit ones when a switch is 1; 0 when listing fails.
int EnumOutputDevices(CSoundDeviceList& list, int need44100, int noEmulated);
// Adds one listed device under a unique name; 0 ends the listing (no memory).
int OutputDeviceEnumCallback(const DeviceId* guid, const char* description, CSoundDeviceList& list);
// The id of the first entry with exactly this name, or null.
const DeviceId* FindOutputDevice(const CSoundDeviceList& list, const std::string& name);
int TestOutputDevice(const DeviceId& guid, int need44100, int noEmulated);
int CheckDeviceCaps(const SoundCaps& caps, int need44100, int noEmulated);
