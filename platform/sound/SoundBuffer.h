#pragma once
// A secondary sound buffer: fixed PCM memory that a device's software mixer plays
// as a ring. Made by SoundOutput::createBuffer and owned by the caller.
//
// Contract: any thread may write the memory it locked and call the control
// operations; the device's audio thread reads the memory and moves the play
// position. Position, volume, pan, frequency and the playing flag are atomics,
// so no call here ever blocks the audio thread. Only stop and the destructor
// wait, at most one mix block, for the mixer to let go; they hold the device's
// attach lock meanwhile, which the audio thread never takes. The buffer may
// outlive its device, or end on another thread while the device closes: it
// then stays valid memory that plays nowhere.
//
// Underruns: while the owner streams into the ring (watch on), the ring is kept
// as slots of kSlotFrames frames, each marked when the writer fills part of it
// and stamped with the current epoch when the mixer leaves it. A mix block that
// reads a slot not written since the mixer last left it counts one underrun:
// the writer fell behind the play position and old sound is heard. Turning the
// watch on and moving the play position start a new epoch, in which every slot
// played before counts as written: a deliberate jump is no underrun, and a mix
// block running while the owner moves the position cannot undo that.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/SoundFormat.h"

class SoftwareMixer;
struct SoftwareMixerLink;

class SoundBuffer {
public:
    static constexpr int kVolumeSilent = -10000;
    static constexpr int kVolumeMax = 0;
    static constexpr int kPanLeft = -10000;
    static constexpr int kPanRight = 10000;
    static constexpr uint32_t kMinFrequency = 100;
    static constexpr uint32_t kMaxFrequency = 100000;
    static constexpr uint32_t kSlotFrames = 64;

    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const SoundFormat& format() const { return m_format; }
    uint32_t size() const { return static_cast<uint32_t>(m_data.size()); }

    // Gives the region [offset, offset + bytes) as one part, or two when it wraps
    // past the end. bytes 0 or above the size, or an offset outside, fail.
    bool lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2);
    // Publishes what the writer put into the locked regions to the mixer thread.
    bool unlock() { m_published.fetch_add(1, std::memory_order_release); return true; }

    bool play(bool looping = true);
    void stop();
    bool isPlaying() const { return m_playing.load(std::memory_order_acquire); }
    bool isLooping() const { return m_looping.load(std::memory_order_acquire); }

    // Byte offset of the next sample frame the mixer has not yet consumed.
    uint32_t playPosition() const;
    bool setPlayPosition(uint32_t offset);

    // Turning the watch on counts the whole ring as written; off, the mixer neither
    // checks nor stamps (a deliberate loop, such as a pause, is no underrun).
    void setUnderrunWatch(bool on);
    bool isUnderrunWatched() const { return m_watch.load(std::memory_order_acquire); }
    // The writer filled [offset, offset + bytes), wrapping past the end.
    void markWritten(uint32_t offset, uint32_t bytes);
    // Nothing in the ring counts as written (the owner starts it afresh).
    void forgetWritten();
    // True while a watched buffer's position lies in a slot not written since the
    // mixer last played it: the writer has fallen behind and old sound is heard.
    bool isPlayingUnwritten() const;
    // Mix blocks that read unwritten sound while watched, since the buffer was made.
    uint64_t underruns() const { return m_underruns.load(std::memory_order_relaxed); }

    // Hundredths of a dB, -10000 (silent) .. 0.
    bool setVolume(int volume);
    int volume() const { return m_volume.load(std::memory_order_relaxed); }
    // -10000 (left only) .. 10000 (right only).
    bool setPan(int pan);
    int pan() const { return m_pan.load(std::memory_order_relaxed); }
    // 100..100000 Hz, taken at once; 0 restores the format's own rate.
    bool setFrequency(uint32_t hz);
    uint32_t frequency() const { return m_frequency.load(std::memory_order_relaxed); }

private:
    friend class SoftwareMixer;
    SoundBuffer(std::shared_ptr<SoftwareMixerLink> link, const SoundFormat& format, uint32_t bytes);

    // Audio thread: adds `frames` output frames at `deviceRate` into the stereo
    // accumulator; true when the block read unwritten sound of a watched buffer.
    bool mixInto(float* stereo, uint32_t frames, uint32_t deviceRate);
    template <typename Reader> bool mixFrames(float* stereo, uint32_t frames, uint32_t deviceRate, Reader read);
    // Audio thread: checks the slots of the frames read and clears those the
    // position left; true when one was not written.
    bool checkWritten(uint32_t first, uint64_t read, uint64_t consumed, uint32_t epoch);

    std::shared_ptr<SoftwareMixerLink> m_link; // to the mixer while it lives
    SoundFormat m_format;
    std::vector<uint8_t> m_data;
    uint32_t m_frames;
    std::atomic<uint64_t> m_position{0}; // frames, 32.32 fixed point
    std::atomic<uint32_t> m_published{0};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_looping{true};
    std::atomic<int> m_volume{0};
    std::atomic<int> m_pan{0};
    std::atomic<uint32_t> m_frequency;
    std::atomic<bool> m_watch{false};
    std::atomic<uint64_t> m_underruns{0};
    // Per slot: kWritten once written, else the epoch in which the mixer last left
    // it; a slot played in an earlier epoch than the current one counts as written.
    static constexpr uint32_t kWritten = 0xFFFFFFFFu;
    uint32_t m_slotCount;
    std::unique_ptr<std::atomic<uint32_t>[]> m_slotState;
    std::atomic<uint32_t> m_epoch{1};

    // Touched by the audio thread only: gains for the last volume and pan seen.
    int m_gainVolume = 1;
    int m_gainPan = 1;
    float m_gainLeft = 1.0f;
    float m_gainRight = 1.0f;
};
