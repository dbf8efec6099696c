#include "audio/MixerControl.h"

#include <algorithm>

// The scales divide by the maximum and by half of it; a card never marks a scaled
// control valid with a maximum below 2 (see CSoundCard), so these never divide by 0.

void CMixerControl::Clear()
{
    m_flags = 0;
    m_id = 0;
    m_minimum = 0;
    m_maximum = 0;
    m_steps = 0;
    m_valid = 0;
}

int CMixerControl::ToLevelPercent(int32_t value) const
{
    const int64_t m = m_maximum;
    return static_cast<int>((int64_t{value} - m) * 100 / m);
}

uint32_t CMixerControl::FromLevelPercent(int percent) const
{
    // Out-of-range percents would wrap the unsigned result into a huge level.
    percent = std::clamp(percent, -100, 0);
    return static_cast<uint32_t>(int64_t{m_maximum} * (percent + 100) / 100);
}

int CMixerControl::ToCenteredPercent(int32_t value) const
{
    const int64_t half = m_maximum / 2;
    return static_cast<int>((int64_t{value} - half) * 100 / half);
}

uint32_t CMixerControl::FromCenteredPercent(int percent) const
{
    percent = std::clamp(percent, -100, 100);
    return static_cast<uint32_t>(int64_t{m_maximum} * (percent + 100) / 200);
}
