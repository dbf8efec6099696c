#pragma once
#include <cstdint>
#include <string>

#include "platform/riff/RiffWriter.h"
#include "platform/sound/SoundFormat.h"

// The WAV file a recording writes: "RIFF" / "WAVE", a 16-byte "fmt " chunk, a
// "fact" chunk holding -1 while the file is being written and 0 once it is
// closed, then the "data" chunk. The sizes are made true about once a second of
// sound and when the file is closed, so a recording cut short by a crash still
// plays up to its last second. One thread at a time (the capture thread while it runs, then the
// user-interface thread once it has ended).
class CMmioWaveFile {
public:
    CMmioWaveFile() = default;
    ~CMmioWaveFile();
    CMmioWaveFile(const CMmioWaveFile&) = delete;
    CMmioWaveFile& operator=(const CMmioWaveFile&) = delete;

    // The most data the file can hold: the RIFF size (32 bits) counts the 48 bytes of
    // form type and chunk headers before the data too.
    static constexpr uint64_t kMaxDataBytes = uint64_t(UINT32_MAX) - 48;

    // Creates the file with the chunks up to the data chunk's header; false (and
    // no file left open) on any failure. The data stops at `maxDataBytes` (at most
    // kMaxDataBytes), rounded down to whole sample frames.
    bool Open(const std::string& path, const SoundFormat& format, uint64_t maxDataBytes = kMaxDataBytes);
    // Appends bytes to the data chunk; `written` gets the number written. At the
    // size limit it writes what still fits, becomes full and returns false.
    bool Write(const void* bytes, uint32_t count, uint32_t* written = nullptr);
    // The data reached the size limit: nothing more is written.
    bool IsFull() const { return m_full; }
    // Ends the data and RIFF chunks, turns the "fact" value to 0, closes.
    bool Close();
    bool IsOpen() const { return m_writer.IsOpen(); }

private:
    bool WriteSizes();

    RiffWriter m_writer;
    uint64_t m_factValueOffset = 0;
    uint32_t m_unsized = 0;   // bytes written since the sizes were last made true
    uint32_t m_sizeEvery = 1; // a second of sound
    uint64_t m_maxData = kMaxDataBytes;
    bool m_full = false;
};
