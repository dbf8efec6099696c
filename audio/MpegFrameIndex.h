#pragma once
// Where every frame of an MPEG audio file starts, read from the frame headers
// alone on a thread of its own, once per file: every stream open on the same
// file shares it. A seek asks it where to start decoding so that the bit
// reservoir and the filter histories are whole when the wanted sample comes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CMpegFrameIndex {
public:
    // The index of the file at `path`, shared while anyone holds it (made and
    // started on first use).
    static std::shared_ptr<CMpegFrameIndex> For(const std::string& path);

    explicit CMpegFrameIndex(const std::string& path);
    ~CMpegFrameIndex();
    CMpegFrameIndex(const CMpegFrameIndex&) = delete;
    CMpegFrameIndex& operator=(const CMpegFrameIndex&) = delete;

    struct Start {
        uint64_t offset = 0;      // file offset of the frame to decode first
        uint64_t firstSample = 0; // its first sample
    };
    // Where to decode from so that `sample` (per channel, counted from the
    // first audio frame) comes out as a play from the start gives it; waits
    // for the index to reach it. False past the last frame, or when the
    // frames differ in samples (time does not index them then).
    bool RunInFor(uint64_t sample, Start* out);
    // Waits for the whole file; its frame count.
    uint64_t WaitForAll();

private:
    void Build();
    // At most `count` bytes at `offset` through a read window; the bytes given.
    uint32_t ReadAt(uint64_t offset, uint8_t* out, uint32_t count);
    // The first header at or after `from` that the next one confirms (or that
    // ends the file); the file's size when there is none.
    uint64_t FindConfirmedHeader(uint64_t from);

    std::string m_path;
    int m_fd = -1;
    uint64_t m_size = 0;
    std::vector<uint8_t> m_block;
    uint64_t m_blockStart = 0;
    uint32_t m_blockBytes = 0;

    std::mutex m_mutex;
    std::condition_variable m_grown;
    std::vector<uint64_t> m_offsets; // frame starts
    std::vector<uint16_t> m_main;    // main-data bytes each frame adds to the reservoir
    uint32_t m_samplesPerFrame = 0;
    int32_t m_reservoir = 0;         // the most bytes of earlier frames a frame may use
    bool m_mixed = false;
    bool m_complete = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
