#pragma once
// System-mixer list entries and the mixer list operations.
#include <string>
#include <vector>

// One system mixer: its name and its 0-based identifier.
class CMixerDevice {
public:
    CMixerDevice(std::string name, int id) : m_name(std::move(name)), m_id(id) {}
    virtual ~CMixerDevice() = default;

    std::string m_name;
    int m_id;
};

// A mixer list; the caller owns the entries and deletes them.
using CMixerDeviceList = std::vector<CMixerDevice*>;

// One entry per system mixer, in identifier order; 0 when an entry cannot be allocated.
int EnumMixerDevices(CMixerDeviceList& list);
int GetMixerDeviceId(const CMixerDeviceList& list, int i);
std::string GetMixerDeviceName(const CMixerDeviceList& list, int i);
// Identifier of the first entry with exactly this name (case counts), -1 when none.
int FindMixerDevice(const CMixerDeviceList& list, const std::string& name);
