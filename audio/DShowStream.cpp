/*
 * Presents whatever MediaFile decodes as 16-bit PCM, measured in bytes and milliseconds. Both ways
 * of opening go through OpenStream, which replaces the source and then has ReadFormat derive the
 * frame size, byte rate and data size that Read, Seek and LoadRange calculate with. Read delivers
 * sound only after OpenFile, since Open leaves the stream marked as not readable. MPEG header
 * details come from a separate pass over the file's first bytes, made when a text getter first
 * needs them.
 */
#include "audio/DShowStream.h"

#include "audio/FileKinds.h"
#include "audio/DShowPlayer.h"
#include "audio/MpegFrameHeader.h"
#include "platform/media/MediaFile.h"
#include "platform/media/PreopenedMedia.h"
#include "platform/media/StationSource.h"
#include "platform/media/StreamPlaylist.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <vector>

CDShowStream::CDShowStream() = default;

CDShowStream::~CDShowStream()
{
    Close();
}

int CDShowStream::OpenStream(const std::string& path, bool forReading)
{
    Close();
    m_position = 0;
    m_endReached = 0;
    // A station opened ahead on another thread is taken as it is: opening it
    // here would wait on the network.
    std::unique_ptr<MediaFile> file = forReading ? PreopenedMedia::take(path) : nullptr;
    if (!file) {
        file.reset(new (std::nothrow) MediaFile);
        if (!file || !file->open(path, true, false))
            return 0;
    }
    // A station without a length is live: read ahead, so no read waits on it.
    m_live = file->lengthMs() <= 0 && isHttpAddress(path);
    // StationSource takes over the opened file. Only reading needs it, so a stream opened for its
    // description keeps the plain file.
    if (m_live && forReading)
        m_file.reset(new (std::nothrow) StationSource(std::move(file)));
    else
        m_file = std::move(file);
    m_format.reset(new (std::nothrow) PcmWaveFormat);
    // Either allocation may have returned null; ReadFormat uses both objects unchecked.
    if (!m_file || !m_format) {
        m_file.reset();
        return 0;
    }
    m_formatTag = m_format->formatTag = 1;
    ReadFormat();
    m_path = path;
    return 1;
}

int CDShowStream::Open(const std::string& path)
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (!OpenStream(path, false))
        return 0;
    // A path the file system cannot measure, such as a web address, gets size 0 and still opens.
    m_size = ec ? 0 : uint64_t(size);
    m_readable = 0;
    return 1;
}

int CDShowStream::OpenFile(const std::string& path)
{
    if (!OpenStream(path, true))
        return 0;
    m_readable = 1;
    return 1;
}

void CDShowStream::ReadFormat()
{
    m_duration = GetDuration();
    m_loadedDuration = m_duration;
    m_channels = uint16_t(m_file->channels());
    m_sampleRate = uint32_t(m_file->rate());
    m_format->channels = m_channels;
    m_format->samplesPerSec = m_sampleRate;
    m_format->bitsPerSample = 16;
    m_format->blockAlign = uint16_t(m_channels * 2);
    // Needs blockAlign from the line above: 44100 Hz stereo gives 4 bytes a frame and 176400 bytes
    // a second.
    m_format->avgBytesPerSec = m_sampleRate * m_format->blockAlign;
    m_frameSize = m_format->blockAlign;
    m_bytesPerSec = m_format->avgBytesPerSec;
    // Whole frames.
    const uint64_t bytes = uint64_t(double(m_duration) * 0.001 * double(m_bytesPerSec));
    // At that rate 1003 ms comes to 176929 bytes, cut to 176928. An unknown length of 0 ms gives
    // 0, which the deck engine's Open takes as a length not known yet.
    m_dataSize = m_frameSize ? bytes - bytes % m_frameSize : bytes;
    m_loadedBytes = int(std::min<uint64_t>(m_dataSize, INT32_MAX));
}

int CDShowStream::GetDuration() const
{
    return m_file ? int(std::min<int64_t>(m_file->lengthMs(), INT32_MAX)) : 0;
}

void CDShowStream::Close()
{
    m_file.reset();
    m_loadedBlock.reset();
    m_format.reset();
    m_headerRead = 0;
    m_readable = 0;
}

int CDShowStream::SeekToEnd()
{
    m_position = m_dataSize;
    return Seek(m_duration);
}

int CDShowStream::Read(uint8_t* buffer, uint32_t bytes)
{
    if (!m_file || !m_readable || !buffer || m_frameSize == 0)
        return 0;
    // The cap keeps the returned byte count within an int at up to 4 bytes a frame. A request
    // smaller than one frame reads nothing.
    const int frames = int(std::min<uint32_t>(bytes / m_frameSize, INT32_MAX / 4));
    const int got = m_file->read(reinterpret_cast<int16_t*>(buffer), frames);
    // A short read marks the end of the stream. The deck engine sees the short count too, and
    // fills the rest with silence or turns its loop.
    if (got < frames) {
        m_position = m_dataSize;
        m_endReached = 1;
    }
    return got * m_frameSize;
}

