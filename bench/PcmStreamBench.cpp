// Offline resampling cost: how long the resampler takes for one second of source audio.
#include "audio/PcmStream.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

class MemoryStream : public CPcmStream {
public:
    MemoryStream(uint32_t rate, uint16_t channels, uint16_t bits, int seconds)
    {
        m_format = std::make_unique<PcmWaveFormat>();
        m_format->formatTag = 1;
        m_format->channels = channels;
        m_format->samplesPerSec = rate;
        m_format->bitsPerSample = bits;
        m_format->blockAlign = uint16_t(channels * bits / 8);
        m_format->avgBytesPerSec = rate * m_format->blockAlign;
        m_frameSize = m_format->blockAlign;
        m_bytesPerSec = m_format->avgBytesPerSec;
        m_sampleRate = rate;
        m_channels = channels;
        m_data.resize(size_t(m_bytesPerSec) * seconds);
        uint32_t x = 12345;
        for (auto& b : m_data) {
            x = x * 1103515245u + 12345u;
            b = uint8_t(x >> 16);
        }
        m_size = uint32_t(m_data.size());
    }
    int Read(uint8_t* buffer, uint32_t bytes) override
    {
        if (m_position >= m_data.size())
            return 0;
        uint32_t n = std::min<uint32_t>(bytes, uint32_t(m_data.size()) - m_position);
        std::memcpy(buffer, m_data.data() + m_position, n);
        m_position += n;
        return int(n);
    }
    int Seek(int) override
    {
        m_position = 0;
        return 1;
    }
    uint32_t GetBytesPerSec() override { return m_bytesPerSec; }

private:
    std::vector<uint8_t> m_data;
};

void Resample(benchmark::State& state, uint32_t rate, uint16_t channels, uint16_t bits, double pitch, int gain, int pan)
{
    constexpr int kSeconds = 60;
    MemoryStream stream(rate, channels, bits, kSeconds);
    std::vector<int16_t> out(44 * 2 * 1000);
    for (auto _ : state) {
        stream.Seek(0);
        stream.ResetResampler();
        if (!stream.Start(pitch, 0, 0)) {
            state.SkipWithError("rate refused");
            return;
        }
        int64_t frames = 0;
        int n;
        // 44 frames per call, as the mix renderer asks for them.
        while ((n = stream.ReadStereo(out.data(), 44, gain, pan)) > 0)
            frames += n;
        benchmark::DoNotOptimize(frames);
        benchmark::ClobberMemory();
    }
    // Seconds of source audio handled per second of CPU; its inverse is the cost per second.
    state.counters["audio_s_per_s"] = benchmark::Counter(double(kSeconds), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK_CAPTURE(Resample, stereo16_48k_unity, 48000, 2, 16, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, stereo16_48k_pitch8_gain_pan, 48000, 2, 16, 8.0, -30, 100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, stereo16_44k_unity, 44100, 2, 16, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Resample, mono8_22k_unity, 22050, 1, 8, 0.0, 0, 0)->Unit(benchmark::kMillisecond);
