/*
 * Runs 16-bit samples through one fixed filter design picked by mode and channel count. Both
 * sections receive the same design but keep separate histories, one for each channel. Blocks of a
 * stream must pass through Run in order, with Reset before unrelated audio.
 */
#include "audio/CueFilter.h"

#include "audio/FilterDesign.h"

#include <cmath>

namespace {

// Butterworth designs by the bilinear transform at 44100 Hz.
CFilterDesign MakeDesign(uint32_t flags, double gain, double c0, double c1, double c2 = 0.0, double c3 = 0.0) {
    CFilterDesign d;
    d.m_flags = flags;
    d.m_gain = gain;
    d.m_y[0] = c0;
    d.m_y[1] = c1;
    d.m_y[2] = c2;
    d.m_y[3] = c3;
    return d;
}

CFilterDesign g_LowPass50 = MakeDesign(CFilterDesign::optLowPass, 79217.55161, -0.9899760139, 1.9899255201);
CFilterDesign g_BandPass200To500 = MakeDesign(CFilterDesign::optBandPass, 2253.578916, -0.9413432994, 3.8183774016,
                                              -5.8126098353, 3.9355717353);
CFilterDesign g_HighPass200 = MakeDesign(CFilterDesign::optHighPass, 1.020353514, -0.9605029194, 1.9597070338);
CFilterDesign g_HighPass2000 = MakeDesign(CFilterDesign::optHighPass, 1.223443107, -0.6683689946, 1.6010923942);

// The designs live as long as the program, so the sections can be given their addresses. An
// unknown mode gives null, the same as mode 4.
CFilterDesign* DesignFor(int mode, int channels) {
    switch (mode) {
    case 1: return &g_LowPass50;
    case 2: return &g_BandPass200To500;
    case 3: return channels >= 2 ? &g_HighPass2000 : &g_HighPass200;
    default: return nullptr;
    }
}

int16_t Store(double y) {
    const double t = std::trunc(y);
    // Only NaN differs from itself; it becomes silence, because it would slip past both limits
    // below into an undefined cast.
    if (t != t) return 0;
    if (t > 32767.0) return 32767;
    if (t < -32768.0) return -32768;
    return static_cast<int16_t>(t);
}

}  // namespace

CCueFilter::CCueFilter(int mode, int channels) : m_mode(mode), m_channels(channels) { Reset(); }

void CCueFilter::Reset() {
    CFilterDesign* design = DesignFor(m_mode, m_channels);
    for (CIirFilter& f : m_sections) {
        f.Reset();
        f.SetDesign(design);
    }
}

void CCueFilter::Run(int16_t* samples, unsigned count) {
    // Looking at section 0 is enough, since Reset gives both sections the same design.
    if (!samples || m_sections[0].m_kind == CIirFilter::kindOff) return;
    if (m_channels == 1) {
        for (unsigned i = 0; i < count; ++i) samples[i] = Store(m_sections[0].Step(samples[i]));
    } else if (m_channels == 2) {
        // The i + 1 bound leaves the last value of an odd count unfiltered instead of reading past
        // the block.
        for (unsigned i = 0; i + 1 < count; i += 2) {
            samples[i] = Store(m_sections[0].Step(samples[i]));
            samples[i + 1] = Store(m_sections[1].Step(samples[i + 1]));
        }
    }
}
