/*
 * Moves a volume between two levels in small timed steps. Setup must come before any stepping: it
 * derives the step count, step size and start level from the stored length and direction. After
 * that StepVolume works out a media's level from the clock, while StepTarget and StepTargetLevel
 * add a fixed step on each counted tick. Both ways share the tick counter and current level, and
 * return 1 to be called again or 0 when the ramp is over.
 */
#include "app/Fade.h"

#include "app/Media.h"
#include "audio/SoundCard.h"
#include "platform/afx/Archive.h"

#include <cstdint>
#include <limits>

namespace {

// Clamps to the int range, so 64-bit sums of levels, ticks and times stop at the limit instead of
// wrapping.
int Saturate(int64_t v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

} // namespace

SERIAL_IMPLEMENT(CFade, SerialObject, 1)

CFade::CFade(int direction, int length, int shape, int enabled)
    : m_direction(direction), m_length(length), m_shape(shape), m_enabled(enabled)
{
}

void CFade::Serialize(Archive& ar)
{
    if (ar.IsLoading())
        Load(ar);
    else
        Store(ar);
}

void CFade::Store(Archive& ar) const
{
    ar << static_cast<int32_t>(m_shape) << static_cast<int32_t>(m_length) << static_cast<int32_t>(m_direction)
       << static_cast<int32_t>(m_enabled);
}

void CFade::Load(Archive& ar)
{
    int32_t shape = 0, length = 0, direction = 0, enabled = 0;
    ar >> shape >> length >> direction >> enabled;
    m_shape = shape;
    m_length = length;
    m_direction = direction;
    m_enabled = enabled;
}

void CFade::Setup(int period, int divider, int from, int to, int startTime)
{
    m_period = period;
    // Both ways of stepping take the tick count modulo the divider, so it must not be zero.
    m_divider = divider == 0 ? 1 : divider;
    m_from = from;
    m_to = to;
    m_startTime = startTime;
    m_tickCount = 0;
    m_range = Saturate(static_cast<int64_t>(to) - from);
    // A fade shorter than one tick (or no tick period at all) completes in one step
    // instead of dividing by zero.
    m_steps = period > 0 ? m_length / period : 0;
    if (m_steps < 1)
        m_steps = 1;
    // With length 500 and period 50 there are 10 steps, so the range 450 from -450 to 0 gives a
    // step of 45.
    m_step = m_range / m_steps;
    m_current = m_direction == 0 ? from : to;
    m_first = 1;
    m_finish = 0;
}

void CFade::SetupVolumeFade(int period, int divider, int startTime)
{
    Setup(period, divider, -450, 0, startTime);
}

void CFade::Advance(int elapsedMs)
{
    if (m_period > 0) {
        const int64_t ticks = static_cast<int64_t>(m_tickCount) + elapsedMs / m_period;
        m_tickCount = ticks < 0 ? 0 : Saturate(ticks);
    } else if (m_tickCount < 0) {
        m_tickCount = 0;
    }
    // With the first-step mark gone, StepVolume carries on only if the media's volume already
    // equals m_current.
    m_first = 0;
    // After 200 ms at period 50 and step 45, four ticks move the level by 180: from -450 up to
    // -270, or from 0 down to -180.
    const int64_t moved = static_cast<int64_t>(m_step) * m_tickCount;
    m_current = m_direction == 0 ? Saturate(m_from + moved) : Saturate(m_to - moved);
    // Moving the start back makes StepVolume count the skipped time as elapsed.
    m_startTime = Saturate(static_cast<int64_t>(m_startTime) - elapsedMs);
}

int CFade::StepVolume(CMedia* media, int now)
{
    if (!media)
        return 0;
    const int64_t elapsed = static_cast<int64_t>(now) - m_startTime;
    // The old count is tested, so with divider 3 calls 1, 4 and 7 after Setup do the work; a
    // finish does not wait for its turn.
    const int before = m_tickCount++;
    if (before % m_divider != 0 && !m_finish)
        return 1;

    // Lengths of zero or less must end here, since the ramp below divides by the length.
    if (m_finish || elapsed >= m_length || m_length <= 0) {
        m_current = m_direction == 0 ? m_to : m_from;
        media->SetVolume(m_current);
        return 0;
    }

    if (m_first) {
        if (m_direction == 0) {
            m_current = m_from;
            media->SetVolume(m_from);
        } else {
            // A fade-out starts at the media's own volume: at -100 with m_from -450, the range
            // becomes 350.
            m_current = media->GetVolume();
            m_to = m_current;
            m_range = Saturate(static_cast<int64_t>(m_current) - m_from);
        }
        m_first = 0;
        return 1;
    }

    // Somebody else moved the volume: leave it to them.
    if (media->GetVolume() != m_current)
        return 0;

    // Taken from the elapsed time, so late calls do not stretch the fade: range 450, length 1000
    // and elapsed 500 give 225.
    const int64_t delta = static_cast<int64_t>(m_range) * elapsed / m_length;
    if (m_direction == 0) {
        if (m_current >= m_to)
            return 0;
        int64_t v = m_from + delta;
        if (v < m_from)
            v = m_from;
        if (v > m_to)
            v = m_to;
        m_current = static_cast<int>(v);
        media->SetVolume(m_current);
        return m_current < m_to ? 1 : 0;
    }
    if (m_current <= m_from)
        return 0;
    int64_t v = m_to - delta;
    if (v < m_from)
        v = m_from;
    m_current = Saturate(v);
    media->SetVolume(m_current);
    return m_current > m_from ? 1 : 0;
}

int CFade::StepTarget(CSoundCard* card)
{
    int level = 0;
    bool levelSet = false;
    const int result = StepTargetLevel(&level, &levelSet);
    if (levelSet && card)
        card->SetOutputVolume(level);
    return result;
}

int CFade::StepTargetLevel(int* level, bool* levelSet)
{
    *levelSet = false;
    ++m_tickCount;
    if (m_finish)
        return 0;
    // The count is raised before the test here, so divider 3 works on calls 3, 6 and 9.
    if (m_tickCount % m_divider != 0)
        return 1;
    if (m_tickCount / m_divider > m_steps)
        return 0;
    if (m_first) {
        m_current = m_direction == 0 ? m_from : m_to;
        m_first = 0;
    }
    if (m_direction == 0) {
        if (m_current >= m_to)
            return 0;
        int64_t v = static_cast<int64_t>(m_current < m_from ? m_from : m_current) + m_step;
        if (v > m_to)
            v = m_to;
        m_current = static_cast<int>(v);
        *level = m_current;
        *levelSet = true;
        return m_current < m_to ? 1 : 0;
    }
    if (m_current <= m_from)
        return 0;
    int64_t v = static_cast<int64_t>(m_current) - m_step;
    if (v < m_from)
        v = m_from;
    m_current = static_cast<int>(v);
    *level = m_current;
    *levelSet = true;
    return m_current > m_from ? 1 : 0;
}

void CFade::CopyFrom(const CFade& from)
{
    m_direction = from.m_direction;
    m_length = from.m_length;
    m_shape = from.m_shape;
    m_enabled = from.m_enabled;
    m_step = from.m_step;
    m_period = from.m_period;
    m_from = from.m_from;
    m_to = from.m_to;
    m_current = from.m_current;
    m_tickCount = from.m_tickCount;
    m_divider = from.m_divider;
    m_steps = from.m_steps;
    m_first = from.m_first;
    m_finish = from.m_finish;
}
