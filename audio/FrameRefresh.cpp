/*
 * Rebuilds a stretch of a sound ring from the raw copy in m_raw, optionally running the chain over
 * it again, and fades from the old sound to the new. Resize prepares the raw copy, and without one
 * Reprocess does nothing. The ring stays locked until the finished bytes have also reached the
 * monitor.
 */
#include "audio/FrameRefresh.h"

#include "audio/ProcessingChain.h"
#include "platform/sound/SoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Room for the fade of the widest sample frame the deck plays.
constexpr uint32_t kFadeScratchBytes = CFrameRefresh::kFadeFrames * 8;

} // namespace

void CFrameRefresh::Resize(uint32_t bytes)
{
    m_raw.reset();
    m_size = 0;
    m_staleBytes = 0;
    m_silentTail = 0;
    m_invalidBytes = 0;
    if (bytes == 0)
        return;
    m_raw.reset(new (std::nothrow) uint8_t[bytes]());
    // Kept across resizes. If it cannot be allocated, Reprocess still works but with a fade length
    // of 0.
    if (!m_fadeScratch)
        m_fadeScratch.reset(new (std::nothrow) uint8_t[kFadeScratchBytes]);
    // A failed allocation leaves the size at 0.
    if (m_raw)
        m_size = bytes;
}

void CFrameRefresh::Written(uint32_t bytes)
{
    // Stops at 0 because the unsigned count would wrap: 100 left and 150 written gives 0.
    m_invalidBytes = m_invalidBytes > bytes ? m_invalidBytes - bytes : 0;
}

void CFrameRefresh::Restart()
{
    m_invalidBytes = 0;
    m_silentTail = 0;
    m_staleBytes = 0;
}

void CFrameRefresh::Reprocess(SoundBuffer& frame, SoundBuffer* monitor, CProcessingChain& chain, bool run,
                              uint32_t offset, uint32_t bytes, uint32_t fadeBytes, int bits, int blockAlign)
{
    if (!m_raw || bytes == 0 || m_size == 0 || offset >= m_size)
        return;
    bytes = std::min(bytes, m_size);
    fadeBytes = std::min({fadeBytes, bytes, m_fadeScratch ? kFadeScratchBytes : 0u});
    void* p[2] = {};
    uint32_t n[2] = {};
    if (!frame.lock(offset, bytes, &p[0], &n[0], &p[1], &n[1]))
        return;
    // The old sound of the fade, which may wrap round the ring.
    for (uint32_t i = 0; i < fadeBytes; ++i) {
        // In a ring of 1000 bytes with offset 900, i = 150 gives at = 50, which lies in the second
        // part. The old bytes must be saved now, before the copy below overwrites them.
        const uint32_t at = (offset + i) % m_size;
        m_fadeScratch[i] = at >= offset ? static_cast<uint8_t*>(p[0])[at - offset] : static_cast<uint8_t*>(p[1])[at];
    }
    const uint32_t starts[2] = {offset, 0};
    for (int part = 0; part < 2; ++part) {
        if (!p[part] || n[part] == 0)
            continue;
        // The chain works in place, so raw bytes go in first; otherwise it would process its own
        // earlier output.
        std::memcpy(p[part], m_raw.get() + starts[part], n[part]);
        if (run)
            chain.ProcessBlock(p[part], n[part]);
    }
    if (fadeBytes > 0) {
        const uint32_t align = blockAlign > 0 ? uint32_t(blockAlign) : 1;
        // Only whole sample frames are faded, and depths other than 16 and 8 bits get no fade.
        const uint32_t frames = fadeBytes / align;
        auto at = [&](uint32_t i) -> uint8_t* {
            return i < n[0] ? static_cast<uint8_t*>(p[0]) + i : static_cast<uint8_t*>(p[1]) + (i - n[0]);
        };
        // Linear, per sample frame; equal old and new samples stay exactly as they are.
        if (bits == 16) {
            for (uint32_t i = 0; i + 1 < frames * align; i += 2) {
                // All channels of a frame share one weight. Three frames take 1/4, 2/4 and 3/4 of
                // the new sound, so no step is purely old or new.
                const int64_t w = int64_t(i / align) + 1;
                int16_t oldV, newV;
                std::memcpy(&oldV, m_fadeScratch.get() + i, 2);
                std::memcpy(&newV, at(i), 2);
                const int16_t v = int16_t(oldV + (int64_t(newV) - oldV) * w / (int64_t(frames) + 1));
                uint8_t b[2];
                std::memcpy(b, &v, 2);
                *at(i) = b[0];
                *at(i + 1) = b[1];
            }
        } else if (bits == 8) {
            for (uint32_t i = 0; i < frames * align; ++i) {
                const int64_t w = int64_t(i / align) + 1;
                const int oldV = m_fadeScratch[i];
                const int newV = *at(i);
                *at(i) = uint8_t(oldV + (newV - oldV) * w / (int64_t(frames) + 1));
            }
        }
    }
    // Copied after the fade so that the monitor matches the ring; if its lock fails, only this
    // copy is skipped.
    if (monitor) {
        void* m[2] = {};
        uint32_t mn[2] = {};
        if (monitor->lock(offset, bytes, &m[0], &mn[0], &m[1], &mn[1])) {
            for (int part = 0; part < 2; ++part)
                if (m[part] && p[part])
                    std::memcpy(m[part], p[part], std::min(mn[part], n[part]));
            monitor->unlock();
        }
    }
    frame.unlock();
}
