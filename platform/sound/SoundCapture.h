#pragma once
// A capture device: it records 16-bit PCM into a looping capture buffer and
// signals chosen buffer offsets as capture passes them.
//
// Contract: the owner's thread creates the buffer, sets notifications, starts
// and stops; the backend's capture thread writes the buffer and calls the
// notification function, which must return quickly and not block. Data before
// capturePosition() is complete and may be read (lock) from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sound/SoundFormat.h"

class SoundCapture {
public:
    virtual ~SoundCapture() = default;
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;

    const std::string& name() const { return m_name; }

    // A looping buffer of `bytes` (whole frames) in a 16-bit PCM format; only while stopped.
    // Fails when the device does not take the format.
    bool createBuffer(const SoundFormat& format, uint32_t bytes);
    // Whether createBuffer would take the format; the current buffer stays as it is.
    bool supportsFormat(const SoundFormat& format) const;
    bool hasBuffer() const { return !m_ring.empty(); }
    const SoundFormat& format() const { return m_format; }
    uint32_t bufferSize() const { return static_cast<uint32_t>(m_ring.size()); }

    // Only while stopped: `notify` runs on the capture thread when capture writes the byte at an offset.
    bool setNotifications(std::vector<uint32_t> offsets, std::function<void()> notify);

    bool start();
    void stop();
    bool isCapturing() const { return m_capturing.load(); }

    // Offset of the next byte capture will write; everything before it (ring-wise) is complete.
    uint32_t capturePosition() const { return m_position.load(std::memory_order_acquire); }
    bool lock(uint32_t offset, uint32_t bytes, const void** part1, uint32_t* bytes1, const void** part2,
              uint32_t* bytes2) const;

protected:
    explicit SoundCapture(std::string name) : m_name(std::move(name)) {}
    virtual bool acceptsFormat(const SoundFormat& format) const = 0;
    virtual bool startDevice() = 0;
    virtual void stopDevice() = 0;
    // Capture thread: appends interleaved frames of the buffer's format.
    void deliver(const int16_t* frames, uint32_t count);

private:
    std::string m_name;
    SoundFormat m_format;
    std::vector<uint8_t> m_ring;
    std::vector<uint32_t> m_offsets;
    std::function<void()> m_notify;
    std::atomic<uint32_t> m_position{0};
    std::atomic<bool> m_capturing{false};
};
