/*
 * Writes a 44-byte WAV header followed by raw samples, and goes back to correct the header's two
 * size fields as the data grows. Opening stores the sizes of an empty recording, writing appends
 * and counts samples, and closing stores the final count. Updating the sizes moves the file
 * position, so appending relies on the seek to the end that follows.
 */
#include "platform/sound/SoundRecordingFile.h"

#include <algorithm>

namespace {

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr long kHeaderBytes = 44;

} // namespace

SoundRecordingFile::~SoundRecordingFile()
{
    close();
}

bool SoundRecordingFile::open(const std::string& path, const SoundFormat& format)
{
    close();
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file)
        return false;
    m_dataBytes = 0;
    m_unpatched = 0;
    // One second of data between header updates: 176400 bytes at 44100 Hz, 16-bit stereo, which is
    // 100 blocks of 441 frames.
    m_patchEvery = std::max<uint32_t>(format.avgBytesPerSec, 1);
    uint8_t h[kHeaderBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(h + 16, 16);
    put16(h + 20, format.formatTag);
    put16(h + 22, format.channels);
    put32(h + 24, format.samplesPerSec);
    put32(h + 28, format.avgBytesPerSec);
    put16(h + 32, format.blockAlign);
    put16(h + 34, format.bitsPerSample);
    h[36] = 'd'; h[37] = 'a'; h[38] = 't'; h[39] = 'a';
    // The RIFF size leaves out the file's first 8 bytes, so an empty recording has 44 - 8 = 36.
    // The data size at offset 40 is already zero from the array's initialiser.
    put32(h + 4, 36);
    if (std::fwrite(h, 1, sizeof h, m_file) != sizeof h) {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool SoundRecordingFile::write(const void* data, uint32_t bytes)
{
    if (!m_file)
        return false;
    if (std::fwrite(data, 1, bytes, m_file) != bytes)
        return false;
    m_dataBytes += bytes;
    // Keep the header true about once a second, so a recording cut short still reads.
    m_unpatched += bytes;
    if (m_unpatched >= m_patchEvery) {
        m_unpatched = 0;
        // writeSizes() leaves the position at byte 44, where the next samples would overwrite the
        // first ones without the seek.
        if (!writeSizes() || std::fseek(m_file, 0, SEEK_END) != 0 || std::fflush(m_file) != 0)
            return false;
    }
    return true;
}

bool SoundRecordingFile::writeSizes()
{
    uint8_t v[4];
    bool ok = std::fseek(m_file, 4, SEEK_SET) == 0;
    put32(v, 36 + m_dataBytes);
    ok = ok && std::fwrite(v, 1, 4, m_file) == 4;
    ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0;
    put32(v, m_dataBytes);
    ok = ok && std::fwrite(v, 1, 4, m_file) == 4;
    return ok;
}

bool SoundRecordingFile::close()
{
    if (!m_file)
        return true;
    bool ok = writeSizes();
    // fclose stands first in the expression so that the file is closed even when the size update
    // failed.
    ok = std::fclose(m_file) == 0 && ok;
    m_file = nullptr;
    return ok;
}
