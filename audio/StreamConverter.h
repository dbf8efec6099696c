#pragma once
#include <cstdint>
#include <string>

class CDeckEngine;
class CProgressWindow;

// Writes a stretch of a deck engine's stream, from the start of its range,
// into a WAV file or, through the encoder library, an MP3 file: the work
// behind CDeckEngine::ConvertToFile. The output has the stream's own rate and
// channels in 16-bit PCM (8-bit sources are widened). It is written beside the
// target and moved onto it at the end, also after a cancel or a failed write,
// so what was converted stays; work that cannot start leaves the target as it
// was. User-interface thread; the engine's transport waits meanwhile.
class CStreamConverter {
public:
    static constexpr uint32_t kWavBlockBytes = 262144;

    explicit CStreamConverter(CDeckEngine& engine) : m_engine(engine) {}

    // 1 written, 0 failed, -1 cancelled. The progress window is required.
    int Convert(const std::string& path, bool withEffects, bool mp3, uint16_t bitRate, int startMs, int endMs,
                CProgressWindow* progress);

    // 1 when the path names the engine's own source file (links resolved).
    static int IsSameFile(const std::string& source, const std::string& path);

private:
    // Reads up to `bytes` of 16-bit output into the block, through the chain
    // when asked; the bytes delivered.
    int ReadBlock(uint8_t* block, uint32_t bytes, bool withEffects);

    CDeckEngine& m_engine;
};
