/*
 * Plays PCM memory as a ring on the mixer's audio thread and detects when old sound is heard
 * again. A writer calls lock, fills the parts and calls unlock; mixInto then picks a reader for
 * the sample format, and mixFrames resamples, adds to the accumulator and moves the position. The
 * position is a frame number with 32 fraction bits, shared with the control methods through an
 * atomic. While the watch is on, checkWritten judges slots by their state and the epoch, so a
 * streaming writer must also call markWritten: unlock does not.
 */
#include "platform/sound/SoundBuffer.h"

#include "platform/sound/SoftwareMixer.h"

#include <algorithm>

namespace {

// 1 / 2^32, which turns the low 32 bits of a position into a fraction of a frame.
constexpr float kFraction = 1.0f / 4294967296.0f;

// Sample readers: one frame at an index, as 16-bit scaled left and right values.
struct Read16Stereo {
    const int16_t* p;
    void operator()(uint32_t i, float& l, float& r) const { l = p[2 * i]; r = p[2 * i + 1]; }
};
struct Read16Mono {
    const int16_t* p;
    void operator()(uint32_t i, float& l, float& r) const { l = r = p[i]; }
};
struct Read8Stereo {
    const uint8_t* p;
    void operator()(uint32_t i, float& l, float& r) const
    {
        // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and 255
        // becomes 32512.
        l = static_cast<float>((p[2 * i] - 128) * 256);
        r = static_cast<float>((p[2 * i + 1] - 128) * 256);
    }
};
struct Read8Mono {
    const uint8_t* p;
    void operator()(uint32_t i, float& l, float& r) const { l = r = static_cast<float>((p[i] - 128) * 256); }
};

} // namespace

// Fresh memory is silence: 128 for 8-bit samples, 0 for 16-bit. The slot count rounds up, so 100
// frames take two slots, the second covering only 36.
SoundBuffer::SoundBuffer(std::shared_ptr<SoftwareMixerLink> link, const SoundFormat& format, uint32_t bytes)
    : m_link(std::move(link)), m_format(format), m_data(bytes, format.bitsPerSample == 8 ? 128 : 0),
      m_frames(bytes / format.blockAlign), m_frequency(format.samplesPerSec),
      m_slotCount((m_frames + kSlotFrames - 1) / kSlotFrames),
      m_slotState(std::make_unique<std::atomic<uint32_t>[]>(m_slotCount)) // epoch 0: all written
{
}

SoundBuffer::~SoundBuffer()
{
    // The link's lock keeps the device from closing while we let go of it.
    std::lock_guard<std::mutex> guard(m_link->lock);
    if (m_link->mixer)
        m_link->mixer->detach(this);
}

bool SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2)
{
    if (!part1 || !bytes1 || bytes == 0 || bytes > size() || offset >= size())
        return false;
    // In a 1000-byte ring, 300 bytes at offset 900 give a first part of 100 bytes and a second of
    // 200 at the start. A caller that passes no part2 or bytes2 is not told of the wrapped rest.
    const uint32_t first = std::min(bytes, size() - offset);
    *part1 = m_data.data() + offset;
    *bytes1 = first;
    const uint32_t rest = bytes - first;
    if (part2)
        *part2 = rest ? m_data.data() : nullptr;
    if (bytes2)
        *bytes2 = rest;
    return true;
}

bool SoundBuffer::play(bool looping)
{
    // Looping is stored before playing, so a mix that sees this start also sees its looping mode.
    m_looping.store(looping, std::memory_order_release);
    m_playing.store(true, std::memory_order_release);
    return true;
}

void SoundBuffer::stop()
{
    m_playing.store(false, std::memory_order_release);
    // A mix pass already under way would still move the position: let it end, so the
    // position read after stop is where the buffer stays.
    std::lock_guard<std::mutex> guard(m_link->lock);
    if (m_link->mixer)
        m_link->mixer->waitForRunningMix();
}

uint32_t SoundBuffer::playPosition() const
{
    const uint64_t frame = m_position.load(std::memory_order_acquire) >> 32;
    // The fraction is dropped, so the result is the start of a whole frame.
    return static_cast<uint32_t>(frame) * m_format.blockAlign;
}

bool SoundBuffer::setPlayPosition(uint32_t offset)
{
    if (offset >= size())
        return false;
    // An offset inside a frame is rounded down: with 4-byte frames, 10 becomes frame 2, which
    // playPosition reports as 8.
    m_position.store(uint64_t{offset / m_format.blockAlign} << 32, std::memory_order_release);
    // The epoch must follow the position. A mix that loads the new epoch then also sees the new
    // position, and cannot stamp slots of the old place as played in the new epoch.
    if (m_watch.load(std::memory_order_acquire))
        m_epoch.fetch_add(1, std::memory_order_acq_rel); // a deliberate jump, no underrun
    return true;
}

