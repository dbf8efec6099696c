#pragma once
// Tempo from taps of the space bar: the mean of the tempos of up to sixty
// intervals of 151 to 1699 ms; a longer pause or a double tap restarts the list
// with the current tempo. Pure; any thread.
#include <cstdint>
#include <deque>

class CTapTempo {
public:
    static constexpr int kMaxTaps = 60;

    // A tap at the time (ms); true when it counted (the tempo changed).
    bool Tap(std::uint32_t now);
    // A tap that came the interval (ms) after the last one (a beat heard elsewhere).
    bool TapAfter(std::uint32_t interval) { return Tap(m_lastTap + interval); }
    // The tempo shown, and the list restarted with it.
    void SetBpm(double bpm);
    // Forgets the interval, the list and the time of the last tap.
    void Reset();

    double GetBpm() const { return m_bpm; }
    std::uint32_t GetLastInterval() const { return m_lastInterval; }
    int GetCount() const { return static_cast<int>(m_taps.size()); }

private:
    std::deque<double> m_taps;
    double m_bpm = 0;
    std::uint32_t m_lastTap = 0;
    std::uint32_t m_lastInterval = 0;
};