int CDShowStream::Seek(int ms)
{
    if (!m_file || m_failed)
        return 0;
    // A live stream plays on from where it is, whatever the deck counts.
    if (m_live)
        return 1;
    // The duration itself is still accepted, which SeekToEnd relies on. Negative times go to frame
    // 0.
    if (ms > m_duration)
        return 0;
    m_endReached = 0;
    // The product is taken in 64 bits: at 44100 Hz, 32 signed bits would overflow after about 48
    // seconds. 1500 ms becomes frame 66150.
    return m_file->seekFrame(int64_t(std::max(0, ms)) * m_sampleRate / 1000) ? 1 : 0;
}

int CDShowStream::LoadRange(const std::string& path, int startMs, int endMs, StreamLoadProgress* progress)
{
    m_loadedBlock.reset();
    // Once m_failed is set, Seek refuses to move the stream.
    auto fail = [this] {
        m_failed = 1;
        return 0;
    };
    int length = endMs - startMs;
    if (length < 0 || !OpenFile(path))
        return fail();
    uint64_t bytes = 0;
    // Start and end both 0 mean the whole file. If its length is unknown, bytes stays 0, nothing
    // is read and the load fails below.
    if (startMs == 0 && endMs == 0) {
        bytes = m_dataSize;
        length = m_duration;
    } else {
        bytes = uint64_t(uint32_t(length)) * m_bytesPerSec / 1000;
        bytes -= bytes % m_frameSize;
    }
    // At 44100 Hz stereo the limit is about 59 seconds of sound.
    if (bytes > kMaxLoadBytes)
        return fail();
    if (startMs != 0 && !Seek(startMs))
        return fail();
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[std::max<uint64_t>(bytes, 1)]);
    if (!block)
        return fail();
    uint64_t got = 0;
    while (got < bytes) {
        // Reads at most 1 MiB at a time, so progress is reported along the way.
        const int n = Read(block.get() + got, uint32_t(std::min<uint64_t>(bytes - got, 1u << 20)));
        if (n <= 0)
            break;
        got += uint64_t(n);
        if (progress)
            progress->OnLoadProgress(got, bytes);
    }
    if (got == 0)
        return fail();
    m_loadedBlock = std::move(block);
    m_loadedBytes = int(got - got % m_frameSize);
    // If the stream ended early, the duration is worked out from the bytes that did arrive, not
    // from the range asked for.
    m_loadedDuration = uint64_t(m_loadedBytes) == bytes ? length : BytesToMs(uint32_t(m_loadedBytes), m_bytesPerSec);
    return 1;
}

int CDShowStream::ReadMpegInfo(const std::string& path)
{
    m_isMpeg = 0;
    // Set before any check, so a file without a header is not searched again by each text getter.
    // Close clears it for the next file.
    m_headerRead = 1;
    if (!IsMpegFile(path))
        return 0;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return 0;
    std::vector<uint8_t> head(kHeaderReadBytes);
    file.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    MpegHeaderFields header;
    int bitRate = 0;
    int offset = 0;
    // Searches only the bytes actually read, as the file may be shorter than the buffer.
    const int length = FindMpegHeader(head.data(), int(file.gcount()), &header, &bitRate, &offset);
    if (length <= 0)
        return 0;
    m_frameLength = length;
    m_headerBitRate = bitRate;
    m_version = header.versionBit ? 1 : 2;
    // The header counts layers backwards: code 1 is Layer 3 and code 3 is Layer 1. Code 0 would
    // give 4 and is stored as 0.
    const int layer = 4 - header.layerCode;
    m_layer = layer >= 1 && layer <= 3 ? layer : 0;
    m_mode = header.mode;
    m_isMpeg = 1;
    return m_isMpeg;
}

std::string CDShowStream::GetSizeText()
{
    if (!m_headerRead)
        ReadMpegInfo(m_path);
    return MakeSizeText();
}

std::string CDShowStream::GetFormatText(int)
{
    if (!m_headerRead)
        ReadMpegInfo(m_path);
    const int bits = m_format ? m_format->bitsPerSample : 16;
    char text[128];
    if (m_isMpeg) {
        static const char* const kModes[4] = {"Stereo", "Joint stereo", "Dual channel", "Mono"};
        const char* mode = m_mode >= 0 && m_mode < 4 ? kModes[m_mode] : "";
        std::snprintf(text, sizeof text, "Mpeg%d Layer%d %s %dKbps %dBits %d", m_version, m_layer, mode,
                      m_headerBitRate / 1000, bits, int(m_sampleRate));
    } else {
        std::snprintf(text, sizeof text, "%dbits %d %s", bits, int(m_sampleRate), m_channels == 1 ? "mono" : "stereo");
    }
    return text;
}

void CDShowStream::GetInfo(PcmStreamInfo& info)
{
    // Unlike the text getters, this does not read the header itself: version, layer, mode and bit
    // rate are whatever ReadMpegInfo last stored.
    info.kind = uint8_t(m_version);
    info.layer = uint8_t(m_layer);
    info.channelMode = uint8_t(m_mode);
    info.bitsPerSample = uint8_t(m_format ? m_format->bitsPerSample : 16);
    info.bitRate = uint32_t(m_headerBitRate);
}

int IsMp3DecoderAvailable()
{
    // The decoder is asked about only once a graph could be created; without one the answer is 0.
    CDShowPlayer player;
    if (!player.CreateGraph())
        return 0;
    const int available = MediaFile::canDecodeMp3() ? 1 : 0;
    player.ReleaseGraph();
    return available;
}
