/*
 * Reads 8-bit and 16-bit PCM from WAV files and writes new WAV files, through a separate reader
 * and writer. Opening checks the RIFF header, takes the format, then finds the data chunk; Read
 * and Seek work inside that chunk, and LoadRange uses both to fill one memory block. For writing,
 * the format must be set before CreateFile, by Create or SetPcmFormat; Write then appends, and
 * FinishWrite, FinishFile or Close puts the true lengths into the headers. Once m_failed is set,
 * seeks are refused.
 */
#include "audio/WaveStream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

namespace {
constexpr uint32_t kRiff = RiffFourCC("RIFF");
constexpr uint32_t kWave = RiffFourCC("WAVE");
constexpr uint32_t kFmt = RiffFourCC("fmt ");
constexpr uint32_t kData = RiffFourCC("data");
constexpr uint32_t kLoadPiece = 1u << 20;

// Bytes are joined low byte first, whatever the host's byte order or the pointer's alignment: 0x44
// 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put16(std::vector<uint8_t>& v, uint16_t x) { v.push_back(uint8_t(x)); v.push_back(uint8_t(x >> 8)); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, uint16_t(x)); Put16(v, uint16_t(x >> 16)); }
} // namespace

CWaveStream::~CWaveStream()
{
    Close();
}

// Returns 0 so that callers can record the reason and leave in one statement.
int CWaveStream::Fail(int result)
{
    m_lastResult = result;
    m_failed = 1;
    return 0;
}

int CWaveStream::Open(const std::string& path)
{
    return OpenFile(path);
}

int CWaveStream::OpenFile(const std::string& path)
{
    Close();
    // A start of -1 makes SeekToData search the new file rather than reuse the last file's offset.
    m_dataStart = -1;
    m_position = 0;
    m_endReached = 0;
    if (!m_reader.Open(path))
        return Fail(kErrCannotOpen);
    RiffChunk riff;
    if (!m_reader.ReadOuterChunk(riff) || riff.id != kRiff || riff.formType != kWave)
        return Fail(kErrInvalidFile);
    m_riffChunk = riff;
    if (!ReadFormat())
        return 0;
    if (!SeekToData()) {
        m_failed = 1;
        return 0;
    }
    // A header written before the length was known says 0; one that says more than the
    // file holds is clamped by the reader. Either way the sound runs to the file's end.
    if (m_dataChunk.declaredSize == 0)
        m_dataChunk.size = m_reader.FileSize() - m_dataChunk.dataOffset;
    // A cut-off last frame is left out of the length: 1003 bytes with 4-byte frames count as 1000.
    m_size = m_dataChunk.size - m_dataChunk.size % m_frameSize;
    m_duration = BytesToMs(m_size, m_bytesPerSec);
    return 1;
}

int CWaveStream::ReadFormat()
{
    if (!m_reader.FindChunk(m_riffChunk, kFmt, m_formatChunk))
        return Fail(kErrChunkNotFound);
    uint8_t raw[16];
    if (m_formatChunk.size < sizeof raw || m_reader.Read(raw, sizeof raw) != int64_t(sizeof raw))
        return Fail(kErrCannotRead);
    std::unique_ptr<PcmWaveFormat> f(new (std::nothrow) PcmWaveFormat);
    if (!f)
        return Fail(kErrOutOfMemory);
    f->formatTag = U16(raw);
    f->channels = U16(raw + 2);
    f->samplesPerSec = U32(raw + 4);
    f->avgBytesPerSec = U32(raw + 8);
    f->blockAlign = U16(raw + 12);
    f->bitsPerSample = U16(raw + 14);
    m_formatExtra.clear();
    if (f->formatTag != 1) {
        uint8_t extra[2];
        if (m_formatChunk.size < 18 || m_reader.Read(extra, 2) != 2)
            return Fail(kErrCannotRead);
        f->extraSize = U16(extra);
        // The announced extra bytes must fit in the chunk after the 16 fixed bytes and the 2-byte
        // count, or the read would run on into the next chunk.
        if (18u + f->extraSize > m_formatChunk.size)
            return Fail(kErrCannotRead);
        try {
            m_formatExtra.resize(f->extraSize);
        } catch (const std::bad_alloc&) {
            return Fail(kErrOutOfMemory);
        }
        if (f->extraSize && m_reader.Read(m_formatExtra.data(), f->extraSize) != int64_t(f->extraSize))
            return Fail(kErrCannotRead);
    }
    // Kept even when the open is refused below, so GetFormatText can still name an ADPCM file.
    m_format = std::move(f);
    PcmWaveFormat& fmt = *m_format;
    m_formatTag = fmt.formatTag;
    // Only plain PCM is read here; other formats go to the framework-decoded stream.
    if (fmt.formatTag != 1) {
        m_failed = 1;
        return 0;
    }
    // 24-bit, 32-bit and other sample sizes would be heard as noise: refuse them.
    if ((fmt.bitsPerSample != 8 && fmt.bitsPerSample != 16) || fmt.channels == 0 || fmt.samplesPerSec == 0)
        return Fail(kErrInvalidFile);
    // PCM frames are exactly channels x sample bytes; headers that say otherwise are wrong.
    uint32_t align = uint32_t(fmt.channels) * (fmt.bitsPerSample / 8u);
    // Worked out in 64 bits because the product can pass 32: 44100 Hz with 4-byte frames gives
    // 176400, and a result above UINT32_MAX is refused rather than wrapped.
    uint64_t perSec = uint64_t(fmt.samplesPerSec) * align;
    if (align > 0xFFFF || perSec > UINT32_MAX)
        return Fail(kErrInvalidFile);
    fmt.blockAlign = uint16_t(align);
    fmt.avgBytesPerSec = uint32_t(perSec);
    m_frameSize = fmt.blockAlign;
    m_bytesPerSec = fmt.avgBytesPerSec;
    m_sampleRate = fmt.samplesPerSec;
    m_channels = fmt.channels;
    return 1;
}

