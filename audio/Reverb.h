#pragma once
#include "audio/Effects.h"
#include "audio/ReverbLine.h"

// Reverberation: per channel four feedback combs in parallel, then an all-pass,
// a one-pole damping low pass and a second all-pass, mixed with the direct sound.
// Line lengths are fixed numbers scaled to the sample rate and moved to primes;
// each comb's echo falls by 60 dB over the decay time.
class CReverb : public CEffects {
    SERIAL_DECLARE(CReverb)
public:
    static constexpr int kCombs = 4;

    CReverb();
    ~CReverb() override;
    CReverb(const CReverb&) = delete;
    CReverb& operator=(const CReverb&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    int ProcessLeft(int sample) override;
    int ProcessRight(int sample) override;
    void ApplyParams() override;

    // Side 0 left, 1 right.
    const CReverbLine& GetComb(int side, int k) const { return m_combs[side * kCombs + k]; }
    const CReverbLine& GetAllPass(int side, int second) const { return m_allPasses[side * 2 + second]; }

private:
    int Step(int x, CReverbLine* combs, CReverbLine* allPasses, double& damping);
    void ReleaseLines();

    CParam m_p[3];
    double m_decay = 0.0;  // milliseconds
    double m_leftDamping = 0.0;
    double m_rightDamping = 0.0;
    CReverbLine m_allPasses[4];  // left first, left second, right first, right second
    CReverbLine m_combs[8];      // left 0..3, right 0..3
};

// 1 for 2 and for odd n without an odd divisor j, 3 <= j < floor(sqrt(n)) + 1
// (so also for 1); 0 for other even n.
int IsPrime(int n);
// floor(base x scale) made odd, then moved up to the next such prime.
int NextPrimeLength(int base, double scale);
