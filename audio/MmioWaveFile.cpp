/*
 * Writes a WAV file that stays readable while it grows. Open lays down the headers up to an empty
 * data chunk, Write appends sound and from time to time patches both size fields, and Close ends
 * the chunks and marks the file finished. The size limit is fixed in Open and enforced in Write.
 */
#include "audio/MmioWaveFile.h"

#include <algorithm>

namespace {

// Puts the first letter in the lowest byte, so a little-endian write shows the letters in reading
// order.
constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

void Put16(uint8_t*& p, uint16_t v)
{
    *p++ = uint8_t(v);
    *p++ = uint8_t(v >> 8);
}

void Put32(uint8_t*& p, uint32_t v)
{
    Put16(p, uint16_t(v));
    Put16(p, uint16_t(v >> 16));
}

} // namespace

CMmioWaveFile::~CMmioWaveFile()
{
    Close();
}

bool CMmioWaveFile::Open(const std::string& path, const SoundFormat& format, uint64_t maxDataBytes)
{
    Close();
    // At least 1, since the remainder below would otherwise divide by zero. With 4-byte frames a
    // limit of 1001 becomes 1000.
    const uint32_t align = std::max<uint32_t>(format.blockAlign, 1);
    m_maxData = std::min(maxDataBytes, kMaxDataBytes);
    m_maxData -= m_maxData % align;
    m_full = false;
    uint8_t fmt[16];
    uint8_t* p = fmt;
    Put16(p, format.formatTag);
    Put16(p, format.channels);
    Put32(p, format.samplesPerSec);
    Put32(p, format.avgBytesPerSec);
    Put16(p, format.blockAlign);
    Put16(p, format.bitsPerSample);
    uint8_t fact[4];
    p = fact;
    Put32(p, 0xFFFFFFFFu);

    bool ok = m_writer.Create(path) && m_writer.BeginRiff(FourCc('W', 'A', 'V', 'E'), 0)
        && m_writer.BeginChunk(FourCc('f', 'm', 't', ' '), sizeof fmt) && m_writer.Write(fmt, sizeof fmt) == sizeof fmt
        && m_writer.EndChunk() && m_writer.BeginChunk(FourCc('f', 'a', 'c', 't'), sizeof fact);
    if (ok) {
        // Taken after the chunk header and before the value, so it is the position Close patches
        // later.
        m_factValueOffset = m_writer.End();
        ok = m_writer.Write(fact, sizeof fact) == sizeof fact && m_writer.EndChunk()
            && m_writer.BeginChunk(FourCc('d', 'a', 't', 'a'), 0) && WriteSizes() && m_writer.Flush();
        m_unsized = 0;
        m_sizeEvery = std::max<uint32_t>(format.avgBytesPerSec, 1);
    }
    // Closes the writer directly, because the class's own Close would also patch the fact value,
    // whose position may not be known yet.
    if (!ok)
        m_writer.Close();
    return ok;
}

bool CMmioWaveFile::Write(const void* bytes, uint32_t count, uint32_t* written)
{
    if (written)
        *written = 0;
    // The inner minimum keeps the unsigned subtraction from wrapping.
    const uint64_t room = m_maxData - std::min(m_maxData, m_writer.ChunkBytes());
    const uint32_t part = uint32_t(std::min<uint64_t>(count, room));
    const int64_t n = part ? m_writer.Write(bytes, part) : 0;
    if (written)
        *written = n > 0 ? uint32_t(n) : 0;
    // A short write is an error and does not mark the file full.
    if (n != int64_t(part))
        return false;
    // Data that exactly fills the room still succeeds; the next non-empty write ends up here.
    if (part < count) {
        // Full: the sizes are made true now, so the file is whole even before it is closed.
        m_full = true;
        WriteSizes();
        m_writer.Flush();
        return false;
    }
    m_unsized += count;
    if (m_unsized >= m_sizeEvery) {
        m_unsized = 0;
        return WriteSizes() && m_writer.Flush();
    }
    return true;
}

// The RIFF size leaves out its own 8-byte header: 1000 data bytes after 56 bytes of headers give
// 1048.
bool CMmioWaveFile::WriteSizes()
{
    // The data written so far, as if the file ended here.
    return m_writer.PatchU32(4, uint32_t(m_writer.End() - 8))
        && m_writer.PatchU32(m_writer.ChunkSizeOffset(), uint32_t(m_writer.ChunkBytes()));
}

// Each step runs even if an earlier one failed, so the file is closed regardless; the result is
// true only if all succeeded.
bool CMmioWaveFile::Close()
{
    if (!m_writer.IsOpen())
        return true;
    bool ok = true;
    if (m_writer.InChunk())
        ok = m_writer.EndChunk() && ok;
    if (m_writer.InRiff())
        ok = m_writer.EndRiff() && ok;
    ok = m_writer.PatchU32(m_factValueOffset, 0) && ok;
    return m_writer.Close() && ok;
}
