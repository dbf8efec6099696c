/*
 * Averages tempos, not intervals, and the restarted list's first entry is the tempo so far: at
 * 120, a tap after 600 ms (100) gives 110.
 */
#include "desk/controls/TapTempo.h"

#include <numeric>

bool CTapTempo::Tap(std::uint32_t now)
{
    // Unsigned subtraction stays right when the millisecond counter wraps.
    const std::uint32_t interval = now - m_lastTap;
    m_lastInterval = interval;
    m_lastTap = now;
    if (interval >= 151 && interval <= 1699) {
        if (static_cast<int>(m_taps.size()) >= kMaxTaps)
            m_taps.pop_front();
        m_taps.push_back(60000.0 / interval);
        m_bpm = std::accumulate(m_taps.begin(), m_taps.end(), 0.0) / static_cast<double>(m_taps.size());
        return true;
    }
    m_taps.assign(1, m_bpm);
    return false;
}

void CTapTempo::SetBpm(double bpm)
{
    m_bpm = bpm;
    m_taps.assign(1, bpm);
}

void CTapTempo::Reset()
{
    m_lastInterval = 0;
    m_lastTap = 0;
    m_taps.clear();
}
