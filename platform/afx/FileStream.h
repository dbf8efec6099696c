#pragma once
// A disk file as a ByteStream (unbuffered: the Archive buffers).
// Contract: used by one thread; Open reports failure by its result (and an
// optional FileException); Read, Write, Seek and Close throw FileException on
// I/O errors. Blocking disk I/O: never call from the audio path.
#include "platform/afx/ByteStream.h"
#include "platform/afx/FileException.h"

#include <cstdint>
#include <string>

class FileStream : public ByteStream {
public:
    enum OpenFlags : unsigned {
        ModeRead = 0x0,
        ModeWrite = 0x1,
        ModeReadWrite = 0x2,
        ModeCreate = 0x1000,      // create, or truncate an existing file
        ModeNoTruncate = 0x2000,  // with ModeCreate: keep an existing file's content
    };
    enum SeekFrom { Begin, Current, End };

    FileStream() = default;
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens the file; false (and *error filled when given) on failure.
    bool Open(const std::string& path, unsigned flags, FileException* error = nullptr);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    void Flush() override;
    std::string GetName() const override { return m_path; }

    uint64_t Seek(int64_t offset, SeekFrom from);
    uint64_t GetPosition() const;
    uint64_t GetLength() const;

private:
    [[noreturn]] void Fail(int err) const;

    int m_fd = -1;
    std::string m_path;
};
