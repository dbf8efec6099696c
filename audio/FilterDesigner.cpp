/*
 * Turns a filter request into z-plane poles and zeros, then into real recurrence coefficients and
 * three gains. DesignFilter drives it: resonators are placed directly in the z-plane, while other
 * designs go from s-plane prototype through prewarping and band scaling to a z mapping. Both
 * routes end in ExpandPolynomials. The steps pass their work on through the member arrays and
 * counts, often rewriting them in place, so their order matters.
 */
#include "audio/FilterDesigner.h"

#include "audio/FilterDesign.h"

#include <cmath>
#include <cstdio>

namespace {

using Complex = CFilterDesigner::Complex;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// Serves both as the phase limit that ends the resonator search and as the largest imaginary
// residue accepted in a coefficient.
constexpr double kEps = 1e-10;
// Turns hertz into a fraction of the sample rate: 11025 Hz becomes 0.25.
constexpr double kInvRate = 0.000022675736961451248;  // 1 / 44100

// Normalised Bessel prototype poles (-3 dB at 1 rad/s), orders 1..10. One member of
// each conjugate pair is listed; an odd order starts with its real pole. The entries
// of order n start at n*n/4.
const double kBesselPoles[30][2] = {
    {-1.00000000000e+00, 0.00000000000e+00}, {-1.10160133059e+00, 6.36009824757e-01},
    {-1.32267579991e+00, 0.00000000000e+00}, {-1.04740916101e+00, 9.99264436281e-01},
    {-1.37006783055e+00, 4.10249717494e-01}, {-9.95208764350e-01, 1.25710573945e+00},
    {-1.50231627145e+00, 0.00000000000e+00}, {-1.38087732586e+00, 7.17909587627e-01},
    {-9.57676548563e-01, 1.47112432073e+00}, {-1.57149040362e+00, 3.20896374221e-01},
    {-1.38185809760e+00, 9.71471890712e-01}, {-9.30656522947e-01, 1.66186326894e+00},
    {-1.68436817927e+00, 0.00000000000e+00}, {-1.61203876622e+00, 5.89244506931e-01},
    {-1.37890321680e+00, 1.19156677780e+00}, {-9.09867780623e-01, 1.83645135304e+00},
    {-1.75740840040e+00, 2.72867575103e-01}, {-1.63693941813e+00, 8.22795625139e-01},
    {-1.37384121764e+00, 1.38835657588e+00}, {-8.92869718847e-01, 1.99832584364e+00},
    {-1.85660050123e+00, 0.00000000000e+00}, {-1.80717053496e+00, 5.12383730575e-01},
    {-1.65239648458e+00, 1.03138956698e+00}, {-1.36758830979e+00, 1.56773371224e+00},
    {-8.78399276161e-01, 2.14980052431e+00}, {-1.92761969145e+00, 2.41623471082e-01},
    {-1.84219624443e+00, 7.27257597722e-01}, {-1.66181024140e+00, 1.22110021857e+00},
    {-1.36069227838e+00, 1.73350574267e+00}, {-8.65756901707e-01, 2.29260483098e+00},
};

// Plain complex helpers: written out so every machine rounds the same way.
Complex Mul(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.imag() * b.real() + a.real() * b.imag()};
}

Complex Div(Complex a, Complex b) {
    double mag = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / mag,
            (a.imag() * b.real() - a.real() * b.imag()) / mag};
}

// Rounding can leave r minus the real part slightly below zero in Sqrt; clamping gives 0 instead
// of NaN.
double RootOrZero(double x) { return x >= 0.0 ? std::sqrt(x) : 0.0; }

// Principal root: the real part is never negative and the imaginary part takes the sign of the
// input's. For 3-4i, r is 5, the parts are sqrt(4) and sqrt(1), and the result is 2-i.
Complex Sqrt(Complex x) {
    double r = std::hypot(x.real(), x.imag());
    Complex z(RootOrZero(0.5 * (r + x.real())), RootOrZero(0.5 * (r - x.real())));
    if (x.imag() < 0.0) z.imag(-z.imag());
    return z;
}

Complex Expj(double theta) { return {std::cos(theta), std::sin(theta)}; }

