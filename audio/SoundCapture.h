#pragma once
// One recording of a sound card's input into a WAV file.
//
// The owner (the volume bar, on the user-interface thread) creates it on a
// capture device, chooses a format of the table, prepares it (capture buffer of
// 16 blocks and a waiting capture thread), opens the file, starts and stops it.
// The capture thread wakes when the device has filled a block and copies whole
// blocks into the file; it never touches anything else. The peaks it measures
// are atomics the owner reads and resets without a lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound/DeviceId.h"
#include "platform/sound/SoundFormat.h"

class CCaptureFormatList;
class CMmioWaveFile;
class SoundCapture;

constexpr int kCaptureFormatCount = 8;

// Table entry `index` (0..7) as a 16-bit PCM format; entry 0 for an index outside.
SoundFormat GetCaptureFormat(int index);
// "44100 Hz, 16-bit Stereo".
std::string FormatCaptureFormatText(const SoundFormat& format);

class CSoundCapture {
public:
    static constexpr int kBlocks = 16;

    CSoundCapture();
    ~CSoundCapture();
    CSoundCapture(const CSoundCapture&) = delete;
    CSoundCapture& operator=(const CSoundCapture&) = delete;

    // Opens the capture device with this id; 0 when it cannot be opened.
    int Create(const DeviceId& device);
    // The same on a device already opened (tests give their own).
    int Create(std::unique_ptr<SoundCapture> device, const DeviceId& id = {});

    // Which table formats the device takes; 0 without a device.
    int ProbeFormats();
    const bool* GetAcceptedFormats() const { return m_accepted; }
    // Empties the list and adds every accepted format in table order; 0 without a list.
    static int FillFormatCombo(CCaptureFormatList* list, const bool* accepted);

    // Format index, rate and channels from table entry `index` (before Prepare).
    void SetFormatIndex(int index);
    int GetFormatIndex() const { return m_formatIndex; }
    int GetRate() const { return m_rate; }
    int GetChannels() const { return m_channels; }

    // Capture buffer, notifications and the waiting capture thread; 0 on failure.
    int Prepare();
    // Creates the output file with the capture buffer's format; 0 on failure.
    int OpenWaveFile(const std::string& path);
    // The data bytes a file opened from now on holds at most (a wave file's own limit
    // when larger); tests give a small one.
    void SetFileLimit(uint64_t bytes) { m_fileLimit = bytes; }
    // The file reached its size limit: the capture thread stopped writing, the file is
    // complete up to there; the owner stops the recording and says so (any thread).
    int HasReachedFileLimit() const { return m_fileFull.load(std::memory_order_acquire) ? 1 : 0; }
    // The longest sound a file of the chosen format holds, as "h:mm:ss".
    std::string LongestFileText() const;
    // Starts capturing; 0 on failure.
    int Start();
    // Stops capturing, lets the thread end, copies what is left and completes the file.
    // 0 or the first error (negative).
    int Stop();
    // Stop's thread end, then releases the file and the device.
    void Close();

    void ResetPeaks() { m_meterCount.store(0, std::memory_order_relaxed); }
    void GetPeaks(int* left, int* right) const;

    int IsRecording() const { return m_recording.load() ? 1 : 0; }
    const std::string& GetFileName() const { return m_fileName; }
    const DeviceId& GetDevice() const { return m_device; }
    uint32_t GetBlockSize() const { return m_blockSize; }
    uint32_t GetBufferSize() const { return m_bufferSize; }
    uint32_t GetMeterWindow() const { return m_meterWindow; }
    // Bytes written into the file's data chunk so far (any thread).
    uint64_t GetRecordedBytes() const { return m_recordedBytes.load(std::memory_order_acquire); }

    static constexpr int kFail = -1;

private:
    enum : uint32_t { kDataNotified = 1, kStopSignalled = 2 };

    void CaptureThreadProc();
    // Copies captured data to the file; whole blocks only, or everything up to the
    // capture position when `all` (the final copy). 0 or an error; 1 when the file
    // reached its size limit (nothing more is copied).
    int CopyCapturedData(bool all);
    void MeasurePeaks(const uint8_t* data, uint32_t bytes);
    int StartBuffer();
    void StopThread();
    void Signal(uint32_t event);

    std::unique_ptr<SoundCapture> m_capture;
    DeviceId m_device;
    bool m_accepted[kCaptureFormatCount] = {};
    std::atomic<uint32_t> m_events{0}; // the two auto-reset events, as bits
    std::unique_ptr<CMmioWaveFile> m_writer;
    std::string m_fileName;
    uint32_t m_bufferSize = 0;
    uint32_t m_readOffset = 0;
    uint32_t m_blockSize = 0;
    int m_formatIndex = 0;
    int m_rate = 0;
    int m_channels = 0;
    std::atomic<bool> m_recording{false};
    std::thread m_thread;
    std::atomic<int> m_leftPeak{0};
    std::atomic<int> m_rightPeak{0};
    uint32_t m_meterWindow = 0;
    std::atomic<uint32_t> m_meterCount{0};
    std::atomic<uint64_t> m_recordedBytes{0};
    uint64_t m_fileLimit = UINT64_MAX;
    std::atomic<bool> m_fileFull{false};
};
