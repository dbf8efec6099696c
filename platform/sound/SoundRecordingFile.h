#pragma once
// A minimal 16-bit PCM WAV writer for what a virtual output plays.
// Contract: used by one thread at a time (the virtual device's clock thread, or
// the test thread in manual-clock mode); writes block on the disk.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sound/SoundFormat.h"

class SoundRecordingFile {
public:
    SoundRecordingFile() = default;
    ~SoundRecordingFile();
    SoundRecordingFile(const SoundRecordingFile&) = delete;
    SoundRecordingFile& operator=(const SoundRecordingFile&) = delete;

    bool open(const std::string& path, const SoundFormat& format);
    bool isOpen() const { return m_file != nullptr; }
    bool write(const void* data, uint32_t bytes);
    // Writes the true chunk sizes and closes; also done by the destructor.
    bool close();

private:
    bool writeSizes();
    std::FILE* m_file = nullptr;
    uint32_t m_dataBytes = 0;
    uint32_t m_unpatched = 0;
    uint32_t m_patchEvery = 1;
};
