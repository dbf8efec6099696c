#pragma once
#include "audio/PcmStream.h"
#include "platform/riff/RiffReader.h"
#include "platform/riff/RiffWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// A RIFF WAV file read as 8-bit or 16-bit PCM, or created and written.
class CWaveStream : public CPcmStream {
public:
    // Reasons kept in the last result (the classic multimedia file error numbers).
    static constexpr int kErrOutOfMemory = 258;
    static constexpr int kErrCannotOpen = 259;
    static constexpr int kErrCannotRead = 261;
    static constexpr int kErrCannotWrite = 262;
    static constexpr int kErrCannotSeek = 263;
    static constexpr int kErrChunkNotFound = 265;
    static constexpr int kErrInvalidFile = 272;
    static constexpr uint32_t kMaxLoadBytes = 10485760;
    // The most data a written file can hold: RIFF sizes are 32-bit and count the
    // format and data headers too (the largest format record is 18 bytes + extra).
    static constexpr uint64_t kMaxDataBytes = (uint64_t(UINT32_MAX) - 64) & ~uint64_t(3);
    // "Too long for a wave file ... at most %s", with LongestText.
    static constexpr int kMsgTooLong = 61255;

    CWaveStream() = default;
    ~CWaveStream() override;

    int Open(const std::string& path) override;
    int OpenFile(const std::string& path) override;
    void Close() override;
    int SeekToEnd() override;
    int Read(uint8_t* buffer, uint32_t bytes) override;
    int FinishWrite() override;
    int Write(const uint8_t* buffer, uint32_t bytes) override;
    int Create(const std::string& path, const PcmWaveFormat* format, uint32_t dataBytes) override;
    int Seek(int ms) override;
    int LoadRange(const std::string& path, int startMs, int endMs,
                  StreamLoadProgress* progress = nullptr) override;
    uint32_t GetBytesPerSec() override { return m_bytesPerSec; }
    uint64_t GetDataSize() override { return m_size; }
    std::string GetSizeText() override { return MakeSizeText(); }
    std::string GetFormatText(int style) override;
    void GetInfo(PcmStreamInfo& info) override;
    void SetLengthMs(int ms) override;

    int SetPcmFormat(int mono, uint32_t rate);
    // The longest sound a written file of the format holds, as "h:mm:ss".
    std::string LongestText() const;
    int CreateFile(const std::string& path, uint32_t dataBytes);
    int FinishFile(uint32_t dataBytes);
    int SeekToData();

    int GetLastResult() const { return m_lastResult; }
    bool IsWriting() const { return m_writer.IsOpen(); }
    const std::vector<uint8_t>& GetFormatExtra() const { return m_formatExtra; }

private:
    int Fail(int result);
    int ReadFormat();
    // Ends the data and RIFF chunks with their true lengths.
    bool EndChunks();

    RiffReader m_reader;
    RiffWriter m_writer;
    int m_lastResult = 0;
    RiffChunk m_riffChunk;
    RiffChunk m_formatChunk;
    RiffChunk m_dataChunk;
    uint32_t m_formatBytes = 0;   // format bytes written when creating
    uint64_t m_dataSizeOffset = 0; // where the data chunk's size lies in a created file
    int64_t m_dataStart = -1;
    std::vector<uint8_t> m_formatExtra;
};