Complex Exp(Complex z) {
    double m = std::exp(z.real());
    return {m * std::cos(z.imag()), m * std::sin(z.imag())};
}

// Mirrors a point in the unit circle, keeping its angle: 0.5 becomes 2.
Complex Reflect(Complex z) {
    double r = z.real() * z.real() + z.imag() * z.imag();
    return {z.real() / r, z.imag() / r};
}

// coeffs[i] belongs to z^i and n is the degree, so n + 1 entries are read.
Complex Horner(const Complex* coeffs, int n, Complex z) {
    Complex sum(0.0, 0.0);
    for (int i = n; i >= 0; --i) sum = Mul(sum, z) + coeffs[i];
    return sum;
}

Complex Ratio(const Complex* top, int nz, const Complex* bottom, int np, Complex z) {
    return Div(Horner(top, nz, z), Horner(bottom, np, z));
}

}  // namespace

CFilterDesigner::CFilterDesigner() = default;

void CFilterDesigner::Report(const char* text) {
    std::fputs(text, stderr);
    m_messages += text;
}

int CFilterDesigner::DesignFilter(uint32_t flags, int order, double freq1, double freq2, double ripple,
                                  double q) {
    m_options = flags;
    m_order = order;
    m_rawAlpha1 = freq1 * kInvRate;
    m_rawAlpha2 = freq2 != 0.0 ? freq2 * kInvRate : m_rawAlpha1;
    m_ripple = ripple;
    m_q = q;
    // Resetting the counts is enough to reuse the object: array entries beyond a count are stale
    // and not read.
    m_sNumPoles = m_sNumZeros = m_zNumPoles = m_zNumZeros = 0;
    m_messages.clear();

    // Each resonator routine sets both its poles and its zeros afresh, so if several pass bits are
    // set the last one tested wins.
    if (m_options & CFilterDesign::optResonator) {
        if (m_options & CFilterDesign::optBandPass) ComputeBandPassResonator();
        if (m_options & CFilterDesign::optBandStop) ComputeNotch();
        if (m_options & CFilterDesign::optAllPass) ComputeAllPassResonator();
    } else {
        if (!(m_options & CFilterDesign::optPropIntegral) && !ComputeSPlane()) return 0;
        Prewarp();
        // One pole at s = 0 and one zero at the corner. The zero is already at the warped
        // frequency, so this design skips NormalizeSPlane, and it does not use the order.
        if (m_options & CFilterDesign::optPropIntegral) {
            m_sPoles[0] = 0.0;
            m_sZeros[0] = -kTwoPi * m_warpedAlpha1;
            m_sNumPoles = m_sNumZeros = 1;
        } else {
            NormalizeSPlane();
        }
        if (m_options & CFilterDesign::optMatchedZ)
            ComputeZMatched();
        else
            ComputeZBilinear();
    }
    // Works on z-plane zeros, so it has to follow the mapping and precede the expansion.
    if ((m_options & CFilterDesign::optExtraZero) && !AddExtraZero()) return 0;
    return ExpandPolynomials() ? 1 : 0;
}

void CFilterDesigner::ChoosePole(Complex z) {
    // Only left-half-plane candidates are stable prototype poles; none is skipped.
    if (z.real() < 0.0) m_sPoles[m_sNumPoles++] = z;
}

