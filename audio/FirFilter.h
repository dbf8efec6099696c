#pragma once
#include <cstdint>

// A windowed-sinc FIR filter with a 16-bit delay line. Plain record embedded by
// value; owns its two arrays. Set m_tapCount before Create; frequencies are
// normalised (1.0 = half the sample rate).
class CFirFilter {
public:
    CFirFilter() = default;
    ~CFirFilter() { Free(); }
    CFirFilter(const CFirFilter&) = delete;
    CFirFilter& operator=(const CFirFilter&) = delete;

    int Create();
    int Design();
    double Step(double sample);
    void CopyTaps(const double* taps);
    void ClearTaps();
    void ClearDelay();
    void Free();

    int32_t m_tapCount = 0;
    int32_t m_movedCount = 0;
    double* m_taps = nullptr;
    int16_t* m_delay = nullptr;  // newest first
    double m_lowFreq = 0.0;
    double m_highFreq = 0.0;
    double m_sampleRate = 0.0;
};

// Hamming-windowed sinc design of n taps: low pass (f1 = 0), high pass (f2 = 1),
// band pass (f1 < f2) or band stop (f1 > f2). Returns 0 and leaves the taps as they
// were when the pair selects none of these.
int DesignWindowedSinc(int n, double f1, double f2, double* taps);
