#pragma once
// Writes a PCM WAV file of given samples, for deck tests that need exact sample
// values rather than position codes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pcmwav {

inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// 16-bit samples, interleaved; for 8-bit files each value is stored as a byte as given.
inline void Write(const std::string& path, uint32_t rate, uint16_t channels, uint16_t bits,
                  const std::vector<int>& samples)
{
    const uint32_t bytesPerSample = bits / 8;
    const uint32_t data = uint32_t(samples.size()) * bytesPerSample;
    std::vector<uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bytesPerSample);
    Put16(b, uint16_t(channels * bytesPerSample));
    Put16(b, bits);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    for (int s : samples) {
        if (bits == 8)
            b.push_back(uint8_t(s));
        else
            Put16(b, uint32_t(s) & 0xFFFF);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

} // namespace pcmwav