bool CFilterDesigner::ComputeSPlane() {
    // Band pass and band stop later double the pole count, which is why the order may reach only
    // half of kMaxPz, 256.
    const int n = m_order;
    // Outside the Bessel table or the working storage: refuse without touching memory.
    if (n < 0 || n > kMaxPz / 2 || ((m_options & CFilterDesign::optBessel) && n > 10)) return false;
    if (m_options & CFilterDesign::optBessel) {
        // Integer division finds the first entry: order 5 gives 25 / 4 = 6, the real pole, and
        // entries 7 and 8 then supply the two pairs.
        int p = (n * n) / 4;
        if (n & 1) ChoosePole(Complex(kBesselPoles[p][0], kBesselPoles[p][1])), ++p;
        for (int i = 0; i < n / 2; ++i, ++p) {
            Complex z(kBesselPoles[p][0], kBesselPoles[p][1]);
            ChoosePole(z);
            ChoosePole(std::conj(z));
        }
    }
    if (m_options & (CFilterDesign::optButterworth | CFilterDesign::optChebyshev)) {
        // Spaces 2n points evenly round the unit circle and lets ChoosePole keep the left half.
        // Order 2 tries 45, 135, 225 and 315 degrees and keeps 135 and 225. The half step for even
        // orders keeps the points off the imaginary axis.
        for (int i = 0; i < 2 * n; ++i) {
            double theta = (n & 1) ? (i * kPi) / n : ((i + 0.5) * kPi) / n;
            ChoosePole(Expj(theta));
        }
    }
    if (m_options & CFilterDesign::optChebyshev) {
        char text[160];
        // A ripple of 0 would make eps 0 and 1 / eps infinite.
        if (m_ripple >= 0.0) {
            std::snprintf(text, sizeof text, "mkfilter: Chebyshev ripple is %g dB; must be .lt. 0.0\n", m_ripple);
            Report(text);
            return false;
        }
        // Squeezes the Butterworth circle into an ellipse, so the poles above must exist first. A
        // ripple of -1 dB at order 2 gives eps of about 0.509 and y of about 0.714; real parts
        // then scale by about 0.776 and imaginary parts by about 1.266.
        double rip = std::pow(10.0, -m_ripple / 10.0);
        double eps = std::sqrt(rip - 1.0);
        double y = std::asinh(1.0 / eps) / n;
        // Written as a negated test so that a NaN is refused too.
        if (!(y > 0.0)) {
            std::snprintf(text, sizeof text, "mkfilter: bug: Chebyshev y=%g; must be .gt. 0.0\n", y);
            Report(text);
            return false;
        }
        for (int i = 0; i < m_sNumPoles; ++i) {
            m_sPoles[i] = Complex(m_sPoles[i].real() * std::sinh(y), m_sPoles[i].imag() * std::cosh(y));
        }
    }
    return true;
}

// The bilinear mapping compresses the frequency axis; the tangent cancels this at the band edges,
// so they land where requested. Matched z has no such compression and takes the raw values. For
// 0.25 the warped value is tan(pi/4) / pi, about 0.318.
void CFilterDesigner::Prewarp() {
    if (m_options & (CFilterDesign::optNoPrewarp | CFilterDesign::optMatchedZ)) {
        m_warpedAlpha1 = m_rawAlpha1;
        m_warpedAlpha2 = m_rawAlpha2;
    } else {
        m_warpedAlpha1 = std::tan(kPi * m_rawAlpha1) / kPi;
        m_warpedAlpha2 = std::tan(kPi * m_rawAlpha2) / kPi;
    }
}

void CFilterDesigner::NormalizeSPlane() {
    const double w1 = kTwoPi * m_warpedAlpha1;
    const double w2 = kTwoPi * m_warpedAlpha2;
    const double w0 = std::sqrt(w1 * w2);
    const double bw = w2 - w1;
    const int n = m_sNumPoles;
    // The mask keeps the four pass-type bits. Exactly one must be set: none or a mixture reaches
    // the default case, which leaves the prototype unscaled.
    switch (m_options & 0x1E0) {
    case CFilterDesign::optLowPass:
        for (int i = 0; i < n; ++i) m_sPoles[i] = m_sPoles[i] * w1;
        m_sNumZeros = 0;
        break;
    case CFilterDesign::optHighPass:
        // Substituting w1 / s inverts each pole and brings one zero per pole at s = 0, which
        // blocks DC.
        for (int i = 0; i < n; ++i) m_sPoles[i] = Div(Complex(w1, 0.0), m_sPoles[i]);
        for (int i = 0; i < n; ++i) m_sZeros[i] = 0.0;
        m_sNumZeros = n;
        break;
    case CFilterDesign::optBandPass:
        for (int i = 0; i < n; ++i) {
            // Each prototype pole p splits into the two roots of s^2 - p*bw*s + w0^2: their sum is
            // 2h and their product w0^2. The second root goes to n + i, so no pole still to be
            // read is overwritten.
            Complex h = 0.5 * (m_sPoles[i] * bw);
            Complex w = Div(Complex(w0, 0.0), h);
            Complex t = Sqrt(1.0 - Mul(w, w));
            m_sPoles[i] = Mul(h, 1.0 + t);
            m_sPoles[n + i] = Mul(h, 1.0 - t);
        }
        for (int i = 0; i < n; ++i) m_sZeros[i] = 0.0;
        m_sNumZeros = n;
        m_sNumPoles = 2 * n;
        break;
    case CFilterDesign::optBandStop:
        for (int i = 0; i < n; ++i) {
            // As for band pass, but with the prototype pole inverted, h = bw / (2p).
            Complex h = Div(Complex(0.5 * bw, 0.0), m_sPoles[i]);
            Complex w = Div(Complex(w0, 0.0), h);
            Complex t = Sqrt(1.0 - Mul(w, w));
            m_sPoles[i] = Mul(h, 1.0 + t);
            m_sPoles[n + i] = Mul(h, 1.0 - t);
        }
        for (int i = 0; i < n; ++i) {
            // Zeros on the imaginary axis at plus and minus w0 cancel the centre frequency; both
            // signs are needed to keep the coefficients real.
            m_sZeros[i] = Complex(0.0, w0);
            m_sZeros[n + i] = Complex(0.0, -w0);
        }
        m_sNumPoles = m_sNumZeros = 2 * n;
        break;
    default:
        break;
    }
}

