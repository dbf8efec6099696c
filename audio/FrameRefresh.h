#pragma once
// A deck's frame as decoded, before the processing chain, kept at the frame's
// own ring offsets, so a change of the chain is heard at once: the frame ahead
// of the play cursor is processed again from it instead of playing out a whole
// frame of sound processed the old way.
//
// Threads: owned by the deck engine; every call runs under the engine's lock,
// on the feeder thread or the user-interface thread.
#include <cstdint>
#include <memory>

class CProcessingChain;
class SoundBuffer;

class CFrameRefresh {
public:
    // Sample frames left alone ahead of the cursor (the card may be mixing them),
    // and faded from the old sound into the new after them: both within one mix block.
    static constexpr uint32_t kMarginFrames = 256;
    static constexpr uint32_t kFadeFrames = 64;

    // A zeroed copy of `bytes`; 0 or a failed allocation leaves none (no refresh then).
    void Resize(uint32_t bytes);
    uint8_t* Data() { return m_raw.get(); }
    uint32_t Size() const { return m_size; }

    // The writer put `bytes` into the frame and the copy.
    void Written(uint32_t bytes);
    // The frame itself was edited: the copy matches again once a whole frame was written.
    void Invalidate() { m_invalidBytes = m_size; }
    // Everything in the frame came from the copy's writer (a fill from a new position).
    void Restart();
    bool IsUsable() const { return m_raw && m_invalidBytes == 0; }

    // Silence written after the stream ran dry, just behind the write position; the
    // chain never ran over it, so a refresh stops before it.
    void SetSilentTail(uint32_t bytes) { m_silentTail = bytes; }
    void AddSilentTail(uint32_t bytes) { m_silentTail += bytes; }
    uint32_t GetSilentTail() const { return m_silentTail; }

    // The part of a refresh left for the feeder's next pass.
    void SetStale(uint32_t offset, uint32_t bytes)
    {
        m_staleFrom = offset;
        m_staleBytes = bytes;
    }
    uint32_t GetStaleFrom() const { return m_staleFrom; }
    uint32_t GetStaleBytes() const { return m_staleBytes; }

    // Copies [offset, offset + bytes) of the ring from the copy into `frame`, runs
    // the chain over it when `run`, fades its first `fadeBytes` from what the frame
    // held, and copies the result into `monitor` when given. Whole sample frames.
    void Reprocess(SoundBuffer& frame, SoundBuffer* monitor, CProcessingChain& chain, bool run, uint32_t offset,
                   uint32_t bytes, uint32_t fadeBytes, int bits, int blockAlign);

private:
    std::unique_ptr<uint8_t[]> m_raw;
    uint32_t m_size = 0;
    uint32_t m_invalidBytes = 0;
    uint32_t m_silentTail = 0;
    uint32_t m_staleFrom = 0;
    uint32_t m_staleBytes = 0;
    std::unique_ptr<uint8_t[]> m_fadeScratch;
};
