#pragma once
#include "audio/Effects.h"
#include "audio/Lfo.h"
#include "audio/VDelayLine.h"

#include <cstdint>

// A delay line per channel whose length an oscillator sweeps between delay and
// delay + sweep: the engine of the flanger and the chorus, which differ only in
// their parameter sets. Only the left channel steps the oscillator, so both
// channels follow one sweep.
class CVDelay : public CEffects {
    SERIAL_DECLARE(CVDelay)
public:
    CVDelay();
    ~CVDelay() override;
    CVDelay(const CVDelay&) = delete;
    CVDelay& operator=(const CVDelay&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    void Free() override;
    int ProcessLeft(int sample) override;
    int ProcessRight(int sample) override;
    void Clear() override;
    void ApplyParams() override;

    int GetDelay() const { return m_delay; }
    double GetSweep() const { return m_sweep; }
    double GetCurrentDelay() const { return m_currentDelay; }
    uint32_t GetUpdateInterval() const { return m_updateInterval; }
    const CVDelayLine& GetLine(int side) const { return side == 0 ? m_left : m_right; }
    const CLfo& GetLfo() const { return m_lfo; }

protected:
    // Room for twelve; the subclasses use eight.
    CParam m_p[12];

private:
    int32_t m_delay = 0;       // milliseconds
    double m_sweep = 0.0;      // milliseconds
    int32_t m_lfoShape = 0;
    double m_lfoFrequency = 0.0;
    double m_feedback = 0.0;
    uint32_t m_sampleCounter = 0;
    uint32_t m_updateInterval = 1;
    double m_currentDelay = 0.0;
    CVDelayLine m_left;
    CVDelayLine m_right;
    CLfo m_lfo;
};
