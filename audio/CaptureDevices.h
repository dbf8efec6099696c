#pragma once
// The capture-device list: each card's recorder finds its device here by the
// card's device name. User-interface thread.
#include <string>

#include "audio/SoundDevice.h"

// Lists the capture devices; 1 when the listing worked (an empty list included).
int EnumCaptureDevices(CSoundDeviceList& list);
// Adds one listed device under a unique name; 0 ends the listing (no memory).
int CaptureDeviceEnumCallback(const DeviceId* guid, const char* description, CSoundDeviceList& list);
// The id of the entry named exactly `name`; failing that, of the first entry whose
// first 6 characters are those of `name`; null when none.
const DeviceId* FindDeviceByName(const CSoundDeviceList& list, const std::string& name);
// Entry `index`'s id, its name copied into `name`; null when there is no such entry.
const DeviceId* GetDeviceAt(const CSoundDeviceList& list, int index, std::string* name = nullptr);
