#pragma once
#include <cstdint>

// One channel's delay line of the swept delays: a ring of 16-bit samples read at
// a fractional distance behind the write position. Plain record owned by value.
class CVDelayLine {
public:
    CVDelayLine() = default;
    ~CVDelayLine() { Free(); }
    CVDelayLine(const CVDelayLine&) = delete;
    CVDelayLine& operator=(const CVDelayLine&) = delete;

    // A zeroed ring long enough for maxDelayMs at a channel's byte rate; 0 when
    // that length is 0 or the ring cannot be allocated.
    int Allocate(int perChannelBytesPerSecond, int maxDelayMs);
    void Clear();
    void Free();
    void Reset();

    // Writes x plus the fed-back delayed sound and returns x plus the wet
    // delayed sound, delayMs behind (linearly interpolated), both clamped.
    int Step(int x, double delayMs, double wet, double feedback);

    double m_samplesPerMs = 0.0;
    int32_t m_length = 0;
    int16_t* m_ring = nullptr;
    int16_t* m_write = nullptr;
    int16_t* m_end = nullptr;
};
