#pragma once
#include <cstdint>

// One delay line of the reverb: a ring of doubles with its feedback gain. Plain
// record owned by value.
class CReverbLine {
public:
    CReverbLine() = default;
    ~CReverbLine() { Free(); }
    CReverbLine(const CReverbLine&) = delete;
    CReverbLine& operator=(const CReverbLine&) = delete;

    // A zeroed ring of length doubles; 0 when it cannot be allocated.
    int Create(double gain, int length);
    void Free();
    void Reset();

    // Feedback comb: returns the value length samples old and stores input + gain x it.
    double Comb(double input) {
        const double out = *m_position;
        *m_position = input + m_gain * out;
        Advance();
        return out;
    }
    // All-pass: stores input + gain x the old value and returns old - gain x that.
    double AllPass(double input) {
        const double old = *m_position;
        const double stored = input + m_gain * old;
        *m_position = stored;
        Advance();
        return old - m_gain * stored;
    }

    double m_gain = 0.0;
    int32_t m_length = 0;
    double* m_ring = nullptr;
    double* m_position = nullptr;
    double* m_end = nullptr;

private:
    void Advance() {
        if (++m_position == m_end) m_position = m_ring;
    }
};
