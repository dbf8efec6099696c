/*
 * Turns mouse moves and timer ticks into play rates, volumes and stops. Begin() sets the anchor
 * and resets the state, Move() computes a step, and the two tick methods measure rest from
 * m_stepTime, which the last taken step or due stop has set. Time differences are unsigned, so
 * they stay right when the millisecond counter wraps.
 */
#include "views/wave/ScratchControl.h"

#include <algorithm>
#include <cstdlib>

void CScratchControl::Begin(int x, int y, std::uint32_t now, int savedVolume)
{
    m_anchorX = x;
    m_lastX = x;
    m_lastY = y;
    // With rate 0 and direction 1, a first move to the right builds up from 0, while one to the
    // left counts as a turn.
    m_rate = 0;
    m_lastDirection = 1;
    m_savedVolume = savedVolume;
    m_stepTime = now;
}

CScratchControl::Step CScratchControl::Move(int x, int y, std::uint32_t now, const CScratchSettings& settings,
                                            int sampleRate, int width, int height, int frequency)
{
    Step step;
    const int dx = x - m_lastX;
    const int dy = y - m_lastY;
    // A refused move leaves m_lastX and m_lastY alone, so slow movement adds up until it passes 3
    // pixels.
    if ((std::abs(dx) <= 3 && std::abs(dy) <= 3) || width <= 0)
        return step;
    if (now - m_stepTime < std::uint32_t(settings.MinStepMs()))
        return step;
    step.taken = true;
    m_stepTime = now;
    step.returnToAnchor = m_lastX < m_anchorX && x >= m_anchorX;
    m_lastX = x;
    m_lastY = y;

    const double factor = settings.moveMode == 0 ? 1.0 : settings.moveMode == 1 ? 1.5 : 2.0;
    std::int64_t d = static_cast<std::int64_t>(std::abs(dx) * factor);
    d = std::int64_t(sampleRate) * d / width;
    if (frequency < sampleRate / 2)
        d *= 2;
    const int direction = dx < 0 ? -1 : 1;
    // At 44100 Hz and width 800, 20 pixels with factor 1.5 give d = 44100 * 30 / 800 = 1653 to
    // add; a turn drops to 11025 instead.
    std::int64_t rate = direction == m_lastDirection ? m_rate + d : sampleRate / 4;
    rate = std::clamp<std::int64_t>(rate, kMinRate, kMaxRate);
    m_rate = static_cast<int>(rate);
    if (m_rate != frequency) {
        step.setRate = true;
        step.rate = m_rate;
    }
    if (settings.volumeMode == 0 || settings.volumeMode == 1) {
        const int scale = settings.volumeMode == 0 ? -300 : -100;
        const int half = std::max(height / 2, 1);
        step.setVolume = true;
        // Loudest at mid-height: with height 200, y 150 and scale -300 the offset is 50 * -300 /
        // 100 = -150.
        step.volume = std::abs(y - height / 2) * scale / half + m_savedVolume;
    }
    step.direction = direction;
    m_lastDirection = direction;
    return step;
}

int CScratchControl::DownTick(std::uint32_t now, const CScratchSettings& settings, int sampleRate)
{
    const int period = settings.DownPeriodMs();
    // Decay ends at a quarter of the sample rate. m_stepTime is not renewed here, so once the
    // period has passed each further tick lowers the rate: 44100, 35280, 28224 in mode 0.
    if (period <= 0 || m_rate <= sampleRate / 4 || now - m_stepTime < std::uint32_t(period))
        return 0;
    const std::int64_t rate = settings.downMode == 0 ? std::int64_t(m_rate) * 4 / 5 : std::int64_t(m_rate) * 5 / 6;
    m_rate = static_cast<int>(rate);
    return m_rate;
}

bool CScratchControl::StopTick(std::uint32_t now, const CScratchSettings& settings)
{
    if (now - m_stepTime < std::uint32_t(settings.StopPeriodMs()))
        return false;
    m_stepTime = now;
    return true;
}
