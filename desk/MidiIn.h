#pragma once
// The MIDI input: lists the input devices, opens one, filters its messages by
// MIDI channel on the input's own thread and posts each accepted channel
// message to its owner as WM_USER carrying the whole record by value (a slow
// user-interface thread never sees a record overwritten). Holds the mapping
// read from the mapping file. Made and opened by the frame's MIDI loader,
// closed by the frame's close sequence. Everything but MidiInProc runs on the
// user-interface thread; MidiInProc runs on the input's thread and touches only
// the atomic flags and the last accepted time stamp.
#include "desk/MidiMapping.h"
#include "platform/midi/MidiInputSystem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QEvent;
class QObject;

// One accepted channel message, as the owner receives it.
struct CMidiRecord {
    std::uint32_t reserved = 0;
    std::uint32_t device = 0;
    std::uint32_t time = 0;    // ms since the input was opened
    std::uint32_t message = 0; // the short message as received
    std::uint8_t status = 0;   // 0x80 .. 0xE0 (a note on with velocity 0 arrives as 0x80)
    std::uint8_t channel = 0;  // 0..15
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};
static_assert(sizeof(CMidiRecord) == 20);

class CMidiIn {
public:
    enum { kMaxDevices = 10, kMimData = 0x3C3 };

    CMidiIn();
    ~CMidiIn();
    CMidiIn(const CMidiIn&) = delete;
    CMidiIn& operator=(const CMidiIn&) = delete;

    // Lists up to ten devices; 0 when there is none.
    int EnumDevices();
    void FreeDevices();
    int GetDeviceCount() const { return m_deviceCount; }
    // The listed position of the device of this name, which becomes the current
    // device; -1 (current device 0) when there is none.
    int FindDevice(const std::string& name);
    // The first listed device's name, or empty.
    std::string GetDeviceName() const;
    std::vector<std::string> GetDeviceNames() const;
    int GetDeviceIndex() const { return m_deviceIndex; }

    void SetThru(int on) { m_thru = on; }
    // 1 = every channel; 2..17 = MIDI channel 1..16 only; anything else = nothing.
    void SetChannelFilter(int filter) { m_channelFilter = filter; }

    // 0 without an owner or when the device cannot be opened.
    int Open(int deviceIndex, QObject* owner);
    void Close();
    int IsOpen() const { return m_open; }

    // Where the mapping file of MIDICFG is: a relative name in the user's
    // settings folder when it is there, else in the program's folder.
    static std::string MappingPath(const std::string& name, const std::string& settingsFolder,
                                   const std::string& programDirectory);
    // Reads and applies a mapping file; 0 when it cannot be read.
    int LoadMapping(const std::string& path);
    void ParseMapping();
    int FindButton(int note, int* side) const { return m_mapping.FindButton(note, side); }
    int FindController(int controller, int channel, int* side) const
    {
        return m_mapping.FindController(controller, channel, side);
    }
    const CMidiMapping& GetMapping() const { return m_mapping; }

    // The input's callback: filters and posts one message.
    static void MidiInProc(unsigned kind, CMidiIn* instance, std::uint32_t message, std::uint32_t time);

    // The record a WM_USER message of this input carries; false for any other event.
    static bool ReadRecord(const QEvent* event, CMidiRecord& record);

private:
    int ReadMappingFile(const std::string& path);
    void Post(const CMidiRecord& record) const;

    std::atomic<std::int16_t> m_deviceIndex{0};
    QObject* m_owner = nullptr;
    std::vector<MidiInputDeviceInfo> m_devices;
    std::int16_t m_deviceCount = 0;
    std::atomic<int> m_open{0};
    std::atomic<int> m_thru{0};
    std::atomic<int> m_channelFilter{0};
    std::unique_ptr<MidiInput> m_input;
    std::string m_mappingText;
    std::atomic<std::uint32_t> m_lastTime{0};
    CMidiMapping m_mapping;
};
