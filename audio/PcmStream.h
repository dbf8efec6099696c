#pragma once
#include "audio/ByteBufferQueue.h"
#include "audio/PcmStreamInfo.h"
#include "audio/StreamLoadProgress.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The wave format record a stream delivers (the 18 bytes of a WAVEFORMATEX; extra bytes,
// when a format has any, are kept by the stream that read them).
struct PcmWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// Unsigned 8-bit samples widened in place to signed 16-bit ones, (b - 128) x 256:
// the buffer holds 2 x count bytes.
void WidenPcm8(uint8_t* data, uint32_t count);

// trunc(bytesPerSec x ms x 0.001), not rounded to frames.
uint64_t MsToBytes(int ms, uint32_t bytesPerSec);
// Milliseconds of `bytes` at `bytesPerSec`; 0 for a rate of 0.
int BytesToMs(uint64_t bytes, uint32_t bytesPerSec);

// Base of the audio file streams: a file delivered as PCM bytes, plus a resampler that turns
// it into 44100 Hz stereo 16-bit frames with pitch, gain and pan for offline rendering.
// No lock of its own: the owner serialises all calls.
class CPcmStream {
public:
    static constexpr int kDefaultWorkSize = 262144;
    // The source rates the offline resampler takes.
    static constexpr int kMinOfflineRate = 8000;
    static constexpr int kMaxOfflineRate = 96000;

    CPcmStream() = default;
    virtual ~CPcmStream();
    CPcmStream(const CPcmStream&) = delete;
    CPcmStream& operator=(const CPcmStream&) = delete;

    virtual int Open(const std::string& path);
    virtual int OpenFile(const std::string& path);
    virtual void Close();
    virtual int SeekToEnd();
    virtual int Read(uint8_t* buffer, uint32_t bytes);
    virtual int FinishWrite();
    virtual int Write(const uint8_t* buffer, uint32_t bytes);
    virtual int Create(const std::string& path, const PcmWaveFormat* format, uint32_t dataBytes);
    virtual int Seek(int ms);
    virtual int LoadRange(const std::string& path, int startMs, int endMs,
                          StreamLoadProgress* progress = nullptr);
    virtual uint32_t GetBytesPerSec();
    virtual uint64_t GetDataSize();
    virtual std::string GetSizeText();
    virtual std::string GetFormatText(int style);
    virtual void GetInfo(PcmStreamInfo& info);
    // A live source: no length, no positioning; it plays until its source ends.
    virtual bool IsLive() const { return false; }
    virtual void SetEqBass(int value);
    virtual void SetEqMid(int value);
    virtual void SetEqTreble(int value);
    virtual void EnableEq(int flag);
    virtual void SetEq(int enable, int bass, int mid, int treble);
    virtual void SetLengthMs(int ms);

    uint8_t GetSilenceValue() const;
    uint64_t MsToBytes(int ms) const;
    int SetSpeed(double pitch);
    int Start(double pitch, int loop, int loopStartMs);
    int ReadStereo(int16_t* frames, int count, int gain, int pan);
    int FetchSample();
    int FetchRightSample();
    uint32_t Refill(uint8_t* buffer, uint32_t bytes);
    void ResetResampler();
    void ShiftRefill();
    int SetLatency(int ms);
    // Offline: runs on the source's bytes right before the resampler first reads
    // them, so a deck's chain works on the sound as it does live (before pitch,
    // gain and pan), and a change of the chain takes effect where the render is.
    void SetSourceProcessor(std::function<void(uint8_t*, uint32_t)> processor);

    const PcmWaveFormat* GetFormat() const { return m_format.get(); }

    // Fields: plain members, as the deck engine reads several and sets hold and read offset.
    std::unique_ptr<PcmWaveFormat> m_format;
    uint16_t m_frameSize = 0;
    uint32_t m_bytesPerSec = 0;
    // Bytes: 64 bits, as hours of decoded sound pass 2^32.
    uint64_t m_size = 0;
    uint64_t m_position = 0;
    int m_duration = 0;
    uint32_t m_sampleRate = 0;
    uint16_t m_channels = 1;
    uint16_t m_formatTag = 0;
    int m_loadedBytes = 0;
    int m_loadedDuration = 0;
    int m_endReached = 0;
    int m_failed = 0;
    int m_eqOn = 1;
    std::unique_ptr<uint8_t[]> m_loadedBlock;
    std::unique_ptr<uint8_t[]> m_workBuffer;
    int m_workSize = kDefaultWorkSize;
    int m_hold = 0;
    int m_valid = 0;
    int m_step = 0;
    int m_phase = 0;
    int m_prevFirst = 0;
    int m_prevSecond = 0;
    int m_loop = 0;
    int m_bits = 0;
    int m_frameBytes = 0;
    int m_secondOffset = 0;
    double m_fraction = 0.0;
    int m_ended = 0;
    int m_firstFill = 0;
    int m_readOffset = 0;
    int m_loopStart = 0;
    CByteBufferQueue m_pending;

protected:
    // "%d k  /  %d ms" or "%d k  /  <short time>", shared by the file streams.
    std::string MakeSizeText() const;

private:
    // The processor's run over the work buffer up to the frame at `offset`.
    void ProcessUpTo(int offset);
    int SampleAt(int offset) const;
    bool AllocateWork(int bytes, std::unique_ptr<uint8_t[]>& out) const;
    int FillWork(int offset, int bytes);

    std::function<void(uint8_t*, uint32_t)> m_processor;
    int m_processed = 0; // work buffer bytes the processor has run over
};
