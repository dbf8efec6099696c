#pragma once
// A live station's sound, read ahead on a thread of its own: the player's reads
// take what has arrived and never wait on the network. While the station is
// still sending, a read it cannot fill is made up with silence (a live stream
// does not end because a packet is late); once the station has ended, failed or
// stopped answering, what is left plays out and the reads come up short.
//
// Contract: the owner serialises its calls; abort() may come from any thread.
// At most kAheadMs of sound is held, so a station sending faster than it plays
// cannot grow us.
#include "platform/media/PcmSource.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MediaFile;

class StationSource : public PcmSource {
public:
    static constexpr int kAheadMs = 10000;

    // Takes an opened file and starts reading it ahead.
    explicit StationSource(std::unique_ptr<MediaFile> file);
    ~StationSource() override;
    StationSource(const StationSource&) = delete;
    StationSource& operator=(const StationSource&) = delete;

    int rate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    int64_t lengthMs() const override { return 0; }
    int read(int16_t* out, int frames) override;
    // A live stream plays on from where it is: it cannot be moved.
    bool seekFrame(int64_t) override { return false; }
    void abort() override;
    // The station sent its last sound (or failed); what is held still plays.
    bool ended() const { return m_ended.load(); }
    // Frames held and not read yet.
    int64_t heldFrames() const;

private:
    void readAhead();

    std::unique_ptr<MediaFile> m_file;
    int m_rate = 0;
    int m_channels = 0;
    std::vector<int16_t> m_ring; // interleaved samples
    size_t m_readAt = 0;         // in samples
    size_t m_held = 0;           // in samples
    mutable std::mutex m_lock;
    std::condition_variable m_room;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::thread m_thread;
};