// The first call after an open searches for the data chunk; later calls jump to the remembered
// start and leave m_position to the caller.
int CWaveStream::SeekToData()
{
    if (m_failed)
        return 0;
    if (m_dataStart >= 0)
        return m_reader.Seek(uint64_t(m_dataStart)) ? 1 : Fail(kErrCannotSeek);
    // The first chunk lies four bytes past the RIFF data offset, after the form type, so a data
    // chunk placed before the format is found too.
    if (!m_reader.Seek(m_riffChunk.dataOffset + 4))
        return Fail(kErrCannotSeek);
    if (!m_reader.FindChunk(m_riffChunk, kData, m_dataChunk))
        return Fail(kErrChunkNotFound);
    m_dataStart = int64_t(m_dataChunk.dataOffset);
    m_position = 0;
    return 1;
}

void CWaveStream::Close()
{
    m_reader.Close();
    if (m_writer.IsOpen()) {
        // A file given up half-way still gets the true lengths of what was written.
        EndChunks();
        m_writer.Close();
    }
}

int CWaveStream::SeekToEnd()
{
    m_reader.SeekToEnd();
    return 1;
}

// A short read sets m_endReached, and later calls return 0 until Seek or OpenFile clears it. A
// reader error also sets m_failed, which tells it apart from the end of the sound.
int CWaveStream::Read(uint8_t* buffer, uint32_t bytes)
{
    if (m_endReached)
        return 0;
    if (!m_reader.IsOpen()) {
        m_failed = m_endReached = 1;
        return 0;
    }
    uint64_t count = bytes;
    // Stops at the end of the data chunk, so chunks that follow it are not returned as sound.
    if (uint64_t(m_position) + bytes > m_dataChunk.size)
        count = m_position < m_dataChunk.size ? m_dataChunk.size - m_position : 0;
    if (count == 0 || count > uint64_t(INT_MAX))
        return 0;
    int64_t n = m_reader.Read(buffer, count);
    if (n < 0) {
        m_failed = m_endReached = 1;
        return 0;
    }
    m_position += uint64_t(n);
    if (uint64_t(n) < bytes)
        m_endReached = 1;
    return int(n);
}

int CWaveStream::Seek(int ms)
{
    if (ms > m_duration || m_failed)
        return 0;
    m_endReached = 0;
    if (!SeekToData())
        return 0;
    if (ms <= 0) {
        m_position = 0;
        return 1;
    }
    uint64_t offset = ::MsToBytes(ms, m_bytesPerSec);
    // Rounds down to 4 bytes, then to a whole frame, since a start inside a frame would mix up the
    // channels: 1003 with 6-byte frames becomes 1000, then 996.
    offset -= offset % 4;
    if (m_frameSize)
        offset -= offset % m_frameSize;
    m_position = offset;
    if (!m_reader.Seek(uint64_t(m_dataStart) + offset))
        return Fail(kErrCannotSeek);
    return 1;
}

