/*
 * Converts between a control's value and a slider position, in both directions. The constructor
 * settles the bounds, the step count and whether the scale is linear or logarithmic, and the other
 * methods only read these. ToPosition and ToValue are inverses up to rounding.
 */
#include "views/effects/PluginControlScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

PluginControlScale::PluginControlScale(const LadspaControlPort& port, double sampleRate)
    : m_lower(port.Lower(sampleRate)), m_upper(port.Upper(sampleRate)), m_integer(port.Integer() || port.Toggled()),
      m_log(port.Logarithmic() && !port.Integer() && port.Upper(sampleRate) > 0.0f && port.Lower(sampleRate) >= 0.0f),
      m_logLower(0.0f), m_steps(kFineSteps) {
    // A logarithm cannot start at 0, so a range of 0..20000 starts its curve at 20.
    if (m_log) m_logLower = m_lower > 0.0f ? m_lower : m_upper / 1000.0f;
    if (m_integer) {
        const double span = std::floor(static_cast<double>(m_upper) - m_lower);
        // At least one step, because ToValue divides by the count. A range of 0..4 gets 4 steps.
        m_steps = static_cast<int>(std::clamp(span, 1.0, static_cast<double>(kFineSteps)));
        if (span > kFineSteps) m_integer = false;  // too many whole numbers for one step each
    }
}

int PluginControlScale::ToPosition(float value) const {
    // An empty range would divide by zero below.
    if (!(m_upper > m_lower)) return 0;
    value = std::clamp(value, m_lower, m_upper);
    double t;
    if (m_log) {
        if (value <= m_logLower) return 0;
        t = std::log(value / m_logLower) / std::log(m_upper / m_logLower);
    } else {
        t = (static_cast<double>(value) - m_lower) / (static_cast<double>(m_upper) - m_lower);
    }
    return static_cast<int>(std::lround(t * m_steps));
}

float PluginControlScale::ToValue(int position) const {
    position = std::clamp(position, 0, m_steps);
    const double t = static_cast<double>(position) / m_steps;
    double v;
    // Position 0 gives the true lower bound, even 0. For 20..20000, position 500 of 1000 gives
    // about 632.
    if (m_log) v = position == 0 ? m_lower : m_logLower * std::pow(static_cast<double>(m_upper) / m_logLower, t);
    else v = m_lower + t * (static_cast<double>(m_upper) - m_lower);
    if (m_integer) v = std::round(v);
    return std::clamp(static_cast<float>(v), m_lower, m_upper);
}

std::string PluginControlScale::Format(float value) const {
    char text[32];
    if (m_integer) std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(value)));
    else std::snprintf(text, sizeof text, "%.3g", static_cast<double>(value));
    return text;
}
