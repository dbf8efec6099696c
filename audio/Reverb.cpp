/*
 * Builds the reverb's delay lines for the stream's sample rate and runs samples through them. Init
 * turns base lengths into prime lengths and the decay time into comb gains; afterwards ProcessLeft
 * and ProcessRight hand Step their own side's lines and damping memory, so the channels never mix.
 */
#include "audio/Reverb.h"

#include <cmath>

SERIAL_IMPLEMENT(CReverb, CEffects, 1)

namespace {
// Base lengths in samples at 25641 per second.
constexpr int kCombBase[2][CReverb::kCombs] = {{1433, 1601, 1867, 2053}, {1469, 1685, 2251, 2399}};
constexpr int kAllPassBase[2] = {347, 53};
constexpr double kAllPassGain = 0.70710678;
}  // namespace

// The + 1 in the limit lets the loop reach the root itself: for 9 it is 4, so 3 is tried and 9 is
// rejected.
int IsPrime(int n) {
    if (n < 0) return 0;
    if (n == 2) return 1;
    if (n % 2 == 0) return 0;
    const int limit = static_cast<int>(std::floor(std::sqrt(static_cast<double>(n)))) + 1;
    for (int j = 3; j < limit; j += 2)
        if (n % j == 0) return 0;
    return 1;
}

// At 44100 per second, base 53 scales to 91.15 and becomes 91, which is 7 x 13; 93 and 95 fail
// too, so the result is 97.
int NextPrimeLength(int base, double scale) {
    int n = static_cast<int>(std::floor(base * scale));
    if (n % 2 == 0) ++n;
    while (!IsPrime(n)) n += 2;
    return n;
}

CReverb::CReverb() {
    m_typeId = typeReverb;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "40");
    // Index 1 is not defined here but is counted, so the decay stays at index 2, where ApplyParams
    // reads it.
    m_p[2].Define(CParam::kindSlider, 50, 2500, "Decay (ms)", "700");
    m_params = m_p;
    m_paramCount = 3;
}

CReverb::~CReverb() = default;

void CReverb::ApplyParams() {
    SetMix(ParamLeadingDigits(m_p[0].m_value));
    // Without an owner the decay keeps its previous value.
    if (!m_owner) return;
    m_decay = ParamLeadingDigits(m_p[2].m_value);
}

void CReverb::ReleaseLines() {
    for (CReverbLine& l : m_combs) l.Free();
    for (CReverbLine& l : m_allPasses) l.Free();
}

int CReverb::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (!BeginInit(bitsPerSample, channels)) return 0;
    const double rate = FrameRate(bytesPerSecond, channels);
    // Beyond any real card: the lines would take gigabytes.
    if (rate > 1e6) return 0;
    const double scale = rate * 3.9000039000039e-05;  // rate / 25641
    const double t = m_decay * 0.001 * rate;          // the decay in samples
    ReleaseLines();
    for (int k = 0; k < kCombs; ++k) {
        for (int side = 0; side < 2; ++side) {
            const int n = NextPrimeLength(kCombBase[side][k], scale);
            // No decay: the combs only delay their input once.
            const double gain = t > 0.0 ? std::pow(10.0, -3.0 * n / t) : 0.0;
            if (!m_combs[side * kCombs + k].Create(gain, n)) return 0;
        }
    }
    for (int second = 0; second < 2; ++second) {
        const int n = NextPrimeLength(kAllPassBase[second], scale);
        for (int side = 0; side < 2; ++side)
            if (!m_allPasses[side * 2 + second].Create(kAllPassGain, n)) return 0;
    }
    m_leftDamping = m_rightDamping = 0.0;
    // Set only once all twelve lines exist, because Comb and AllPass use their rings without a
    // null check.
    m_initialised = 1;
    return 1;
}

int CReverb::Step(int x, CReverbLine* combs, CReverbLine* allPasses, double& damping) {
    const double o0 = combs[0].Comb(x);
    const double o1 = combs[1].Comb(x);
    const double o2 = combs[2].Comb(x);
    const double o3 = combs[3].Comb(x);
    const double s = ((o3 + o2) + o1) + o0;
    const double y1 = allPasses[0].AllPass(s);
    // For a steady 100 the low pass climbs 30, 51, 65.7 and on towards 100. The reference carries
    // its state to the channel's next sample.
    damping = 0.3 * y1 + 0.7 * damping;
    const double y2 = allPasses[1].AllPass(damping);
    return ClampSample(y2 * m_wet.load(std::memory_order_relaxed) + x * m_dry.load(std::memory_order_relaxed));
}

int CReverb::ProcessLeft(int sample) {
    if (!IsActive()) return sample;
    return Step(sample, &m_combs[0], &m_allPasses[0], m_leftDamping);
}

int CReverb::ProcessRight(int sample) {
    if (!IsActive()) return sample;
    return Step(sample, &m_combs[kCombs], &m_allPasses[2], m_rightDamping);
}
