/*
 * Records 16-bit PCM from a capture device into a wave file and measures peaks on the way. The
 * order of calls is Create, Prepare, OpenWaveFile, Start, Stop: Prepare makes the ring buffer and
 * starts a thread, which sleeps until the device reports a filled block. CopyCapturedData then
 * moves the whole blocks from the ring to the writer. Thread and device callback talk through the
 * bits in m_events, while byte count, peaks and the full mark are atomics.
 */
#include "audio/SoundCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "audio/CaptureFormatList.h"
#include "audio/MmioWaveFile.h"
#include "platform/sound/SoundCapture.h"
#include "platform/sound/SoundSystem.h"

namespace {

struct CaptureFormatEntry {
    uint16_t channels;
    uint32_t rate;
};

constexpr CaptureFormatEntry kCaptureFormats[kCaptureFormatCount] = {
    {2, 44100}, {1, 44100}, {2, 22050}, {1, 22050}, {2, 11025}, {1, 11025}, {2, 8000}, {1, 8000},
};

} // namespace

// An index out of range falls back to entry 0, the same rule SetFormatIndex applies to
// m_formatIndex.
SoundFormat GetCaptureFormat(int index)
{
    const CaptureFormatEntry& e = kCaptureFormats[index >= 0 && index < kCaptureFormatCount ? index : 0];
    return SoundFormat::pcm(e.rate, e.channels, 16);
}

std::string FormatCaptureFormatText(const SoundFormat& format)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u Hz, %u-bit %s", unsigned(format.samplesPerSec), unsigned(format.bitsPerSample),
                  format.channels == 1 ? "Mono" : "Stereo");
    return text;
}

CSoundCapture::CSoundCapture()
{
    SetFormatIndex(0);
}

CSoundCapture::~CSoundCapture()
{
    // The owner closes first; a thread must never outlive its recorder all the same.
    Close();
}

int CSoundCapture::Create(const DeviceId& device)
{
    return Create(SoundSystem::openCapture(device), device);
}

// Closes the previous device first and resets all counters, so a null device leaves an empty
// recorder and not the old one.
int CSoundCapture::Create(std::unique_ptr<SoundCapture> device, const DeviceId& id)
{
    Close();
    std::fill(std::begin(m_accepted), std::end(m_accepted), false);
    m_bufferSize = m_readOffset = m_blockSize = m_meterWindow = 0;
    m_leftPeak.store(0);
    m_rightPeak.store(0);
    m_meterCount.store(0);
    m_recordedBytes.store(0);
    m_events.store(0);
    SetFormatIndex(0);
    if (!device)
        return 0;
    m_capture = std::move(device);
    m_device = id;
    return 1;
}

int CSoundCapture::ProbeFormats()
{
    if (!m_capture)
        return 0;
    for (int i = 0; i < kCaptureFormatCount; ++i)
        m_accepted[i] = m_capture->supportsFormat(GetCaptureFormat(i));
    return 1;
}

int CSoundCapture::FillFormatCombo(CCaptureFormatList* list, const bool* accepted)
{
    if (!list || !accepted)
        return 0;
    list->ResetContent();
    for (int i = 0; i < kCaptureFormatCount; ++i)
        if (accepted[i])
            list->AddFormat(FormatCaptureFormatText(GetCaptureFormat(i)), i);
    return 1;
}

void CSoundCapture::SetFormatIndex(int index)
{
    const SoundFormat format = GetCaptureFormat(index);
    m_formatIndex = index >= 0 && index < kCaptureFormatCount ? index : 0;
    m_rate = int(format.samplesPerSec);
    m_channels = format.channels;
}

