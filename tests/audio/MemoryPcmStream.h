/*
 * Fills in the format and size fields of CPcmStream by hand, then serves Read and Seek from a byte
 * vector. Both share m_position: Seek sets it and Read moves it on, returning fewer bytes near the
 * end and 0 after it.
 */
#pragma once
#include "audio/PcmStream.h"

#include <cstring>
#include <vector>

// A stream over bytes in memory, so the resampler can be fed exact sample values.
class MemoryPcmStream : public CPcmStream {
public:
    MemoryPcmStream(uint32_t rate, uint16_t channels, uint16_t bits, std::vector<uint8_t> data)
        : m_data(std::move(data))
    {
        m_format = std::make_unique<PcmWaveFormat>();
        m_format->formatTag = 1;
        m_format->channels = channels;
        m_format->samplesPerSec = rate;
        m_format->bitsPerSample = bits;
        // Must not come out as 0, since Seek divides by it.
        m_format->blockAlign = uint16_t(channels * bits / 8);
        m_format->avgBytesPerSec = rate * m_format->blockAlign;
        m_frameSize = m_format->blockAlign;
        m_bytesPerSec = m_format->avgBytesPerSec;
        m_sampleRate = rate;
        m_channels = channels;
        m_size = uint32_t(m_data.size());
        m_duration = BytesToMs(m_size, m_bytesPerSec);
    }

    // Low byte first: -1000 is 0xFC18 and becomes 18, FC.
    static std::vector<uint8_t> Pcm16(const std::vector<int>& samples)
    {
        std::vector<uint8_t> bytes;
        for (int s : samples) {
            bytes.push_back(uint8_t(s & 0xFF));
            bytes.push_back(uint8_t((s >> 8) & 0xFF));
        }
        return bytes;
    }

    int Read(uint8_t* buffer, uint32_t bytes) override
    {
        ++reads;
        if (m_position >= m_data.size())
            return 0;
        const uint32_t n = uint32_t(std::min<uint64_t>(bytes, m_data.size() - m_position));
        std::memcpy(buffer, m_data.data() + m_position, n);
        m_position += n;
        return int(n);
    }

    int Seek(int ms) override
    {
        ++seeks;
        const uint64_t offset = ::MsToBytes(ms, m_bytesPerSec);
        // Rounded down to a whole frame: 5 ms of 16-bit mono at 44100 Hz is byte 441, so 440. A
        // position past the end is kept, and Read then returns 0.
        m_position = offset - offset % m_frameSize;
        return 1;
    }

    uint32_t GetBytesPerSec() override { return m_bytesPerSec; }
    uint64_t GetDataSize() override { return m_size; }

    // Counts calls that return 0 too.
    int reads = 0;
    int seeks = 0;

private:
    std::vector<uint8_t> m_data;
};
