/*
 * Reads little-endian RIFF headers through a buffered stream and finds data by stepping from
 * header to header. Open measures the file once, and that size bounds the walk and clamps the
 * chunk sizes. A caller reads the outer chunk, hands it to FindChunk as the parent and reads on
 * from where that leaves the file. These calls share one file position, so another search or Seek
 * moves the start of the next Read.
 */
#include "platform/riff/RiffReader.h"

#include "platform/win/RegularFile.h"

#include <algorithm>

#include <unistd.h>

namespace {
// Assembling single bytes works on any host byte order and alignment, and gives the same value as
// RiffFourCC for the same four characters.
uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

RiffReader::~RiffReader()
{
    Close();
}

bool RiffReader::Open(const std::string& path)
{
    Close();
    // Only a regular file, opened without waiting: a pipe named as a media is refused at once.
    const int fd = RegularFile::Open(path, nullptr);
    if (fd < 0)
        return false;
    // On success the stream owns the descriptor and fclose releases it; on failure it is still
    // ours to close.
    m_file = ::fdopen(fd, "rb");
    if (!m_file) {
        ::close(fd);
        return false;
    }
    if (fseeko(m_file, 0, SEEK_END) != 0) {
        Close();
        return false;
    }
    off_t end = ftello(m_file);
    if (end < 0 || fseeko(m_file, 0, SEEK_SET) != 0) {
        Close();
        return false;
    }
    m_fileSize = uint64_t(end);
    return true;
}

void RiffReader::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_fileSize = 0;
}

bool RiffReader::ReadOuterChunk(RiffChunk& outer)
{
    uint8_t head[12];
    if (!Seek(0) || Read(head, sizeof head) != int64_t(sizeof head))
        return false;
    // Any id is accepted here; comparing it and the form type is left to the caller.
    outer.id = LoadU32(head);
    outer.declaredSize = LoadU32(head + 4);
    outer.formType = LoadU32(head + 8);
    outer.dataOffset = 8;
    outer.size = std::min<uint64_t>(outer.declaredSize, m_fileSize - 8);
    return true;
}

bool RiffReader::FindChunk(const RiffChunk& parent, uint32_t id, RiffChunk& found)
{
    // The outer size of a file whose writing was interrupted is often wrong (0 or the size
    // planned up front), so the walk is bounded by the file itself.
    uint64_t pos = parent.dataOffset + 4;
    // Room for a whole header also means that the data offset lies within the file, so the clamp
    // below cannot wrap. Steps use the declared size: a 5-byte chunk at 12 has its data at 20, its
    // pad byte at 25 and the next header at 26.
    while (pos + 8 <= m_fileSize) {
        uint8_t head[8];
        if (!Seek(pos) || Read(head, sizeof head) != int64_t(sizeof head))
            return false;
        RiffChunk c;
        c.id = LoadU32(head);
        c.declaredSize = LoadU32(head + 4);
        c.dataOffset = pos + 8;
        c.size = std::min<uint64_t>(c.declaredSize, m_fileSize - c.dataOffset);
        if (c.id == id) {
            if (c.size >= 4 && (id == RiffFourCC("RIFF") || id == RiffFourCC("LIST"))) {
                uint8_t form[4];
                if (Read(form, 4) != 4)
                    return false;
                c.formType = LoadU32(form);
                // Reading the form type moved the file on by four bytes. Going back keeps the
                // promise that the file is left at the chunk's data.
                if (!Seek(c.dataOffset))
                    return false;
            }
            found = c;
            return true;
        }
        // Chunks are word aligned: an odd chunk is followed by one pad byte.
        pos = c.dataOffset + uint64_t(c.declaredSize) + (c.declaredSize & 1u);
    }
    return false;
}

int64_t RiffReader::Read(void* buffer, uint64_t bytes)
{
    if (!m_file)
        return -1;
    size_t n = std::fread(buffer, 1, bytes, m_file);
    if (n < bytes && std::ferror(m_file)) {
        std::clearerr(m_file);
        return -1;
    }
    // A short count at the end is a normal result; clearing the end mark lets a later Read try
    // again.
    std::clearerr(m_file);
    return int64_t(n);
}

bool RiffReader::Seek(uint64_t offset)
{
    // The limit keeps the offset from turning negative in the cast. A position behind the end is
    // accepted, and a Read there gives 0.
    return m_file && offset <= uint64_t(INT64_MAX) && fseeko(m_file, off_t(offset), SEEK_SET) == 0;
}

bool RiffReader::SeekToEnd()
{
    return m_file && fseeko(m_file, 0, SEEK_END) == 0;
}

uint64_t RiffReader::Tell() const
{
    if (!m_file)
        return 0;
    off_t p = ftello(m_file);
    return p < 0 ? 0 : uint64_t(p);
}