int CSoundCapture::Prepare()
{
    if (!m_capture || m_recording.load())
        return 0;
    // A thread from an earlier Prepare has to be joined first: assigning to a std::thread that is
    // still joinable ends the program.
    StopThread();
    const SoundFormat format = GetCaptureFormat(m_formatIndex);
    // A block is about a tenth of a second, cut to whole frames: 11025 Hz mono has 22050 bytes per
    // second, giving 2205 and then 2204.
    uint32_t block = std::max<uint32_t>(format.avgBytesPerSec / 10, 1024);
    block -= block % format.blockAlign;
    m_blockSize = block;
    m_meterWindow = std::min(format.avgBytesPerSec / 40, block);
    m_bufferSize = kBlocks * block;
    if (!m_capture->createBuffer(format, m_bufferSize))
        return 0;
    m_readOffset = 0;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 1; i <= kBlocks; ++i)
        offsets.push_back(block * i - 1);
    if (!m_capture->setNotifications(std::move(offsets), [this] { Signal(kDataNotified); }))
        return 0;
    m_events.store(0);
    try {
        m_thread = std::thread(&CSoundCapture::CaptureThreadProc, this);
    } catch (...) {
        return 0;
    }
    return 1;
}

int CSoundCapture::OpenWaveFile(const std::string& path)
{
    if (!m_capture || !m_capture->hasBuffer() || m_recording.load())
        return 0;
    auto writer = std::make_unique<CMmioWaveFile>();
    if (!writer->Open(path, m_capture->format(), m_fileLimit))
        return 0;
    // The new writer replaces the old one only after its file has opened, so a failed Open changes
    // nothing.
    m_writer = std::move(writer);
    m_fileName = path;
    m_recordedBytes.store(0);
    m_fileFull.store(false);
    return 1;
}

std::string CSoundCapture::LongestFileText() const
{
    const uint32_t perSec = GetCaptureFormat(m_formatIndex).avgBytesPerSec;
    // A limit of 2000000000 bytes at 176400 per second is 11337 whole seconds, shown as 3:08:57.
    const uint64_t s = perSec ? std::min(m_fileLimit, CMmioWaveFile::kMaxDataBytes) / perSec : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600), unsigned(s / 60 % 60),
                  unsigned(s % 60));
    return text;
}

int CSoundCapture::Start()
{
    return StartBuffer() >= 0 ? 1 : 0;
}

int CSoundCapture::StartBuffer()
{
    if (!m_capture || !m_capture->hasBuffer())
        return kFail;
    m_meterCount.store(0);
    if (!m_capture->start())
        return kFail;
    // Set only after the device has started; a failed start leaves Prepare and OpenWaveFile
    // usable.
    m_recording.store(true);
    return 0;
}

int CSoundCapture::Stop()
{
    // The device stops first, then the thread ends; only then is the last, partial
    // block copied and the file completed, so no two copies ever overlap.
    const bool wasRecording = m_recording.load();
    if (wasRecording && m_capture)
        m_capture->stop();
    StopThread();
    int result = 0;
    if (wasRecording) {
        // Passing true also takes the bytes after the last whole block, which the thread leaves
        // behind.
        result = CopyCapturedData(true);
        if (result > 0)
            result = 0; // a file at its size limit is complete
        if (m_writer) {
            if (!m_writer->Close() && result == 0)
                result = kFail;
            m_writer.reset();
        }
        m_recording.store(false);
    }
    return result;
}

// Unlike Stop, this drops captured data not yet copied. The thread is joined before the device is
// released, since it reads through m_capture.
void CSoundCapture::Close()
{
    StopThread();
    if (m_capture)
        m_capture->stop();
    m_recording.store(false);
    if (m_writer) {
        m_writer->Close();
        m_writer.reset();
    }
    m_capture.reset();
}

void CSoundCapture::GetPeaks(int* left, int* right) const
{
    if (left)
        *left = m_leftPeak.load(std::memory_order_relaxed);
    if (right)
        *right = m_rightPeak.load(std::memory_order_relaxed);
}

// Bits are combined with OR, so a stop and a data notice that come together are both kept.
void CSoundCapture::Signal(uint32_t event)
{
    m_events.fetch_or(event, std::memory_order_release);
    m_events.notify_one();
}

void CSoundCapture::StopThread()
{
    if (m_thread.joinable()) {
        Signal(kStopSignalled);
        m_thread.join();
    }
    // A leftover bit would otherwise wake, or at once end, the next thread.
    m_events.store(0);
}

