/*
 * Writes a RIFF file front to back with planned sizes in the headers, then patches in the real
 * ones. The order is Create, BeginRiff, then BeginChunk, Write and EndChunk for each chunk, and
 * EndRiff last; the two flags refuse calls out of turn. m_end counts the bytes appended and is
 * also the position a patch returns to.
 */
#include "platform/riff/RiffWriter.h"

namespace {
void StoreU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
// Largest value a size field can hold. Write compares it with the form size, which leaves out the
// first 8 bytes of the file.
constexpr uint64_t kRiffLimit = 0xFFFFFFFFull;
} // namespace

RiffWriter::~RiffWriter()
{
    Close();
}

bool RiffWriter::Create(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "w+b");
    m_inRiff = m_inChunk = false;
    m_chunkStart = m_chunkBytes = m_end = 0;
    return m_file != nullptr;
}

bool RiffWriter::Close()
{
    if (!m_file)
        return true;
    // Buffered data may reach the disk only now, so a full disk can first show in this result.
    bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    m_inRiff = m_inChunk = false;
    return ok;
}

bool RiffWriter::WriteRaw(const void* data, uint64_t bytes)
{
    if (!m_file)
        return false;
    if (bytes && std::fwrite(data, 1, bytes, m_file) != bytes)
        return false;
    m_end += bytes;
    return true;
}

bool RiffWriter::BeginRiff(uint32_t formType, uint32_t plannedSize)
{
    // The form must start at offset 0, because EndRiff patches its size at the fixed offset 4.
    if (!m_file || m_inRiff || m_end != 0)
        return false;
    uint8_t head[12] = {'R', 'I', 'F', 'F'};
    StoreU32(head + 4, plannedSize);
    StoreU32(head + 8, formType);
    if (!WriteRaw(head, sizeof head))
        return false;
    m_inRiff = true;
    return true;
}

bool RiffWriter::BeginChunk(uint32_t id, uint32_t plannedSize)
{
    if (!m_inRiff || m_inChunk)
        return false;
    uint8_t head[8];
    StoreU32(head, id);
    StoreU32(head + 4, plannedSize);
    // Taken before WriteRaw moves m_end, since EndChunk needs the header's own offset to patch the
    // size.
    uint64_t start = m_end;
    if (!WriteRaw(head, sizeof head))
        return false;
    m_chunkStart = start;
    m_chunkBytes = 0;
    m_inChunk = true;
    return true;
}

int64_t RiffWriter::Write(const void* data, uint64_t bytes)
{
    if (!m_inChunk)
        return -1;
    // Room for the chunk's pad byte must remain inside the 32-bit form size.
    if (m_end + bytes + 1 - 8 > kRiffLimit)
        return -1;
    if (!WriteRaw(data, bytes))
        return -1;
    m_chunkBytes += bytes;
    return int64_t(bytes);
}

bool RiffWriter::EndChunk()
{
    if (!m_inChunk)
        return false;
    // The pad byte advances m_end but is not counted in the chunk: 5 data bytes store a size of 5
    // and take up 14 bytes with header and pad.
    if (m_chunkBytes & 1u) {
        uint8_t pad = 0;
        if (!WriteRaw(&pad, 1))
            return false;
    }
    m_inChunk = false;
    return PatchU32(m_chunkStart + 4, uint32_t(m_chunkBytes));
}

bool RiffWriter::EndRiff()
{
    if (!m_inRiff || m_inChunk)
        return false;
    m_inRiff = false;
    // The size leaves out the RIFF id and the size field itself: a 26-byte file stores 18.
    return PatchU32(4, uint32_t(m_end - 8));
}

bool RiffWriter::PatchU32(uint64_t offset, uint32_t value)
{
    if (!m_file || offset + 4 > m_end)
        return false;
    uint8_t b[4];
    StoreU32(b, value);
    if (fseeko(m_file, off_t(offset), SEEK_SET) != 0)
        return false;
    bool ok = std::fwrite(b, 1, 4, m_file) == 4;
    // The seek back comes before the test of ok, so later writes append at the end even when the
    // patch failed.
    return fseeko(m_file, off_t(m_end), SEEK_SET) == 0 && ok;
}

bool RiffWriter::Flush()
{
    return m_file && std::fflush(m_file) == 0;
}
