#pragma once
// The sound layer's entry: lists output and capture devices and opens them.
//
// TAVELLO_AUDIO=virtual lists only the virtual devices (two outputs, one capture
// device); otherwise PortAudio's devices are listed (none on a machine without
// sound hardware: an empty list, never a failure). TAVELLO_AUDIO_RECORD=<folder>
// makes every virtual output write what it plays to <folder>/card<N>.wav.
//
// Contract: called from the user-interface thread (or a test); listing real
// devices initialises PortAudio and may take a moment.
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundCapture.h"
#include "platform/sound/SoundFormat.h"
#include "platform/sound/SoundOutput.h"

struct SoundDeviceInfo {
    DeviceId id;
    std::string name;
};

class SoundSystem {
public:
    static bool virtualMode();

    static std::vector<SoundDeviceInfo> outputDevices();
    static std::vector<SoundDeviceInfo> captureDevices();
    // False when no such output device exists; the null id is the default device.
    static bool outputCaps(const DeviceId& id, SoundCaps& caps);

    // Opens and starts an output at its primary format; null on failure. cardNumber
    // (1-based) names the recording file of a virtual output.
    static std::unique_ptr<SoundOutput> openOutput(const DeviceId& id, const SoundFormat& primary, int cardNumber);
    static std::unique_ptr<SoundCapture> openCapture(const DeviceId& id);

    // Virtual devices opened while this is on run on a manual clock (tests).
    static void setManualClock(bool on);
    static bool manualClock();
    // The WAV file the virtual capture device reads; empty gives silence.
    static void setVirtualCaptureSource(const std::string& path);

    static constexpr const char* kVirtualOutput1 = "Virtual Output 1";
    static constexpr const char* kVirtualOutput2 = "Virtual Output 2";
    static constexpr const char* kVirtualCapture = "Virtual Capture";
};
