#pragma once
// RIFF file output: creates a file holding one RIFF form with chunks written one after another.
// Contract: used by one thread at a time (the user-interface thread for exports, a capture
// thread for recordings); writes are buffered and may block on disk I/O. Ending a chunk writes
// its true length and its pad byte, so a file is valid as soon as its chunks are ended, even
// when the length planned at creation was wrong. Sizes are limited to what 32-bit RIFF holds.
#include <cstdint>
#include <cstdio>
#include <string>

class RiffWriter {
public:
    RiffWriter() = default;
    ~RiffWriter();
    RiffWriter(const RiffWriter&) = delete;
    RiffWriter& operator=(const RiffWriter&) = delete;

    // Creates or truncates the file.
    bool Create(const std::string& path);
    // Flushes and closes; chunks still open keep the sizes written so far.
    bool Close();
    bool IsOpen() const { return m_file != nullptr; }

    // "RIFF", the planned size and the form type.
    bool BeginRiff(uint32_t formType, uint32_t plannedSize);
    // A chunk header inside the form; one chunk is open at a time.
    bool BeginChunk(uint32_t id, uint32_t plannedSize);
    // Bytes written into the open chunk, or -1 on an I/O error or when the chunk would pass
    // the 32-bit RIFF limit.
    int64_t Write(const void* data, uint64_t bytes);
    // Pads an odd chunk and stores its true length in its header.
    bool EndChunk();
    // Stores the true length of the form in its header.
    bool EndRiff();
    // Overwrites four bytes anywhere in the file, then goes back to the end.
    bool PatchU32(uint64_t offset, uint32_t value);
    bool Flush();

    bool InChunk() const { return m_inChunk; }
    bool InRiff() const { return m_inRiff; }
    uint64_t ChunkBytes() const { return m_chunkBytes; }
    uint64_t ChunkSizeOffset() const { return m_chunkStart + 4; }
    uint64_t End() const { return m_end; }

private:
    bool WriteRaw(const void* data, uint64_t bytes);

    std::FILE* m_file = nullptr;
    bool m_inRiff = false;
    bool m_inChunk = false;
    uint64_t m_chunkStart = 0;
    uint64_t m_chunkBytes = 0;
    uint64_t m_end = 0;
};