// Start and end both 0 mean the whole file; otherwise the end must lie after the start. The
// earlier block is dropped first, so a failed load leaves none behind. A file that ends early
// still succeeds with what was read.
int CWaveStream::LoadRange(const std::string& path, int startMs, int endMs, StreamLoadProgress* progress)
{
    m_loadedBlock.reset();
    m_loadedBytes = m_loadedDuration = 0;
    const bool whole = startMs == 0 && endMs == 0;
    uint64_t total = 0;
    int64_t length = 0;
    if (whole) {
        if (!OpenFile(path))
            return 0;
        if (m_size > kMaxLoadBytes)
            return Fail(kErrCannotOpen);
        total = m_size;
        length = m_duration;
    } else {
        length = int64_t(endMs) - startMs;
        if (length <= 0)
            return Fail(kErrOutOfMemory);
        if (!OpenFile(path))
            return 0;
        total = uint64_t(length) * m_bytesPerSec / 1000;
        if (total > kMaxLoadBytes)
            return Fail(kErrOutOfMemory);
        if (!Seek(startMs))
            return Fail(kErrOutOfMemory);
    }
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[std::max<uint64_t>(total, 1)]());
    if (!block)
        return Fail(kErrOutOfMemory);
    uint64_t got = 0;
    while (got < total) {
        // Pieces of 1 MiB let progress be reported along the way; the 10 MiB limit makes that ten
        // calls at most.
        uint32_t piece = uint32_t(std::min<uint64_t>(kLoadPiece, total - got));
        int n = Read(block.get() + got, piece);
        if (n <= 0)
            break;
        got += uint64_t(n);
        if (progress)
            progress->OnLoadProgress(got, total);
    }
    if (got == 0) {
        m_failed = 1;
        return 0;
    }
    m_loadedBlock = std::move(block);
    m_loadedBytes = int(got);
    // A range from 8 to 12 seconds in a 10-second file at 176400 bytes a second gets 352800 of
    // 705600 bytes, so the duration comes from the bytes, 2000 ms, and not from the range, 4000.
    m_loadedDuration = got == total ? int(length) : BytesToMs(uint32_t(got), m_bytesPerSec);
    return 1;
}

std::string CWaveStream::GetFormatText(int)
{
    if (!m_format)
        return {};
    const char* name = "No compatible";
    switch (m_format->formatTag) {
    case 1: name = "PCM"; break;
    case 2: name = "MS ADPCM"; break;
    case 17: name = "IMA ADPCM"; break;
    default: break;
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s %s  %d Bits  %u", name, m_format->channels == 1 ? "Mono" : "Stereo",
                  int(m_format->bitsPerSample), unsigned(m_format->samplesPerSec));
    return text;
}

void CWaveStream::GetInfo(PcmStreamInfo& info)
{
    uint16_t channels = m_format ? m_format->channels : m_channels;
    info.kind = 10;
    info.layer = 0;
    info.channelMode = channels == 1 ? 3 : 0;
    info.bitsPerSample = uint8_t(m_format ? m_format->bitsPerSample : 0);
    info.bitRate = m_bytesPerSec / 1000u;
}

// Only shortens: a length within 10 ms of the duration, or above it, is ignored. For 10 seconds at
// 176400 bytes a second, 9995 changes nothing and 9000 sets m_size to 1587600.
void CWaveStream::SetLengthMs(int ms)
{
    if (ms >= m_duration - 10)
        return;
    double bytes = double(m_bytesPerSec) * ms * 0.001;
    m_size = bytes <= 0.0 ? 0u : uint64_t(bytes);
}

std::string CWaveStream::LongestText() const
{
    // Whole seconds, rounded down: 4294967228 bytes at 176400 a second are 24347 seconds, shown as
    // 6:45:47. A byte rate of 0 gives 0:00:00 instead of a division by zero.
    const uint64_t s = m_bytesPerSec ? kMaxDataBytes / m_bytesPerSec : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%llu:%02u:%02u", static_cast<unsigned long long>(s / 3600), unsigned(s / 60 % 60),
                  unsigned(s % 60));
    return text;
}

// Sets 16-bit PCM for a following CreateFile and, through m_bytesPerSec, for LongestText: stereo
// at 44100 gives 4-byte frames and 176400 bytes a second.
int CWaveStream::SetPcmFormat(int mono, uint32_t rate)
{
    std::unique_ptr<PcmWaveFormat> f(new (std::nothrow) PcmWaveFormat);
    if (!f)
        return 0;
    f->formatTag = 1;
    f->channels = mono ? 1 : 2;
    f->samplesPerSec = rate;
    f->bitsPerSample = 16;
    f->blockAlign = mono ? 2 : 4;
    f->avgBytesPerSec = rate * f->blockAlign;
    f->extraSize = 0;
    m_format = std::move(f);
    m_formatExtra.clear();
    m_frameSize = m_format->blockAlign;
    m_bytesPerSec = m_format->avgBytesPerSec;
    return 1;
}

