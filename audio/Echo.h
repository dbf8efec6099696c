#pragma once
#include "audio/Effects.h"

#include <cstdint>

// Feedback echo on one ring of interleaved 16-bit samples, so every channel is
// delayed by the same time. The direct sound always passes at full level; the
// mix only sets the level of the repeats.
class CEcho : public CEffects {
    SERIAL_DECLARE(CEcho)
public:
    CEcho();
    ~CEcho() override;
    CEcho(const CEcho&) = delete;
    CEcho& operator=(const CEcho&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    void Free() override;
    int ProcessLeft(int sample) override { return ProcessSample(sample); }
    int ProcessRight(int sample) override { return ProcessSample(sample); }
    void Clear() override;
    void ApplyParams() override;

    int GetDelay() const { return m_delay; }
    int GetAttenuation() const { return m_attenuation; }
    double GetFeedbackGain() const { return m_feedbackGain; }
    int GetRingSamples() const { return static_cast<int>(m_end - m_ring); }

private:
    // Both channels run through this one routine and ring.
    int ProcessSample(int x);

    CParam m_p[4];
    int32_t m_delay = 0;        // milliseconds
    int32_t m_attenuation = 0;  // decibels, negated
    double m_feedbackGain = 0.0;
    int16_t* m_ring = nullptr;
    int16_t* m_write = nullptr;
    int16_t* m_end = nullptr;
};

// Ring size in bytes for a delay at a byte rate: truncated, then rounded down to
// whole 4-byte frames; 0 when it would not fit an int.
int EchoBufferBytes(int delayMs, int bytesPerSecond);