// Maps s to (2 + s) / (2 - s), which takes the left half-plane inside the unit circle and s = 0 to
// z = 1. Zeros the s-plane leaves at infinity belong at z = -1, so the list is padded with -1 up
// to the pole count.
void CFilterDesigner::ComputeZBilinear() {
    m_zNumPoles = m_sNumPoles;
    m_zNumZeros = m_sNumZeros;
    for (int i = 0; i < m_zNumPoles; ++i) m_zPoles[i] = Div(2.0 + m_sPoles[i], 2.0 - m_sPoles[i]);
    for (int i = 0; i < m_zNumZeros; ++i) m_zZeros[i] = Div(2.0 + m_sZeros[i], 2.0 - m_sZeros[i]);
    while (m_zNumZeros < m_zNumPoles) m_zZeros[m_zNumZeros++] = -1.0;
}

void CFilterDesigner::ComputeZMatched() {
    m_zNumPoles = m_sNumPoles;
    m_zNumZeros = m_sNumZeros;
    // Maps by exp(s) and adds no zeros at -1, so a matched low pass has none at all.
    for (int i = 0; i < m_zNumPoles; ++i) m_zPoles[i] = Exp(m_sPoles[i]);
    for (int i = 0; i < m_zNumZeros; ++i) m_zZeros[i] = Exp(m_sZeros[i]);
}

void CFilterDesigner::ComputeBandPassResonator() {
    m_zNumPoles = m_zNumZeros = 2;
    // Zeros at z = 1 and z = -1 silence DC and half the sample rate.
    m_zZeros[0] = 1.0;
    m_zZeros[1] = -1.0;
    const double theta = kTwoPi * m_rawAlpha1;
    const Complex peak = Expj(theta);
    // The pole radius depends on Q and nears 1 as Q grows: at 11025 Hz with Q = 10 it is
    // exp(-pi/40), about 0.924.
    const double r = std::exp(-theta / (2.0 * m_q));
    double thm = theta, lower = 0.0, upper = kPi;
    bool converged = false;
    // Bisect the pole angle until the response's phase at the peak is zero.
    for (int i = 0; i < 50 && !converged; ++i) {
        m_zPoles[0] = r * Expj(thm);
        m_zPoles[1] = std::conj(m_zPoles[0]);
        Complex top[3], bottom[3];
        Expand(m_zZeros, 2, top);
        Expand(m_zPoles, 2, bottom);
        Complex g = Ratio(top, 2, bottom, 2, peak);
        // This is the tangent of the phase, enough to find its sign and its zero. A positive value
        // means that the pole angle is too large, so the upper bound comes down.
        double phi = g.imag() / g.real();
        if (phi > 0.0)
            upper = thm;
        else
            lower = thm;
        // The poles keep the angle just tested, although thm still moves once more. If the passes
        // run out, the last poles tried stay and the design goes on with a warning.
        if (std::fabs(phi) < kEps) converged = true;
        thm = 0.5 * (lower + upper);
    }
    if (!converged) Report("mkfilter: warning: failed to converge\n");
}

