#pragma once
#include "platform/afx/SerialObject.h"

#include <cstdint>

class CMedia;
class CSoundCard;

// A linear volume ramp: a media's fade-in or fade-out, an action's fade, or the
// master fade of an output. Only direction, length, shape and enabled are stored;
// the rest is running state set up by Setup.
class CFade : public SerialObject {
    SERIAL_DECLARE(CFade)

public:
    explicit CFade(int direction = 0, int length = 0, int shape = 0, int enabled = 0);

    void Serialize(Archive& ar) override;
    // Shape, length, direction, enabled, each a 32-bit integer.
    void Store(Archive& ar) const;
    // Reads all four before changing any.
    void Load(Archive& ar);

    void Setup(int period, int divider, int from, int to, int startTime);
    void SetupVolumeFade(int period, int divider, int startTime);
    void Advance(int elapsedMs);
    // The next step ends the ramp at its end level, whatever time it is.
    void Finish() { m_finish = 1; }
    int IsFinishing() const { return m_finish; }
    int StepVolume(CMedia* media, int now);

    // One tick of an output's master fade on the card's output volume.
    int StepTarget(CSoundCard* card);
    // The same tick without a card: *levelSet tells whether *level is due.
    int StepTargetLevel(int* level, bool* levelSet);

    void CopyFrom(const CFade& from);

    int GetDirection() const { return m_direction; }
    void SetDirection(int direction) { m_direction = direction; }
    int GetLength() const { return m_length; }
    void SetLength(int ms) { m_length = ms; }
    int GetShape() const { return m_shape; }
    void SetShape(int shape) { m_shape = shape; }
    int IsEnabled() const { return m_enabled; }
    void SetEnabled(int on) { m_enabled = on; }

    int GetStep() const { return m_step; }
    int GetPeriod() const { return m_period; }
    int GetFrom() const { return m_from; }
    int GetTo() const { return m_to; }
    int GetCurrent() const { return m_current; }
    int GetTickCount() const { return m_tickCount; }
    int GetDivider() const { return m_divider; }
    int GetSteps() const { return m_steps; }
    int IsFirst() const { return m_first; }
    int GetStartTime() const { return m_startTime; }
    int GetRange() const { return m_range; }

    // The persistent fields are equal.
    bool SameSettings(const CFade& other) const
    {
        return m_direction == other.m_direction && m_length == other.m_length && m_shape == other.m_shape &&
               m_enabled == other.m_enabled;
    }

private:
    int m_direction = 0;
    int m_length = 0;
    int m_shape = 0;
    int m_enabled = 0;
    int m_step = 0;
    int m_period = 0;
    int m_from = 0;
    int m_to = 0;
    int m_current = 0;
    int m_tickCount = 0;
    int m_divider = 1;
    int m_steps = 0;
    int m_first = 0;
    int m_startTime = 0;
    int m_range = 0;
    int m_finish = 0;
};
