#pragma once
#include "audio/Effects.h"
#include "audio/FirFilter.h"
#include "audio/Lfo.h"

#include <cstdint>

// Swept filter: a 25-tap windowed-sinc filter whose moving corner an oscillator
// sweeps, redesigned every 100 left samples; the right filter takes the left's
// taps. Only the filtered sound is output, so the mix works as its level.
class CFXFilter : public CEffects {
    SERIAL_DECLARE(CFXFilter)
public:
    enum FilterType : int32_t { lowPass = 1, highPass = 2, bandPass = 3, bandStop = 4 };
    static constexpr int kTaps = 25;

    CFXFilter();
    ~CFXFilter() override;
    CFXFilter(const CFXFilter&) = delete;
    CFXFilter& operator=(const CFXFilter&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    int ProcessLeft(int sample) override;
    int ProcessRight(int sample) override;
    void ApplyParams() override;

    const CFirFilter& GetFilter(int side) const { return side == 0 ? m_leftFilter : m_rightFilter; }

private:
    CParam m_p[7];
    int32_t m_base = 0;   // hertz
    int32_t m_sweep = 0;  // hertz
    int32_t m_filterType = 0;
    double m_lfoFrequency = 0.0;
    int32_t m_lfoShape = 0;
    int32_t m_previousChannels = 2;
    CLfo m_lfo;
    CFirFilter m_leftFilter;
    CFirFilter m_rightFilter;
    uint32_t m_sampleCounter = 0;
    uint32_t m_updateInterval = 0;
    double m_sampleRate = 0.0;
};
