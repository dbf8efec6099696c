#pragma once
#include <cstdint>

// A recursive-filter design record: a request (flag word, order, corner or centre
// frequencies, Q, ripple) and, once designed at 44100 Hz, the gain and recurrence
// coefficients that the filter sections take when they are bound to it.
class CFilterDesign {
public:
    // Request flag word; the bits are those of the published mkfilter options.
    static constexpr uint32_t optBessel = 0x00001;
    static constexpr uint32_t optButterworth = 0x00002;
    static constexpr uint32_t optChebyshev = 0x00004;
    static constexpr uint32_t optResonator = 0x00008;
    static constexpr uint32_t optPropIntegral = 0x00010;
    static constexpr uint32_t optLowPass = 0x00020;
    static constexpr uint32_t optHighPass = 0x00040;
    static constexpr uint32_t optBandPass = 0x00080;
    static constexpr uint32_t optBandStop = 0x00100;
    static constexpr uint32_t optAllPass = 0x00200;
    static constexpr uint32_t optFreqGiven = 0x00400;
    static constexpr uint32_t optOrderGiven = 0x01000;
    static constexpr uint32_t optNoPrewarp = 0x04000;
    static constexpr uint32_t optMatchedZ = 0x08000;
    static constexpr uint32_t optExtraZero = 0x10000;

    static constexpr int kMaxCoeffs = 5;

    CFilterDesign();

    // Stores the request and clears both coefficient arrays; results stay until Design.
    void Set(uint32_t flags, int32_t order, double freq1, double freq2, double q, double ripple);

    // Designs the stored request. Returns 1 on success. On a request the designer
    // refuses (its "mkfilter:" message goes to stderr) or one whose result does not
    // fit the record, returns 0 and leaves the previous results untouched.
    int Design();

    // Request
    uint32_t m_flags;
    int32_t m_order;
    double m_freq1;
    double m_freq2;   // 0 = same as m_freq1
    double m_q;
    double m_ripple;  // Chebyshev pass-band ripple in dB, negative
    // Result
    int32_t m_xCount;     // zeros + 1
    int32_t m_poleCount;  // number of y coefficients in use
    double m_gain;        // inputs are divided by it
    double m_x[kMaxCoeffs];  // index 0 multiplies the oldest input
    double m_y[kMaxCoeffs];  // index 0 multiplies the oldest output
};
