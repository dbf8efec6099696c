#pragma once
#include "audio/Effects.h"
#include "audio/Lfo.h"

#include <cstdint>

// Six-stage all-pass phaser with feedback, one chain and one oscillator per
// channel. The stage memories are kept across Init; only a new effect starts
// from silence.
class CPhasing : public CEffects {
    SERIAL_DECLARE(CPhasing)
public:
    static constexpr int kStages = 6;

    CPhasing();
    ~CPhasing() override;
    CPhasing(const CPhasing&) = delete;
    CPhasing& operator=(const CPhasing&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    int ProcessLeft(int sample) override { return Step(m_left, sample); }
    int ProcessRight(int sample) override { return Step(m_right, sample); }
    void ApplyParams() override;

    // One channel's chain.
    struct Channel {
        double coefficient[kStages] = {};
        double state[kStages] = {};
        double lowest = 0.0;   // base / (rate / 2)
        double highest = 0.0;  // top / (rate / 2)
        double lastOutput = 0.0;
        double sampleRate = 0.0;
        uint32_t sampleCounter = 0;
        double range = 0.0;
        CLfo lfo;
    };
    const Channel& GetChannel(int side) const { return side == 0 ? m_left : m_right; }

private:
    int Step(Channel& ch, int x);

    CParam m_p[7];
    int32_t m_base = 0;  // hertz
    int32_t m_top = 0;   // base + sweep, hertz
    double m_feedback = 0.0;
    double m_speed = 0.0;
    int32_t m_lfoShape = 0;
    Channel m_left;
    Channel m_right;
};
