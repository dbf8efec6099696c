/*
 * Takes raw MIDI messages on the input's own thread, filters and splits them, and posts them to
 * the owner as window-message events. Each record is packed into the two integers of the event, so
 * no memory changes hands between the threads. The receiver unpacks it with ReadRecord, whose bit
 * layout must match Post. Device listing and the mapping file are separate jobs that do not need
 * an open input.
 */
#include "desk/MidiIn.h"

#include "app/ConsoleNote.h"
#include "platform/win/RegularFile.h"

#include "platform/win/WindowMessage.h"

#include <QEvent>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

static_assert(sizeof(std::uintptr_t) == 8 && sizeof(std::intptr_t) == 8, "the record travels in two 64-bit values");

CMidiIn::CMidiIn() = default;

CMidiIn::~CMidiIn()
{
    Close();
}

// The count covers the devices found, up to the 16-bit limit, while the stored list stops at
// kMaxDevices. Finding none returns 0 and leaves the earlier list in place.
int CMidiIn::EnumDevices()
{
    const auto list = MidiInputSystem::devices();
    m_deviceCount = static_cast<std::int16_t>(list.size() > 32767 ? 32767 : list.size());
    if (list.empty())
        return 0;
    m_devices.assign(list.begin(), list.begin() + std::min<size_t>(list.size(), kMaxDevices));
    return 1;
}

void CMidiIn::FreeDevices()
{
    m_devices.clear();
}

int CMidiIn::FindDevice(const std::string& name)
{
    for (size_t i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].name == name) {
            m_deviceIndex = static_cast<std::int16_t>(i);
            return static_cast<int>(i);
        }
    }
    // A failed search also selects index 0, so the caller must look at the return value to notice
    // it.
    m_deviceIndex = 0;
    return -1;
}

std::string CMidiIn::GetDeviceName() const
{
    // The first listed device, whatever index is selected.
    return m_devices.empty() ? std::string() : m_devices.front().name;
}

std::vector<std::string> CMidiIn::GetDeviceNames() const
{
    std::vector<std::string> names;
    for (const auto& d : m_devices)
        names.push_back(d.name);
    return names;
}

int CMidiIn::Open(int deviceIndex, QObject* owner)
{
    // Checked before Close, so a call without an owner leaves a running input alone.
    if (!owner)
        return 0;
    Close();
    m_deviceIndex = static_cast<std::int16_t>(deviceIndex);
    m_owner = owner;
    // A new input counts its time stamps from zero again.
    m_lastTime = 0;
    // Set before the input is opened, because its thread may deliver a message before open returns
    // and MidiInProc drops messages while this is 0.
    m_open = 1;
    m_input = MidiInputSystem::open(deviceIndex, [this](std::uint32_t message, std::uint32_t time) {
        MidiInProc(kMimData, this, message, time);
    });
    if (!m_input) {
        m_open = 0;
        return 0;
    }
    return 1;
}

void CMidiIn::Close()
{
    // Cleared first, so messages that arrive during the shutdown are dropped. Closing twice does
    // no harm.
    m_open = 0;
    // The input's thread has ended when the input is gone.
    m_input.reset();
}

void CMidiIn::MidiInProc(unsigned kind, CMidiIn* instance, std::uint32_t message, std::uint32_t time)
{
    if (!instance || !instance->m_open)
        return;
    // 1 lets every channel through; 2 to 17 select channels 0 to 15, so 5 means channel 3.
    const int filter = instance->m_channelFilter;
    if (filter < 1 || filter > 17)
        return;
    // Messages with a time before the last accepted one are dropped; equal times pass.
    if (time < instance->m_lastTime)
        return;
    instance->m_lastTime = time;
    // No thru output is made: nothing to echo to.
    CMidiRecord r;
    r.device = static_cast<std::uint32_t>(instance->m_deviceIndex);
    r.time = time;
    r.message = message;
    // The status is in the low byte: 0x643C90 splits into status 0x90, channel 0, data1 60 and
    // data2 100.
    r.status = message & 0xF0;
    r.channel = message & 0x0F;
    r.data1 = (message >> 8) & 0xFF;
    r.data2 = (message >> 16) & 0xFF;
    if (r.data1 == 0 && r.data2 == 0)
        return;
    if (kind != kMimData)
        return;
    if (filter >= 2 && r.channel != filter - 2)
        return;
    // By MIDI convention a note-on with velocity 0 is a release, so later code sees one form of
    // release. The raw message keeps its original bytes.
    if (r.status == 0x90 && r.data2 == 0) {
        r.status = 0x80;
        r.data2 = 64;
    }
    // Leaves out system messages (0xF0) and anything without a status byte.
    if (r.status < 0x80 || r.status > 0xE0)
        return;
    instance->Post(r);
}

