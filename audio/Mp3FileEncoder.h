#pragma once
#include "platform/encoder/Mp3EncoderLibrary.h"

#include <cstdint>
#include <memory>
#include <string>

// One MP3 file written through the encoder library: the library loaded for the
// chosen encoder, one encoder stream with its output buffer, and the output
// file's descriptor that the produced bytes are appended to. Shared by the mix
// export and the media conversion. User-interface thread; no lock.
class CMp3FileEncoder {
public:
    // The string table's messages of the encoder.
    static constexpr int kMsgDiskFull = 61241;      // "cannot write disk full"
    static constexpr int kMsgNotFound = 61245;      // "%s encoder (%s) not found, ..."
    static constexpr int kMsgBadInterfaces = 61247; // "BladeEncoder bad interfaces"

    // 1 Lame, anything else Blade: both are libmp3lame, each counting samples its own way.
    explicit CMp3FileEncoder(int encoder);
    // Closes the stream when it is still open.
    ~CMp3FileEncoder();
    CMp3FileEncoder(const CMp3FileEncoder&) = delete;
    CMp3FileEncoder& operator=(const CMp3FileEncoder&) = delete;

    // Loads the library and calls beVersion: 0, or the message to show
    // (kMsgNotFound with GetEncoderName and GetLibraryFile, or kMsgBadInterfaces).
    int Load();
    std::string GetEncoderName() const;
    std::string GetLibraryFile() const;

    // beInitStream and the output buffer; the bytes go to fd (not owned). 0 on failure.
    int Start(const Mp3EncoderConfig& config, int fd);
    // One chunk in 16-bit values: the block a caller fills.
    uint32_t GetChunkValues() const { return m_chunkValues; }
    // Encodes `values` 16-bit values (at most one chunk) and appends the bytes
    // produced; 0 when the encoder fails or the write is short. An odd count
    // under the Blade encoder gets one zero value, so pcm must hold one more
    // value than that count (a block of one chunk always does).
    int Encode(int16_t* pcm, uint32_t values);
    // beDeinitStream, its bytes appended, then beCloseStream; 0 on a failure.
    int Finish();
    // beCloseStream when the stream is open: exactly once on every way out.
    void Close();

private:
    int Append(uint32_t bytes);

    int m_encoder;
    Mp3EncoderLibrary m_library;
    Mp3EncoderLibrary::Stream m_stream = nullptr;
    uint32_t m_chunkValues = 0;
    uint32_t m_outputBytes = 0;
    std::unique_ptr<uint8_t[]> m_output;
    int m_fd = -1;
};
