/*
 * Stores pushed-back bytes as separate buffers and reads across them as one run. Each push copies
 * the caller's bytes into a new front buffer, so the latest push is read first. A push that
 * returns 0 leaves the queue as it was.
 */
#include "audio/ByteBufferQueue.h"

#include <new>

std::unique_ptr<CByteBuffer> CByteBufferQueue::NewBuffer(const uint8_t* data, uint32_t n)
{
    std::unique_ptr<CByteBuffer> buffer(new (std::nothrow) CByteBuffer);
    if (!buffer || !buffer->Create(n))
        return nullptr;
    buffer->CopyIn(data, n);
    return buffer;
}

int CByteBufferQueue::PushFront(const uint8_t* data, uint32_t n)
{
    auto buffer = NewBuffer(data, n);
    if (!buffer)
        return 0;
    try {
        m_buffers.push_front(std::move(buffer));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int CByteBufferQueue::PushFrontJoined(const uint8_t* data, uint32_t n, const uint8_t* more, uint32_t m)
{
    // Added in 64 bits because n + m could wrap in 32, and the too small buffer would then
    // silently truncate both parts.
    if (uint64_t(n) + m > UINT32_MAX)
        return 0;
    std::unique_ptr<CByteBuffer> buffer(new (std::nothrow) CByteBuffer);
    if (!buffer || !buffer->Create(n + m))
        return 0;
    buffer->CopyIn(data, n);
    buffer->Append(more, m);
    try {
        m_buffers.push_front(std::move(buffer));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

uint32_t CByteBufferQueue::Read(uint8_t* dest, uint32_t n)
{
    uint32_t copied = 0;
    while (copied < n && !m_buffers.empty()) {
        CByteBuffer& front = *m_buffers.front();
        uint32_t wanted = n - copied;
        // With buffers of 100 and 50 bytes, reading 120 pops the first and leaves 30 in the
        // second. An exact fit is popped too, so no drained buffer stays behind.
        if (front.Used() > wanted) {
            front.CopyOut(dest + copied, wanted);
            front.Consume(wanted);
            copied += wanted;
        } else {
            front.Peek(dest + copied, front.Used());
            copied += front.Used();
            m_buffers.pop_front();
        }
    }
    return copied;
}

void CByteBufferQueue::RemoveAll()
{
    m_buffers.clear();
}