void CFilterDesigner::ComputeNotch() {
    ComputeBandPassResonator();
    const double theta = kTwoPi * m_rawAlpha1;
    // Keeps the resonator's poles and moves the zeros onto the unit circle at the centre
    // frequency, where the response becomes zero.
    m_zZeros[0] = Expj(theta);
    m_zZeros[1] = std::conj(m_zZeros[0]);
}

void CFilterDesigner::ComputeAllPassResonator() {
    ComputeBandPassResonator();
    // A zero at each pole's mirror image makes the gain magnitude the same at every frequency.
    m_zZeros[0] = Reflect(m_zPoles[0]);
    m_zZeros[1] = Reflect(m_zPoles[1]);
}

bool CFilterDesigner::AddExtraZero() {
    if (m_zNumZeros + 2 > kMaxPz) {
        Report("mkfilter: too many zeros; can't do -Z\n");
        return false;
    }
    const double theta = 0.0;  // the extra pair always sits at z = 1
    // Both zeros equal 1. Poles at the origin then fill up the shorter pole list, so the
    // recurrence needs no future input.
    m_zZeros[m_zNumZeros++] = Expj(theta);
    m_zZeros[m_zNumZeros++] = Expj(-theta);
    while (m_zNumPoles < m_zNumZeros) m_zPoles[m_zNumPoles++] = 0.0;
    return true;
}

bool CFilterDesigner::Expand(const Complex* pz, int count, Complex* coeffs) {
    coeffs[0] = 1.0;
    for (int i = 0; i < count; ++i) coeffs[i + 1] = 0.0;
    // Multiply in one factor (z - w) at a time.
    for (int k = 0; k < count; ++k) {
        Complex nw = -pz[k];
        // Goes from the top down because coeffs[i - 1] must still hold its value from before this
        // factor. Roots 1 and -1 take {1,0,0} to {-1,1,0} and then to {-1,0,1}, which is z^2 - 1.
        for (int i = count; i >= 1; --i) coeffs[i] = Mul(nw, coeffs[i]) + coeffs[i - 1];
        coeffs[0] = Mul(nw, coeffs[0]);
    }
    for (int i = 0; i <= count; ++i) {
        if (std::fabs(coeffs[i].imag()) > kEps) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "mkfilter: coeff of z^%d is not real; poles/zeros are not complex conjugates\n", i);
            Report(text);
            return false;
        }
    }
    return true;
}

bool CFilterDesigner::ExpandPolynomials() {
    if (!Expand(m_zZeros, m_zNumZeros, m_top)) return false;
    if (!Expand(m_zPoles, m_zNumPoles, m_bottom)) return false;
    // Gains are taken on the unit circle: z = 1 is DC and z = -1 is half the sample rate.
    m_dcGain = Ratio(m_top, m_zNumZeros, m_bottom, m_zNumPoles, Complex(1.0, 0.0));
    // The centre is the arithmetic mean of the unwarped edges: 1000 and 3000 Hz give 2000 Hz.
    const double theta = kTwoPi * 0.5 * (m_rawAlpha1 + m_rawAlpha2);
    m_fcGain = Ratio(m_top, m_zNumZeros, m_bottom, m_zNumPoles, Expj(theta));
    m_hfGain = Ratio(m_top, m_zNumZeros, m_bottom, m_zNumPoles, Complex(-1.0, 0.0));
    const double lead = m_bottom[m_zNumPoles].real();
    for (int i = 0; i <= m_zNumZeros; ++i) m_xCoeffs[i] = m_top[i].real() / lead;
    // Negated so that past outputs are added in the recurrence. The last entry, -1, stands for the
    // current output, so only the first PoleCount entries are feedback terms.
    for (int i = 0; i <= m_zNumPoles; ++i) m_yCoeffs[i] = -(m_bottom[i].real() / lead);
    return true;
}
