/*
 * Decouples a player from a slow input with a ring of samples. The constructor sizes the ring and
 * starts a thread in readAhead, which appends blocks from the file while read takes samples out
 * from m_readAt. m_lock guards m_readAt, m_held and the ring's contents, and m_room wakes the
 * thread when read has made room or abort wants it to stop.
 */
#include "platform/media/StationSource.h"

#include "platform/media/MediaFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kChunkFrames = 2048;

} // namespace

StationSource::StationSource(std::unique_ptr<MediaFile> file)
    : m_file(std::move(file))
{
    if (!m_file) {
        // Without a file the ring stays empty and no thread starts, so read returns 0.
        m_ended.store(true);
        return;
    }
    m_rate = std::max(1, m_file->rate());
    m_channels = std::max(1, m_file->channels());
    // Counted in samples, not frames: 44100 Hz stereo gives 44100 * 2 * 10000 / 1000 = 882000.
    m_ring.resize(size_t(m_rate) * size_t(m_channels) * size_t(kAheadMs) / 1000);
    // Started last, because the thread uses the file, the channel count and the ring at once.
    m_thread = std::thread([this] { readAhead(); });
}

StationSource::~StationSource()
{
    // The thread uses this object's members, so it must be stopped and joined before they are
    // destroyed.
    abort();
    if (m_thread.joinable())
        m_thread.join();
}

void StationSource::abort()
{
    m_stop.store(true);
    if (m_file)
        m_file->abort();
    // Taking the lock closes the gap between the thread testing m_stop and going to sleep; without
    // it the notification could fall in that gap and be lost.
    std::lock_guard<std::mutex> guard(m_lock);
    m_room.notify_all();
}

int64_t StationSource::heldFrames() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int64_t(m_held / size_t(std::max(1, m_channels)));
}

void StationSource::readAhead()
{
    const size_t chunk = size_t(kChunkFrames) * size_t(m_channels);
    std::vector<int16_t> block(chunk);
    while (!m_stop.load()) {
        {
            std::unique_lock<std::mutex> guard(m_lock);
            // Waits for room for a whole chunk. Only this thread adds samples, so the room is
            // still there after the unlocked file read.
            m_room.wait(guard, [&] { return m_stop.load() || m_ring.size() - m_held >= chunk; });
            if (m_stop.load())
                break;
        }
        // The network is waited on outside the lock: reads never wait for it.
        const int got = m_file->read(block.data(), kChunkFrames);
        const size_t samples = size_t(std::max(0, got)) * size_t(m_channels);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            size_t at = (m_readAt + m_held) % m_ring.size();
            for (size_t i = 0; i < samples;) {
                const size_t n = std::min(samples - i, m_ring.size() - at);
                std::memcpy(&m_ring[at], &block[i], n * sizeof(int16_t));
                i += n;
                at = (at + n) % m_ring.size();
            }
            m_held += samples;
        }
        // A short or failed block is the last one; the samples it did bring are already in the
        // ring.
        if (got < kChunkFrames)
            break;
    }
    m_ended.store(true);
}

int StationSource::read(int16_t* out, int frames)
{
    if (!out || frames <= 0 || m_ring.empty())
        return 0;
    const size_t wanted = size_t(frames) * size_t(m_channels);
    const bool ended = m_ended.load(); // read before the ring: what came before the end is in it
    size_t got = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const size_t n = std::min(wanted, m_held);
        while (got < n) {
            const size_t part = std::min(n - got, m_ring.size() - m_readAt);
            std::memcpy(out + got, &m_ring[m_readAt], part * sizeof(int16_t));
            got += part;
            m_readAt = (m_readAt + part) % m_ring.size();
        }
        m_held -= n;
        m_room.notify_all();
    }
    // Stereo example: 1000 frames asked and 600 held gives got = 1200 samples. After the end this
    // returns 600; before it, 800 zero samples follow and 1000 is returned.
    if (ended || m_stop.load())
        return int(got / size_t(m_channels));
    std::memset(out + got, 0, (wanted - got) * sizeof(int16_t));
    return frames;
}
