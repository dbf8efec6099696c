#pragma once
#include <cstdint>

class CFilterDesign;

// One recursive filter section bound to a design. The numerator is fixed by the
// kind, so a section computes the right filter only when bound to a design of the
// matching shape and order. Plain record, embedded by value; never owns its design.
// Steps do no allocation and keep all their state here (feeder-thread safe as long
// as one owner serialises its use).
class CIirFilter {
public:
    enum Kind : int32_t { kindOff = 0, kindLowPass = 1, kindHighPass = 2, kindBandPass4 = 3, kindResonator = 4 };

    // The input gain starts at 1.0; afterwards only SetDesign changes it.
    CIirFilter() : m_inputGain(1.0) { Reset(); }

    void Reset();
    void ResetTo(CFilterDesign* design);
    void ClearHistory();
    void ClearCoefficients();
    void SetGainDb(int tenths);
    int KindFromDesign() const;
    void SetDesign(CFilterDesign* design);

    // Recurrences; each shifts both histories by one. The input is divided by the
    // input gain first.
    double StepLowPass(double sample);      // kind 1, no output gain
    double StepHighPass(double sample);     // kind 2, no output gain
    double StepBandPass4(double sample);    // kind 3, times the output gain
    double StepBandPass(double sample);     // kind 4, times the output gain
    double StepLowPass4(double sample);     // four-pole low pass, no output gain
    // By the section's kind; kind 0 passes the sample through.
    double Step(double sample);

    int32_t m_kind;
    double m_inputGain;
    double m_outputGain;
    double m_xv[5];  // x0 oldest
    double m_yv[5];  // y0 oldest
    double m_c[4];   // c0 multiplies the oldest y
    CFilterDesign* m_design;
};
