#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Generated test material for the beat and attack searches: kick drums, snares
// and hats on a grid at a known tempo, 16-bit interleaved PCM.
namespace beatsignals {

constexpr double kPi = 3.14159265358979323846;

// A kick: a sine falling from 110 Hz to 50 Hz under a fast decay.
inline void AddKick(std::vector<double>& mono, double rate, long at, double amplitude) {
    double phase = 0.0;
    const long length = static_cast<long>(0.25 * rate);
    for (long n = 0; n < length && at + n < static_cast<long>(mono.size()); ++n) {
        const double t = n / rate;
        const double freq = 50.0 + 60.0 * std::exp(-t / 0.03);
        phase += 2.0 * kPi * freq / rate;
        mono[at + n] += amplitude * std::exp(-t / 0.09) * std::sin(phase);
    }
}

// Noise burst with a tone under it (snare) or alone and short (hat).
inline void AddNoise(std::vector<double>& mono, double rate, long at, double amplitude, double decay, double tone,
                     uint32_t& seed) {
    const long length = static_cast<long>(6 * decay * rate);
    for (long n = 0; n < length && at + n < static_cast<long>(mono.size()); ++n) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (static_cast<double>(seed >> 8) / 8388608.0) - 1.0;
        const double t = n / rate;
        const double body = tone > 0 ? 0.5 * std::sin(2.0 * kPi * tone * t) : 0.0;
        mono[at + n] += amplitude * std::exp(-t / decay) * (noise + body);
    }
}

// Kicks on every beat, starting at `offset` seconds.
inline std::vector<double> KickTrack(double bpm, double seconds, double rate, double offset = 0.0,
                                     double amplitude = 20000.0) {
    std::vector<double> mono(static_cast<size_t>(seconds * rate), 0.0);
    for (double t = offset; t < seconds; t += 60.0 / bpm) AddKick(mono, rate, std::lround(t * rate), amplitude);
    return mono;
}

// A four-on-the-floor pattern: kick on every beat, snare on two and four,
// closed hat on every eighth, quiet noise bed.
inline std::vector<double> DrumPattern(double bpm, double seconds, double rate) {
    std::vector<double> mono(static_cast<size_t>(seconds * rate), 0.0);
    uint32_t seed = 12345;
    const double beat = 60.0 / bpm;
    int index = 0;
    for (double t = 0.05; t < seconds; t += beat, ++index) {
        AddKick(mono, rate, std::lround(t * rate), 18000.0);
        if (index % 2 == 1) AddNoise(mono, rate, std::lround(t * rate), 9000.0, 0.05, 190.0, seed);
        AddNoise(mono, rate, std::lround(t * rate), 2500.0, 0.01, 0.0, seed);
        AddNoise(mono, rate, std::lround((t + beat / 2) * rate), 2500.0, 0.01, 0.0, seed);
    }
    for (double& v : mono) {
        seed = seed * 1664525u + 1013904223u;
        v += 300.0 * ((static_cast<double>(seed >> 8) / 8388608.0) - 1.0);
    }
    return mono;
}

inline int16_t ToSample(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(std::trunc(v));
}

// Interleaved PCM bytes with the same signal in every channel.
inline std::vector<uint8_t> ToPcm(const std::vector<double>& mono, int channels) {
    std::vector<uint8_t> bytes(mono.size() * 2 * channels);
    for (size_t n = 0; n < mono.size(); ++n) {
        const int16_t s = ToSample(mono[n]);
        for (int c = 0; c < channels; ++c) std::memcpy(&bytes[(n * channels + c) * 2], &s, 2);
    }
    return bytes;
}

}  // namespace beatsignals