void CSoundCapture::CaptureThreadProc()
{
    for (;;) {
        uint32_t events;
        // The exchange takes all pending bits at once. A bit set just before the wait makes it
        // return immediately, so no signal is lost, and merged data notices do no harm because one
        // copy takes every whole block that is ready.
        while ((events = m_events.exchange(0, std::memory_order_acquire)) == 0)
            m_events.wait(0, std::memory_order_acquire);
        if (events & kStopSignalled)
            return;
        if (CopyCapturedData(false) != 0)
            return; // the file keeps what was copied
    }
}

// Returns 0 when data was copied or none was due, 1 when the file is full, kFail on an error.
int CSoundCapture::CopyCapturedData(bool all)
{
    if (m_fileFull.load(std::memory_order_relaxed))
        return 1;
    if (!m_capture || !m_capture->hasBuffer() || m_blockSize == 0)
        return 0;
    const uint32_t position = m_capture->capturePosition();
    // A negative distance means the device has wrapped. With a 176400-byte buffer, read offset
    // 158760 and position 10000, it is -148760, corrected to 27640; in blocks of 17640 one is
    // copied and 10000 bytes wait. Equal offsets read as empty, so the copying must never fall a
    // full buffer behind.
    int64_t available = int64_t(position) - int64_t(m_readOffset);
    if (available < 0)
        available += m_bufferSize;
    if (!all)
        available -= available % m_blockSize;
    if (available <= 0)
        return 0;
    const void* parts[2] = {};
    uint32_t sizes[2] = {};
    if (!m_capture->lock(m_readOffset, uint32_t(available), &parts[0], &sizes[0], &parts[1], &sizes[1]))
        return kFail;
    for (int i = 0; i < 2; ++i) {
        if (!parts[i] || sizes[i] == 0)
            continue;
        MeasurePeaks(static_cast<const uint8_t*>(parts[i]), sizes[i]);
        uint32_t written = sizes[i];
        if (m_writer && !m_writer->Write(parts[i], sizes[i], &written)) {
            if (!m_writer->IsFull())
                return kFail;
            // Counts just the bytes that still fitted, and does so before the full mark is raised,
            // so a thread that sees the mark with acquire also sees the final total.
            m_recordedBytes.fetch_add(written, std::memory_order_release);
            m_fileFull.store(true, std::memory_order_release);
            return 1;
        }
        m_recordedBytes.fetch_add(sizes[i], std::memory_order_release);
        m_readOffset = (m_readOffset + sizes[i]) % m_bufferSize;
    }
    return 0;
}

// Peaks build up until m_meterWindow values are counted, then stand still until the count is 0
// again, as after StartBuffer. The window counts 16-bit values, both channels together. In mono
// the right peak stays 0.
void CSoundCapture::MeasurePeaks(const uint8_t* data, uint32_t bytes)
{
    const uint32_t counted = m_meterCount.load(std::memory_order_relaxed);
    if (counted >= m_meterWindow)
        return;
    const uint32_t values = bytes / 2;
    const uint32_t n = std::min(values, m_meterWindow - counted);
    const auto* samples = reinterpret_cast<const int16_t*>(data);
    int left = counted == 0 ? 0 : m_leftPeak.load(std::memory_order_relaxed);
    int right = counted == 0 ? 0 : m_rightPeak.load(std::memory_order_relaxed);
    if (m_channels == 1) {
        for (uint32_t i = 0; i < n; ++i)
            left = std::max(left, std::abs(int(samples[i])));
    } else {
        const uint32_t pairs = (n + 1) / 2;
        for (uint32_t k = 0; k < pairs; ++k) {
            // Widening to int before abs lets -32768 become 32768, which an int16_t cannot hold.
            left = std::max(left, std::abs(int(samples[2 * k])));
            if (2 * k + 1 < values)
                right = std::max(right, std::abs(int(samples[2 * k + 1])));
        }
    }
    m_leftPeak.store(left, std::memory_order_relaxed);
    m_rightPeak.store(right, std::memory_order_relaxed);
    m_meterCount.fetch_add(n, std::memory_order_relaxed);
}
