#pragma once
#include "audio/Effects.h"
#include "audio/Lfo.h"

#include <cstdint>

// Amplitude modulation by an oscillator: the gain moves between 1 and 1 + wet
// (or 1 - wet and 1 + wet when bipolar). Both channels step the one oscillator,
// so a stereo stream is modulated at twice the set frequency.
class CModulation : public CEffects {
    SERIAL_DECLARE(CModulation)
public:
    CModulation();
    ~CModulation() override;
    CModulation(const CModulation&) = delete;
    CModulation& operator=(const CModulation&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    void Free() override;
    int ProcessLeft(int sample) override { return ProcessSample(sample); }
    int ProcessRight(int sample) override { return ProcessSample(sample); }
    void ApplyParams() override;

    const CLfo& GetLfo() const { return m_lfo; }

private:
    int ProcessSample(int x);

    CParam m_p[5];
    int32_t m_lfoShape = 0;
    int32_t m_frequency = 0;  // hertz
    int32_t m_polarity = 0;
    CLfo m_lfo;
};