int CWaveStream::Create(const std::string& path, const PcmWaveFormat* format, uint32_t dataBytes)
{
    if (!format) {
        m_failed = 1;
        return 0;
    }
    std::unique_ptr<PcmWaveFormat> f(new (std::nothrow) PcmWaveFormat(*format));
    if (!f) {
        m_failed = 1;
        return 0;
    }
    m_format = std::move(f);
    // Only the 18-byte record comes in: extra bytes a format may announce are written as zeros.
    m_formatExtra.assign(m_format->formatTag == 1 ? 0 : m_format->extraSize, 0);
    return CreateFile(path, dataBytes);
}

int CWaveStream::CreateFile(const std::string& path, uint32_t dataBytes)
{
    if (!m_format) {
        m_failed = 1;
        return 0;
    }
    // An earlier file still open for writing gets its lengths and is closed before the new one is
    // made.
    Close();
    const PcmWaveFormat& f = *m_format;
    m_formatBytes = f.formatTag == 1 ? 16u : uint32_t(f.extraSize) + 18u;
    std::vector<uint8_t> record;
    Put16(record, f.formatTag);
    Put16(record, f.channels);
    Put32(record, f.samplesPerSec);
    Put32(record, f.avgBytesPerSec);
    Put16(record, f.blockAlign);
    Put16(record, f.bitsPerSample);
    if (f.formatTag != 1) {
        Put16(record, f.extraSize);
        record.insert(record.end(), m_formatExtra.begin(), m_formatExtra.end());
        record.resize(m_formatBytes, 0);
    }
    // The 20 bytes are the form type (4) and two chunk headers (8 each): 1000 bytes of PCM give 16
    // + 1000 + 20 = 1036. This size is provisional, as EndChunks later writes the true one.
    const uint64_t planned = std::min<uint64_t>(uint64_t(m_formatBytes) + dataBytes + 20, UINT32_MAX);
    bool ok = m_writer.Create(path) && m_writer.BeginRiff(kWave, uint32_t(planned)) &&
              m_writer.BeginChunk(kFmt, m_formatBytes) &&
              m_writer.Write(record.data(), record.size()) == int64_t(record.size()) && m_writer.EndChunk();
    if (ok) {
        // Taken before the data chunk begins, while End is still where its header will go; the
        // size follows the 4-byte id, at offset 40 for PCM.
        m_dataSizeOffset = m_writer.End() + 4;
        ok = m_writer.BeginChunk(kData, dataBytes) && m_writer.Flush();
    }
    if (!ok) {
        m_writer.Close();
        m_failed = 1;
        return 0;
    }
    return 1;
}

// Returns 0 when no file is open and -1 on failure; a count above INT_MAX is refused because the
// result could not be given as an int.
int CWaveStream::Write(const uint8_t* buffer, uint32_t bytes)
{
    if (!m_writer.IsOpen())
        return 0;
    if (bytes > uint32_t(INT_MAX))
        return -1;
    int64_t n = m_writer.Write(buffer, bytes);
    if (n < 0)
        m_lastResult = kErrCannotWrite;
    return int(n);
}

// The data chunk ends before the RIFF chunk that encloses it. Each call stands left of ok, so a
// failed step does not skip the ones after it.
bool CWaveStream::EndChunks()
{
    bool ok = true;
    if (m_writer.InChunk())
        ok = m_writer.EndChunk() && ok;
    if (m_writer.InRiff())
        ok = m_writer.EndRiff() && ok;
    return m_writer.Flush() && ok;
}

int CWaveStream::FinishWrite()
{
    if (!m_writer.IsOpen())
        return 0;
    if (!EndChunks()) {
        m_failed = 1;
        return 0;
    }
    return 1;
}

// Ends the file as FinishWrite does, then patches both sizes to suit dataBytes, or what was
// written if that is less.
int CWaveStream::FinishFile(uint32_t dataBytes)
{
    if (!m_writer.IsOpen())
        return 0;
    if (!EndChunks()) {
        m_failed = 1;
        return 0;
    }
    // Never claim more data than the file holds.
    uint64_t written = m_writer.ChunkBytes();
    uint32_t data = uint32_t(std::min<uint64_t>(dataBytes, written));
    // An odd data length adds one pad byte to the RIFF size but not to the data size: 1001 bytes
    // of PCM give 16 + 1001 + 1 + 20 = 1038.
    uint64_t riff = uint64_t(m_formatBytes) + data + (data & 1u) + 20;
    if (!m_writer.PatchU32(4, uint32_t(std::min<uint64_t>(riff, UINT32_MAX))))
        return 0;
    if (!m_writer.PatchU32(m_dataSizeOffset, data))
        return 0;
    return m_writer.Flush() ? 1 : 0;
}
