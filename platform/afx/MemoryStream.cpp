/*
 * Copies bytes to and from a growing vector at one position shared by reading and writing, so
 * SeekToBegin is needed before reading back what was written.
 */
#include "platform/afx/MemoryStream.h"

#include <algorithm>
#include <cstring>

size_t MemoryStream::Read(void* buffer, size_t count)
{
    // m_pos never passes the size, so the subtraction cannot wrap.
    const size_t n = std::min(count, m_data.size() - m_pos);
    if (n)
        std::memcpy(buffer, m_data.data() + m_pos, n);
    m_pos += n;
    return n;
}

void MemoryStream::Write(const void* buffer, size_t count)
{
    if (m_pos + count > m_data.size())
        m_data.resize(m_pos + count);
    if (count)
        std::memcpy(m_data.data() + m_pos, buffer, count);
    m_pos += count;
}
