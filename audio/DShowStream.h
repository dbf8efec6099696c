#pragma once
#include "audio/PcmStream.h"

#include <cstdint>
#include <memory>
#include <string>

class PcmSource;

// Any sound file the media layer decodes (FFmpeg, whatever its container), read
// as 16-bit PCM, mono or stereo, at the file's own rate: the deck's stream for
// every file its WAV and MPEG readers do not take, and for MP3 when the media
// framework is to decode it. Seeks are sample-exact; a decoding error mid-file
// is the end of the stream. No lock of its own: the owning deck engine
// serialises all calls, and reads run on its feeder thread.
class CDShowStream : public CPcmStream {
public:
    static constexpr uint32_t kMaxLoadBytes = 10485760;
    static constexpr int kHeaderReadBytes = 10000;

    CDShowStream();
    ~CDShowStream() override;

    // Describes the file (format, length, file size); it is not read afterwards.
    int Open(const std::string& path) override;
    // Opens the file for reading.
    int OpenFile(const std::string& path) override;
    void Close() override;
    int SeekToEnd() override;
    int Read(uint8_t* buffer, uint32_t bytes) override;
    int Seek(int ms) override;
    int LoadRange(const std::string& path, int startMs, int endMs, StreamLoadProgress* progress = nullptr) override;
    uint32_t GetBytesPerSec() override { return m_bytesPerSec; }
    uint64_t GetDataSize() override { return m_dataSize; }
    std::string GetSizeText() override;
    std::string GetFormatText(int style) override;
    void GetInfo(PcmStreamInfo& info) override;

    // Reads the first MPEG frame header of an MPEG-named file, once per open; the
    // is-MPEG flag (1 when a header was found).
    int ReadMpegInfo(const std::string& path);
    int GetDuration() const;
    // A station without a length: it cannot be positioned.
    bool IsLive() const override { return m_live; }

    int m_headerBitRate = 0;
    int m_version = 0;
    int m_layer = 0;
    int m_mode = 0;
    int m_frameLength = 0;
    int m_headerRead = 0;
    int m_isMpeg = 0;
    uint64_t m_dataSize = 0;

private:
    int OpenStream(const std::string& path, bool forReading);
    void ReadFormat();

    std::unique_ptr<PcmSource> m_file;
    bool m_live = false;
    std::string m_path;
    int m_readable = 0;
};

// 1 when the media framework has an MP3 decoder (the system options offer to
// decode MP3 through it).
int IsMp3DecoderAvailable();
