/*
 * Keeps one heap block with a fill level: bytes are added at the end and taken from the front, the
 * remainder sliding down to offset 0. CopyIn and Append cut their input short at the capacity
 * without notice; Assign grows the block first. The fill level never exceeds the capacity, which
 * the subtraction in Append relies on.
 */
#include "audio/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

int CByteBuffer::Create(uint32_t capacity)
{
    m_data.reset();
    m_used = 0;
    // One byte at least, so an empty buffer still counts as allocated.
    m_data.reset(new (std::nothrow) uint8_t[std::max<uint32_t>(capacity, 1)]);
    if (!m_data)
        return 0;
    m_capacity = capacity;
    return 1;
}

void CByteBuffer::Free()
{
    m_data.reset();
    m_used = 0;
}

int CByteBuffer::Assign(const uint8_t* data, uint32_t n)
{
    // A freed buffer keeps its capacity figure but has no storage: allocate again.
    if ((!m_data || m_capacity < n) && !Create(n))
        return 0;
    CopyIn(data, n);
    return 1;
}

void CByteBuffer::CopyIn(const uint8_t* data, uint32_t n)
{
    if (!m_data)
        return;
    uint32_t count = std::min(n, m_capacity);
    if (count)
        std::memcpy(m_data.get(), data, count);
    m_used = count;
}

void CByteBuffer::Append(const uint8_t* data, uint32_t n)
{
    if (!m_data)
        return;
    uint32_t count = std::min(n, m_capacity - m_used);
    if (count)
        std::memcpy(m_data.get() + m_used, data, count);
    m_used += count;
}

void CByteBuffer::Peek(uint8_t* dest, uint32_t n) const
{
    uint32_t count = std::min(n, m_used);
    if (count && m_data)
        std::memcpy(dest, m_data.get(), count);
}

int CByteBuffer::CopyOut(uint8_t* dest, uint32_t n) const
{
    // All or nothing, where Peek copies whatever is there and does not report a shortfall.
    if (!m_data || m_used < n)
        return 0;
    Peek(dest, n);
    return 1;
}

void CByteBuffer::Consume(uint32_t n)
{
    if (!m_data || n == 0)
        return;
    if (n < m_used) {
        // The two ranges can overlap, hence memmove: with 10 bytes used and 4 consumed, bytes 4 to
        // 9 move to offset 0 and 6 remain.
        std::memmove(m_data.get(), m_data.get() + n, m_used - n);
        m_used -= n;
    } else {
        m_used = 0;
    }
}
