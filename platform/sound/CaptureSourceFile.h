#pragma once
// Reads a PCM WAV file whole, for the virtual capture device, and hands it out
// as 16-bit frames in any capture format (channels mapped, rate converted
// linearly). After the end it gives silence. Any one thread at a time.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/SoundFormat.h"

class CaptureSourceFile {
public:
    bool load(const std::string& path);
    // Writes `count` frames of `format` to `out`.
    void read(const SoundFormat& format, int16_t* out, uint32_t count);

private:
    std::vector<int16_t> m_samples; // interleaved, the file's channels
    uint32_t m_channels = 0;
    uint32_t m_rate = 0;
    double m_position = 0; // in source frames
};
