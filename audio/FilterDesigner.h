#pragma once
#include <complex>
#include <cstdint>
#include <string>

// The working state of one design by the mkfilter procedure: analogue prototype
// poles, prewarping, pass-type transformation, mapping to the z-plane (bilinear or
// matched z), two-pole resonators placed by iteration and expansion into
// polynomial coefficients. The design rate is fixed at 44100 Hz.
// One object holds one design's state, so separate objects may design in parallel.
class CFilterDesigner {
public:
    using Complex = std::complex<double>;
    static constexpr int kMaxPz = 512;

    CFilterDesigner();

    // Runs a whole design. Returns 1, or 0 when one of the designer's checks
    // refused the request (its message has been written to stderr).
    int DesignFilter(uint32_t flags, int order, double freq1, double freq2, double ripple, double q);

    int PoleCount() const { return m_zNumPoles; }
    int ZeroCount() const { return m_zNumZeros; }
    const Complex* SPoles() const { return m_sPoles; }
    int SPoleCount() const { return m_sNumPoles; }
    const Complex* ZPoles() const { return m_zPoles; }
    const Complex* ZZeros() const { return m_zZeros; }
    Complex DcGain() const { return m_dcGain; }
    Complex CentreGain() const { return m_fcGain; }
    Complex HfGain() const { return m_hfGain; }
    double XCoeff(int i) const { return m_xCoeffs[i]; }
    double YCoeff(int i) const { return m_yCoeffs[i]; }

    // The last messages written to stderr by this object (tests read them).
    const std::string& Messages() const { return m_messages; }

private:
    void Report(const char* text);
    bool ComputeSPlane();
    void ChoosePole(Complex z);
    void Prewarp();
    void NormalizeSPlane();
    void ComputeZBilinear();
    void ComputeZMatched();
    void ComputeBandPassResonator();
    void ComputeNotch();
    void ComputeAllPassResonator();
    bool AddExtraZero();
    bool ExpandPolynomials();
    bool Expand(const Complex* pz, int count, Complex* coeffs);

    uint32_t m_options = 0;
    int m_order = 0;
    double m_rawAlpha1 = 0, m_rawAlpha2 = 0;
    double m_warpedAlpha1 = 0, m_warpedAlpha2 = 0;
    double m_q = 0, m_ripple = 0;

    Complex m_sPoles[kMaxPz], m_sZeros[kMaxPz];
    int m_sNumPoles = 0, m_sNumZeros = 0;
    Complex m_zPoles[kMaxPz], m_zZeros[kMaxPz];
    int m_zNumPoles = 0, m_zNumZeros = 0;

    Complex m_dcGain, m_fcGain, m_hfGain;
    Complex m_top[kMaxPz + 1], m_bottom[kMaxPz + 1];
    double m_xCoeffs[kMaxPz + 1];
    double m_yCoeffs[kMaxPz + 1];
    std::string m_messages;
};
