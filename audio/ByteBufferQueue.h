#pragma once
#include "audio/ByteBuffer.h"

#include <cstdint>
#include <deque>
#include <memory>

// PCM bytes pushed back in front of a stream; the first buffer is read first.
class CByteBufferQueue {
public:
    CByteBufferQueue() = default;
    CByteBufferQueue(const CByteBufferQueue&) = delete;
    CByteBufferQueue& operator=(const CByteBufferQueue&) = delete;

    static std::unique_ptr<CByteBuffer> NewBuffer(const uint8_t* data, uint32_t n);
    int PushFront(const uint8_t* data, uint32_t n);
    int PushFrontJoined(const uint8_t* data, uint32_t n, const uint8_t* more, uint32_t m);
    uint32_t Read(uint8_t* dest, uint32_t n);
    void RemoveAll();

    bool IsEmpty() const { return m_buffers.empty(); }
    size_t GetCount() const { return m_buffers.size(); }

private:
    std::deque<std::unique_ptr<CByteBuffer>> m_buffers;
};
