#pragma once
#include <cstdint>
#include <memory>

// A block of PCM bytes with a fill level; pushed-back audio is kept in these.
class CByteBuffer {
public:
    int Create(uint32_t capacity);
    void Free();
    int Assign(const uint8_t* data, uint32_t n);
    void CopyIn(const uint8_t* data, uint32_t n);
    void Append(const uint8_t* data, uint32_t n);
    void Peek(uint8_t* dest, uint32_t n) const;
    int CopyOut(uint8_t* dest, uint32_t n) const;
    void Consume(uint32_t n);

    const uint8_t* Data() const { return m_data.get(); }
    uint32_t Used() const { return m_used; }
    uint32_t Capacity() const { return m_capacity; }

private:
    std::unique_ptr<uint8_t[]> m_data;
    uint32_t m_used = 0;
    uint32_t m_capacity = 0;
};