void SoundBuffer::setUnderrunWatch(bool on)
{
    // Only switching from off to on starts an epoch; repeating the call while on leaves slots
    // already played as unwritten.
    if (on && !m_watch.load(std::memory_order_acquire))
        m_epoch.fetch_add(1, std::memory_order_acq_rel);
    m_watch.store(on, std::memory_order_release);
}

void SoundBuffer::markWritten(uint32_t offset, uint32_t bytes)
{
    if (bytes == 0 || m_frames == 0 || offset >= size())
        return;
    const uint32_t first = offset / m_format.blockAlign;
    const uint32_t count = std::min(m_frames, (bytes + m_format.blockAlign - 1) / m_format.blockAlign);
    uint32_t slot = first / kSlotFrames;
    const uint32_t last = (first + count - 1) % m_frames / kSlotFrames;
    for (;;) {
        m_slotState[slot].store(kWritten, std::memory_order_release);
        if (slot == last)
            break;
        slot = slot + 1 < m_slotCount ? slot + 1 : 0;
    }
}

void SoundBuffer::forgetWritten()
{
    const uint32_t epoch = m_epoch.load(std::memory_order_acquire);
    // A stamp equal to the current epoch reads as played and not refilled, which is how
    // checkWritten recognises unwritten sound.
    for (uint32_t i = 0; i < m_slotCount; ++i)
        m_slotState[i].store(epoch, std::memory_order_release);
}

bool SoundBuffer::isPlayingUnwritten() const
{
    if (!m_watch.load(std::memory_order_acquire) || m_frames == 0)
        return false;
    const uint32_t epoch = m_epoch.load(std::memory_order_acquire);
    const uint32_t frame = static_cast<uint32_t>(m_position.load(std::memory_order_acquire) >> 32);
    const uint32_t state = m_slotState[std::min(frame, m_frames - 1) / kSlotFrames].load(std::memory_order_acquire);
    // kWritten is the largest value and would pass the epoch comparison, so it is ruled out first.
    // In epoch 3 a stamp of 3 means unwritten, while 2 belongs to an earlier epoch and counts as
    // written.
    return state != kWritten && state >= epoch;
}

// Both counts start at frame `first`: `read` reaches the last frame sampled, `consumed` the new
// position. From frame 50 with both at 100, slots 0 and 1 are finished and stamped, and slot 2 is
// checked but left alone because the position is still inside it. On a ring shorter than the
// block, a slot stamped earlier in the walk is met again and counts as unwritten.
bool SoundBuffer::checkWritten(uint32_t first, uint64_t read, uint64_t consumed, uint32_t epoch)
{
    bool missing = false;
    uint32_t i = first;
    uint64_t done = 0;
    // Walk slot by slot over what was read; a slot the position went past is played.
    while (done < read) {
        const uint32_t slot = i / kSlotFrames;
        const uint32_t slotEnd = std::min((slot + 1) * kSlotFrames, m_frames);
        const uint64_t run = std::min<uint64_t>(read - done, slotEnd - i);
        const uint32_t state = m_slotState[slot].load(std::memory_order_acquire);
        if (state != kWritten && state >= epoch)
            missing = true;
        done += run;
        i += static_cast<uint32_t>(run);
        if (i == slotEnd) {
            // Slow playback can read a slot's last frame and stay on it. At half rate, one output
            // frame from 63 gives read 1 and consumed 0, so the slot is not yet stamped.
            if (done <= consumed)
                m_slotState[slot].store(epoch, std::memory_order_release);
            if (i == m_frames)
                i = 0;
        }
    }
    return missing;
}

bool SoundBuffer::setVolume(int volume)
{
    if (volume < kVolumeSilent || volume > kVolumeMax)
        return false;
    m_volume.store(volume, std::memory_order_relaxed);
    return true;
}

bool SoundBuffer::setPan(int pan)
{
    if (pan < kPanLeft || pan > kPanRight)
        return false;
    m_pan.store(pan, std::memory_order_relaxed);
    return true;
}

bool SoundBuffer::setFrequency(uint32_t hz)
{
    // The format's own rate passes the same range check, so restoring it can fail too.
    if (hz == 0)
        hz = m_format.samplesPerSec;
    if (hz < kMinFrequency || hz > kMaxFrequency)
        return false;
    m_frequency.store(hz, std::memory_order_relaxed);
    return true;
}

