/*
 * Sums the buffers held in a fixed table of atomic slots into 16-bit output. createBuffer fills an
 * empty slot and detach clears it, both under the shared link's lock, while mix reads the slots
 * without it. Buffers add to a stereo float accumulator, to which the device gains, the limit and
 * the channel layout are then applied. The m_mixing counter lets another thread wait out a running
 * mix before a buffer's memory goes.
 */
#include "platform/sound/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

SoftwareMixer::SoftwareMixer(const SoundFormat& primary)
    : m_format(primary), m_link(std::make_shared<SoftwareMixerLink>())
{
    m_link->mixer = this;
    for (auto& slot : m_slots)
        slot.store(nullptr, std::memory_order_relaxed);
}

SoftwareMixer::~SoftwareMixer()
{
    // Buffers that outlive their device stay valid memory but no longer play anywhere.
    std::lock_guard<std::mutex> guard(m_link->lock);
    m_link->mixer = nullptr;
    for (auto& slot : m_slots)
        slot.store(nullptr, std::memory_order_relaxed);
}

std::unique_ptr<SoundBuffer> SoftwareMixer::createBuffer(const SoundFormat& format, uint32_t bytes)
{
    if (!format.isPlayable() || bytes == 0 || bytes % format.blockAlign != 0)
        return nullptr;
    std::unique_ptr<SoundBuffer> buffer(new SoundBuffer(m_link, format, bytes));
    {
        std::lock_guard<std::mutex> guard(m_link->lock);
        for (int i = 0; i < kMaxBuffers; ++i) {
            if (m_slots[i].load(std::memory_order_relaxed) == nullptr) {
                // The release store makes the finished buffer visible to mixBlock, which may play
                // it at once. m_used only grows: a slot emptied below it is still scanned, found
                // null, and can be filled again.
                m_slots[i].store(buffer.get(), std::memory_order_release);
                if (i + 1 > m_used.load(std::memory_order_relaxed))
                    m_used.store(i + 1, std::memory_order_release);
                return buffer;
            }
        }
    }
    return nullptr; // the unattached buffer goes once the lock is free: its destructor takes it
}

void SoftwareMixer::detach(SoundBuffer* buffer)
{
    for (auto& slot : m_slots) {
        if (slot.load(std::memory_order_relaxed) == buffer) {
            // Sequential consistency on the slot and on m_mixing means that either a mix starting
            // now sees the empty slot, or waitForRunningMix sees its odd count. With weaker orders
            // both could miss, and the buffer would be freed while being read.
            slot.store(nullptr, std::memory_order_seq_cst);
            break;
        }
    }
    // A mix that began before the slot was emptied may still read the buffer: let it end.
    waitForRunningMix();
}

void SoftwareMixer::waitForRunningMix() const
{
    const uint64_t seen = m_mixing.load(std::memory_order_seq_cst);
    // Waiting for the value to change, not to become even, bounds the wait: from 5 it ends at 6,
    // or at 7 if the next mix has already begun.
    if (seen & 1) {
        while (m_mixing.load(std::memory_order_seq_cst) == seen)
            std::this_thread::yield();
    }
}

bool SoftwareMixer::setVolume(int volume)
{
    if (volume < SoundBuffer::kVolumeSilent || volume > SoundBuffer::kVolumeMax)
        return false;
    m_volume.store(volume, std::memory_order_relaxed);
    return true;
}

bool SoftwareMixer::setPan(int pan)
{
    if (pan < SoundBuffer::kPanLeft || pan > SoundBuffer::kPanRight)
        return false;
    m_pan.store(pan, std::memory_order_relaxed);
    return true;
}

float SoftwareMixer::gainOf(int hundredthsDb)
{
    if (hundredthsDb <= SoundBuffer::kVolumeSilent)
        return 0.0f;
    if (hundredthsDb >= 0)
        return 1.0f;
    // -2000 (20 dB down) gives 10^-1 = 0.1; -600 gives about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

void SoftwareMixer::gainsOf(int volume, int pan, float& left, float& right)
{
    const float g = gainOf(volume);
    // A pan of 2000 keeps the right at g and cuts the left to g * 0.1; 10000 makes the left
    // exactly 0.
    left = pan > 0 ? g * gainOf(-pan) : g;
    right = pan < 0 ? g * gainOf(pan) : g;
}

void SoftwareMixer::mix(int16_t* out, uint32_t frames)
{
    m_mixing.fetch_add(1, std::memory_order_seq_cst);
    const uint32_t channels = m_format.channels;
    while (frames > 0) {
        // m_scratch holds kBlockFrames stereo frames, so 1200 frames are mixed as 512, 512 and
        // 176.
        const uint32_t n = std::min(frames, kBlockFrames);
        mixBlock(out, n);
        out += n * channels;
        frames -= n;
    }
    m_mixing.fetch_add(1, std::memory_order_seq_cst);
}

void SoftwareMixer::mixBlock(int16_t* out, uint32_t frames)
{
    std::memset(m_scratch, 0, sizeof(float) * 2 * frames);
    const int used = m_used.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i) {
        if (SoundBuffer* b = m_slots[i].load(std::memory_order_seq_cst)) {
            if (b->mixInto(m_scratch, frames, m_format.samplesPerSec))
                m_underruns.fetch_add(1, std::memory_order_relaxed);
        }
    }
    float gl, gr;
    gainsOf(m_volume.load(std::memory_order_relaxed), m_pan.load(std::memory_order_relaxed), gl, gr);

    // Limit to 16 bits, then truncate toward zero.
    auto store = [](float v) -> int16_t {
        if (v >= 32767.0f)
            return 32767;
        if (v <= -32768.0f)
            return -32768;
        return static_cast<int16_t>(v);
    };
    if (m_format.channels == 2) {
        for (uint32_t n = 0; n < frames; ++n) {
            out[2 * n] = store(m_scratch[2 * n] * gl);
            out[2 * n + 1] = store(m_scratch[2 * n + 1] * gr);
        }
    } else {
        // A single channel gets the average of both sides, so equal sides at full gain keep their
        // level.
        for (uint32_t n = 0; n < frames; ++n)
            out[n] = store((m_scratch[2 * n] * gl + m_scratch[2 * n + 1] * gr) * 0.5f);
    }
}