void CMidiIn::Post(const CMidiRecord& r) const
{
    // The time fills the low 32 bits and the device the 16 above. The second value holds the
    // message in bits 0 to 23, then status, channel, data1 and data2 in 8 bits each.
    const std::uintptr_t w = (std::uintptr_t(r.device & 0xFFFF) << 32) | r.time;
    const std::intptr_t l = static_cast<std::intptr_t>((std::uint64_t(r.message & 0xFFFFFF))
                                                       | (std::uint64_t(r.status) << 24) | (std::uint64_t(r.channel) << 32)
                                                       | (std::uint64_t(r.data1) << 40) | (std::uint64_t(r.data2) << 48));
    PostWindowMessage(m_owner, kWmUser, w, l);
}

// Returns false and leaves r untouched for any event that is not a posted record.
bool CMidiIn::ReadRecord(const QEvent* event, CMidiRecord& r)
{
    if (!event || !WindowMessageEvent::Is(event))
        return false;
    const auto* m = static_cast<const WindowMessageEvent*>(event);
    if (m->message() != kWmUser)
        return false;
    const std::uint64_t w = m->wParam();
    const auto l = static_cast<std::uint64_t>(m->lParam());
    r = CMidiRecord();
    r.device = static_cast<std::uint32_t>(w >> 32);
    r.time = static_cast<std::uint32_t>(w);
    r.message = l & 0xFFFFFF;
    r.status = (l >> 24) & 0xFF;
    r.channel = (l >> 32) & 0xFF;
    r.data1 = (l >> 40) & 0xFF;
    r.data2 = (l >> 48) & 0xFF;
    return true;
}

int CMidiIn::ReadMappingFile(const std::string& path)
{
    // Cleared first, so a failed read cannot leave an older text to be parsed.
    m_mappingText.clear();
    // A mapping is a page of text: a larger file, or a pipe in its place, is not read.
    constexpr std::size_t kMaxMappingBytes = 1u << 20;
    std::vector<char> bytes;
    std::string why;
    bool opened = false;
    if (!RegularFile::Read(path, kMaxMappingBytes, bytes, &why, &opened)) {
        // A file that could not be opened is passed over silently; a note is written only when it
        // opened but could not be read.
        if (opened)
            WriteConsoleNote(why);
        return 0;
    }
    m_mappingText.assign(bytes.data(), bytes.size());
    return 1;
}

void CMidiIn::ParseMapping()
{
    m_mapping.Parse(m_mappingText);
}

std::string CMidiIn::MappingPath(const std::string& name, const std::string& settingsFolder,
                                 const std::string& programDirectory)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return name;
    std::error_code error;
    const auto own = std::filesystem::path(settingsFolder) / path;
    // The error_code form does not throw, so an unreadable folder just falls through to the
    // program directory.
    if (std::filesystem::is_regular_file(own, error))
        return own.string();
    // Plain string joining: programDirectory must already end with a separator.
    return programDirectory + name;
}

// When reading fails, the mapping parsed earlier stays in force. After a successful parse the text
// is no longer needed and its memory is given up.
int CMidiIn::LoadMapping(const std::string& path)
{
    if (!ReadMappingFile(path))
        return 0;
    ParseMapping();
    m_mappingText.clear();
    m_mappingText.shrink_to_fit();
    return 1;
}
