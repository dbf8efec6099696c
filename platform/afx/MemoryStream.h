#pragma once
// An in-memory ByteStream: archives over a byte buffer (tests, clipboard-like
// copies). Contract: one thread at a time; never blocks.
#include "platform/afx/ByteStream.h"

#include <cstdint>
#include <vector>

class MemoryStream : public ByteStream {
public:
    MemoryStream() = default;
    // Reading starts at the first byte of the given data.
    explicit MemoryStream(std::vector<uint8_t> data) : m_data(std::move(data)) {}

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    std::string GetName() const override { return "memory"; }

    const std::vector<uint8_t>& Data() const { return m_data; }
    size_t GetPosition() const { return m_pos; }
    void SeekToBegin() { m_pos = 0; }

private:
    std::vector<uint8_t> m_data;
    size_t m_pos = 0;
};
