#pragma once
#include "audio/PcmStream.h"

#include <cstdint>
#include <memory>
#include <string>

class CMpegFrameIndex;
struct MpaDecoder;

// An MPEG audio file (layers I to III) decoded by the program's own decoder into 16-bit PCM,
// with the decoder's subband equaliser driven by bass, middle and treble values.
// No lock of its own: the owning deck engine serialises all calls.
class CMpegStream : public CPcmStream {
public:
    static constexpr uint32_t kCarryBytes = 20480;
    static constexpr uint32_t kPreReadBytes = 10240;
    // How far the pre-read looks for the first frame before the file is taken for no MPEG stream.
    static constexpr uint32_t kPreReadScanBytes = 1048576;

    CMpegStream() = default;
    ~CMpegStream() override;

    int Open(const std::string& path) override;
    int OpenFile(const std::string& path) override;
    void Close() override;
    int SeekToEnd() override;
    int Read(uint8_t* buffer, uint32_t bytes) override;
    int Seek(int ms) override;
    uint32_t GetBytesPerSec() override { return m_bytesPerSec; }
    uint64_t GetDataSize() override { return m_dataSize; }
    std::string GetSizeText() override { return MakeSizeText(); }
    std::string GetFormatText(int style) override;
    void GetInfo(PcmStreamInfo& info) override;
    void SetEqBass(int value) override;
    void SetEqMid(int value) override;
    void SetEqTreble(int value) override;
    void EnableEq(int flag) override;
    void SetEq(int enable, int bass, int mid, int treble) override;

    // The status of the last hand-over of the equaliser to the decoder (0 when it was taken).
    int GetEqStatus() const { return m_eqStatus; }
    // The 64 gain bytes for the current tone values: left subbands, then right.
    void BuildEqGains(int8_t* bytes) const;

    MpaDecoder* GetDecoder() const { return m_decoder; }
    int m_bitRate = 0;
    int m_level = 1;
    int m_layer = 3;
    int m_channelMode = 0;
    uint64_t m_dataSize = 0; // decoded bytes: an estimate until the end is read
    int m_carryCount = 0;
    int m_closed = 1;
    int m_bass = 0;
    int m_mid = 0;
    int m_treble = 0;

private:
    int OpenDecoder(const std::string& path);
    void ReadFormat();
    void PreRead();
    int ApplyEq();
    void Release();

    MpaDecoder* m_decoder = nullptr;
    std::unique_ptr<uint8_t[]> m_carry;
    int m_eqStatus = 0;
    // Where frames start, for seeks to the sample; shared with every stream on the file.
    std::shared_ptr<CMpegFrameIndex> m_index;
    uint64_t m_dropBytes = 0; // decoded run-in a seek still drops before its sample
};
