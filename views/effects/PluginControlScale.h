#pragma once
// How one plug-in control maps onto a slider: positions 0..Steps(), even steps
// for whole-number controls, a logarithmic scale where the plug-in asks for one.
// No widget: the dialog and the tests share it. Any thread.
#include "platform/media/LadspaPlugin.h"

#include <string>

class PluginControlScale {
public:
    static constexpr int kFineSteps = 1000;

    PluginControlScale(const LadspaControlPort& port, double sampleRate);

    int Steps() const { return m_steps; }
    int ToPosition(float value) const;
    float ToValue(int position) const;
    // The value as the value label shows it.
    std::string Format(float value) const;

private:
    float m_lower, m_upper;
    bool m_integer, m_log;
    float m_logLower;  // where a logarithmic scale starts when the range reaches down to 0
    int m_steps;
};
