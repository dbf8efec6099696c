#pragma once
// The medium under an Archive: a sequence of bytes read or written in order.
// Contract: one thread at a time; calls block on disk I/O only (FileStream).
// Read returns fewer bytes than asked only at the end of the data; Write
// writes everything or throws (FileException for files).
#include <cstddef>
#include <string>

class ByteStream {
public:
    virtual ~ByteStream() = default;

    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual void Write(const void* buffer, size_t count) = 0;
    virtual void Flush() {}
    // Name used in error reports (the path for files).
    virtual std::string GetName() const { return {}; }
};
