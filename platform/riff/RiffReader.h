#pragma once
// RIFF file input: opens a file read-only and walks its chunks.
// Contract: used by one thread at a time (a deck's feeder thread under its engine's lock,
// or the user-interface thread); every call may block on disk I/O, none allocates after Open.
// A malformed file never makes it read outside the file: chunk sizes are clamped to what
// the file holds, odd chunks are skipped with their pad byte, unknown chunks are passed over.
#include <cstdint>
#include <cstdio>
#include <string>

struct RiffChunk {
    uint32_t id = 0;           // four characters, first one in the low byte
    uint32_t declaredSize = 0; // size as written in the file
    uint64_t size = 0;         // declared size clamped to the bytes the file really holds
    uint32_t formType = 0;     // only for "RIFF" / "LIST" chunks
    uint64_t dataOffset = 0;   // file offset of the first data byte
};

constexpr uint32_t RiffFourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

class RiffReader {
public:
    RiffReader() = default;
    ~RiffReader();
    RiffReader(const RiffReader&) = delete;
    RiffReader& operator=(const RiffReader&) = delete;

    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    uint64_t FileSize() const { return m_fileSize; }

    // Reads the outer chunk header at offset 0; false when the file is too short for one.
    bool ReadOuterChunk(RiffChunk& outer);
    // Looks for the first chunk with the given id inside a RIFF/LIST chunk, walking from
    // just behind its form type; leaves the file at the chunk's data. False when absent.
    bool FindChunk(const RiffChunk& parent, uint32_t id, RiffChunk& found);

    // Bytes read (0 at the end), or -1 on an I/O error.
    int64_t Read(void* buffer, uint64_t bytes);
    bool Seek(uint64_t offset);
    bool SeekToEnd();
    uint64_t Tell() const;

private:
    std::FILE* m_file = nullptr;
    uint64_t m_fileSize = 0;
};
