#pragma once
#include "platform/afx/SerialObject.h"

#include <cstdint>

// A time expressed in beats at a tempo: whole beats and the part of the next
// beat. Actions keep their start and length this way for the sequencer.
class CMesure : public SerialObject {
    SERIAL_DECLARE(CMesure)

public:
    CMesure() { Init(); }

    void Init();
    // Nothing when the tempo gives no beat period of at least 1 ms (0, negative,
    // not a number, or above 60000 BPM).
    void SetFromTime(uint32_t timeMs, float tempo);
    void CopyFrom(const CMesure& other);

    // Beat number (4 bytes), fraction (4-byte float), kind (1 byte).
    void Serialize(Archive& ar) override;

    uint32_t GetBeat() const { return m_beat; }
    float GetFraction() const { return m_fraction; }
    uint8_t GetKind() const { return m_kind; }
    void SetBeat(uint32_t beat) { m_beat = beat; }
    void SetFraction(float fraction) { m_fraction = fraction; }
    void SetKind(uint8_t kind) { m_kind = kind; }

private:
    uint32_t m_beat = 0;
    float m_fraction = 0.0f;
    uint8_t m_kind = 5;
};
