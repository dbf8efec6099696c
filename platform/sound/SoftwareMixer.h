#pragma once
// The software mixer of one output device: sums the device's playing secondary
// buffers into 16-bit PCM at the device's primary format.
//
// Contract: mix() runs on the device's audio thread and never blocks, allocates
// or takes a lock. createBuffer/detach and the volume and pan setters run on any
// other thread; detach waits (at most one mix call) until the audio thread no
// longer reads the buffer, and a buffer's stop waits the same way so its
// position no longer moves once stop returns.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundFormat.h"

// Shared by a mixer and the buffers made on it; `mixer` is null once the mixer has gone.
struct SoftwareMixerLink {
    std::mutex lock;
    SoftwareMixer* mixer = nullptr;
};

class SoftwareMixer {
public:
    static constexpr int kMaxBuffers = 256;
    static constexpr uint32_t kBlockFrames = 512;

    explicit SoftwareMixer(const SoundFormat& primary);
    ~SoftwareMixer();
    SoftwareMixer(const SoftwareMixer&) = delete;
    SoftwareMixer& operator=(const SoftwareMixer&) = delete;

    const SoundFormat& format() const { return m_format; }

    // Null when the format cannot be played, the size is 0 or not whole frames, or all slots are taken.
    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, uint32_t bytes);

    // The device's own output level: hundredths of a dB (-10000..0) and pan (-10000..10000).
    bool setVolume(int volume);
    int volume() const { return m_volume.load(std::memory_order_relaxed); }
    bool setPan(int pan);
    int pan() const { return m_pan.load(std::memory_order_relaxed); }

    // Underruns counted by the watched buffers played here, including buffers gone since.
    uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }

    // Audio thread: writes `frames` interleaved frames of the primary format.
    void mix(int16_t* out, uint32_t frames);

    // Gain factor of a level in hundredths of a dB: 10^(v/2000), exactly 0 at -10000.
    static float gainOf(int hundredthsDb);
    // Left and right factors of a volume and a pan: the pan attenuates the other side.
    static void gainsOf(int volume, int pan, float& left, float& right);

private:
    friend class SoundBuffer;
    // Called with the link's lock held.
    void detach(SoundBuffer* buffer);
    // Returns once a mix() that is running now has ended (at most one mix call).
    void waitForRunningMix() const;
    void mixBlock(int16_t* out, uint32_t frames);

    SoundFormat m_format;
    std::array<std::atomic<SoundBuffer*>, kMaxBuffers> m_slots{};
    std::atomic<int> m_used{0};          // slots [0, used) may be filled
    std::atomic<uint64_t> m_mixing{0};   // odd while mix() runs
    std::shared_ptr<SoftwareMixerLink> m_link; // its lock is taken by attach and detach only, never by mix()
    std::atomic<int> m_volume{0};
    std::atomic<int> m_pan{0};
    std::atomic<uint64_t> m_underruns{0};
    float m_scratch[2 * kBlockFrames];
};
