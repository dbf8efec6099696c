/*
 * Records 16-bit PCM into a byte ring and signals chosen offsets. createBuffer must come before
 * setNotifications and start, and both setup calls are refused while capturing, because deliver
 * uses the ring and the offsets without a lock. The device hands its frames to deliver, which
 * copies them, publishes the new position and then notifies; readers follow capturePosition and
 * use lock to reach the data.
 */
#include "platform/sound/SoundCapture.h"

#include <algorithm>
#include <cstring>

bool SoundCapture::supportsFormat(const SoundFormat& format) const
{
    return format.formatTag == 1 && format.bitsPerSample == 16 && (format.channels == 1 || format.channels == 2)
        && format.blockAlign == format.channels * 2 && format.samplesPerSec > 0 && acceptsFormat(format);
}

bool SoundCapture::createBuffer(const SoundFormat& format, uint32_t bytes)
{
    if (m_capturing.load() || !supportsFormat(format) || bytes == 0 || bytes % format.blockAlign != 0)
        return false;
    m_format = format;
    m_ring.assign(bytes, 0);
    m_position.store(0);
    return true;
}

bool SoundCapture::setNotifications(std::vector<uint32_t> offsets, std::function<void()> notify)
{
    if (m_capturing.load() || m_ring.empty())
        return false;
    // Every offset is checked before anything is stored, so a refused call leaves the earlier
    // notifications in place.
    for (uint32_t o : offsets)
        if (o >= m_ring.size())
            return false;
    m_offsets = std::move(offsets);
    m_notify = std::move(notify);
    return true;
}

bool SoundCapture::start()
{
    if (m_ring.empty())
        return false;
    if (m_capturing.load())
        return true;
    // Set before the device starts, so a notification during start-up already finds isCapturing
    // true; a failed start takes it back.
    m_capturing.store(true);
    if (!startDevice()) {
        m_capturing.store(false);
        return false;
    }
    return true;
}

void SoundCapture::stop()
{
    if (!m_capturing.load())
        return;
    // The flag stays set until stopDevice returns, so createBuffer cannot replace the ring while
    // the device is still stopping.
    stopDevice();
    m_capturing.store(false);
}

bool SoundCapture::lock(uint32_t offset, uint32_t bytes, const void** part1, uint32_t* bytes1, const void** part2,
                        uint32_t* bytes2) const
{
    const uint32_t size = bufferSize();
    if (!part1 || !bytes1 || bytes == 0 || bytes > size || offset >= size)
        return false;
    const uint32_t first = std::min(bytes, size - offset);
    *part1 = m_ring.data() + offset;
    *bytes1 = first;
    if (part2)
        *part2 = bytes > first ? m_ring.data() : nullptr;
    if (bytes2)
        *bytes2 = bytes - first;
    return true;
}

void SoundCapture::deliver(const int16_t* frames, uint32_t count)
{
    const uint32_t size = bufferSize();
    if (size == 0)
        return;
    const auto* src = reinterpret_cast<const uint8_t*>(frames);
    uint32_t left = count * m_format.blockAlign;
    while (left > 0) {
        const uint32_t pos = m_position.load(std::memory_order_relaxed);
        // Each copy ends at the ring's end at the latest: 250 bytes at 900 of 1000 go in as 100,
        // then 150 from offset 0.
        const uint32_t n = std::min(left, size - pos);
        std::memcpy(m_ring.data() + pos, src, n);
        src += n;
        left -= n;
        // Stored after the copy with release order, so a reader that sees the new position also
        // sees the bytes before it.
        m_position.store(pos + n == size ? 0 : pos + n, std::memory_order_release);
        if (m_notify) {
            // The position has already moved past the offset when notify runs. Two offsets inside
            // one copied run cause two calls.
            for (uint32_t o : m_offsets)
                if (o >= pos && o < pos + n)
                    m_notify();
        }
    }
}