bool SoundBuffer::mixInto(float* stereo, uint32_t frames, uint32_t deviceRate)
{
    // Pairs with unlock(): the writer's samples are visible before we read them.
    m_published.load(std::memory_order_acquire);
    if (!m_playing.load(std::memory_order_acquire) || m_frames == 0)
        return false;
    const int volume = m_volume.load(std::memory_order_relaxed);
    const int pan = m_pan.load(std::memory_order_relaxed);
    // Gains need a power function, so they are recomputed only on a change. The cached volume
    // starts at 1, outside the valid range, which forces the first computation.
    if (volume != m_gainVolume || pan != m_gainPan) {
        SoftwareMixer::gainsOf(volume, pan, m_gainLeft, m_gainRight);
        m_gainVolume = volume;
        m_gainPan = pan;
    }
    if (m_format.bitsPerSample == 16) {
        const auto* p = reinterpret_cast<const int16_t*>(m_data.data());
        if (m_format.channels == 2)
            return mixFrames(stereo, frames, deviceRate, Read16Stereo{p});
        return mixFrames(stereo, frames, deviceRate, Read16Mono{p});
    }
    const uint8_t* p = m_data.data();
    if (m_format.channels == 2)
        return mixFrames(stereo, frames, deviceRate, Read8Stereo{p});
    return mixFrames(stereo, frames, deviceRate, Read8Mono{p});
}

// The reader is a template parameter, so the sample format is chosen once per block and not for
// each frame.
template <typename Reader>
bool SoundBuffer::mixFrames(float* stereo, uint32_t frames, uint32_t deviceRate, Reader read)
{
    // Before the position: a move made after this load starts a later epoch.
    const uint32_t epoch = m_epoch.load(std::memory_order_acquire);
    const uint64_t start = m_position.load(std::memory_order_acquire);
    const uint64_t limit = uint64_t{m_frames} << 32;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz on a 44100 Hz device gives
    // 2^31, half a frame.
    const uint64_t step = (uint64_t{m_frequency.load(std::memory_order_relaxed)} << 32) / deviceRate;
    const bool looping = m_looping.load(std::memory_order_acquire);
    const float gl = m_gainLeft;
    const float gr = m_gainRight;
    uint64_t pos = start >= limit ? 0 : start;
    bool ended = false;

    for (uint32_t n = 0; n < frames; ++n) {
        const uint32_t i = static_cast<uint32_t>(pos >> 32);
        const uint32_t frac = static_cast<uint32_t>(pos);
        float l, r;
        read(i, l, r);
        // On a whole frame the sample is taken as it is, so playback at the device's own rate from
        // a whole frame is not interpolated.
        if (frac != 0) {
            // Linear interpolation towards the next frame (the ring's start after the last one).
            const uint32_t next = i + 1 < m_frames ? i + 1 : (looping ? 0 : i);
            float l1, r1;
            read(next, l1, r1);
            const float t = static_cast<float>(frac) * kFraction;
            l += (l1 - l) * t;
            r += (r1 - r) * t;
        }
        stereo[2 * n] += l * gl;
        stereo[2 * n + 1] += r * gr;
        pos += step;
        if (pos >= limit) {
            if (!looping) {
                ended = true;
                break;
            }
            // Subtracting keeps the overshoot, so the loop has no timing jump: 100.5 in a ring of
            // 100 frames becomes 0.5. It repeats because one step can exceed a very short ring.
            while (pos >= limit)
                pos -= limit;
        }
    }
    bool underrun = false;
    // A one-shot sound rewinds to the start, and the rest of the block gets nothing from it. This
    // block is not checked for underruns.
    if (ended) {
        m_playing.store(false, std::memory_order_release);
        pos = 0;
    } else if (frames > 0 && m_watch.load(std::memory_order_acquire)) {
        const uint64_t from = start >= limit ? 0 : start;
        const uint64_t first = from >> 32;
        // The last frame sampled lies frames - 1 steps on, the new position frames steps on. At
        // double rate, two output frames from 0 sample frames 0 and 2, so read is 3 and consumed
        // is 4. Positions are left unwrapped here; checkWritten does the wrapping.
        const uint64_t read = ((from + uint64_t{frames - 1} * step) >> 32) - first + 1;
        const uint64_t consumed = ((from + uint64_t{frames} * step) >> 32) - first;
        underrun = checkWritten(static_cast<uint32_t>(first), read, consumed, epoch);
        if (underrun)
            m_underruns.fetch_add(1, std::memory_order_relaxed);
    }
    // A position set meanwhile by another thread wins over ours.
    uint64_t expected = start;
    m_position.compare_exchange_strong(expected, pos, std::memory_order_acq_rel);
    return underrun;
}
