#pragma once
// One system-mixer control as a card keeps it, with the conversions between its
// raw values (0..maximum) and the percent scales of the volume panel.
#include <cstdint>

class CMixerControl {
public:
    CMixerControl() { Clear(); }
    void Clear();

    // -100 at 0, 0 at the maximum.
    int ToLevelPercent(int32_t value) const;
    // -100..0 back to a raw value.
    uint32_t FromLevelPercent(int percent) const;
    // -100..100 with 0 at the middle.
    int ToCenteredPercent(int32_t value) const;
    uint32_t FromCenteredPercent(int percent) const;

    uint32_t m_flags;
    int32_t m_id;
    int32_t m_minimum;
    int32_t m_maximum;
    uint32_t m_steps;
    int32_t m_valid; // 1 when the control was found
};
