#pragma once
// One LADSPA plug-in type inside its shared library, checked before use.
// Contract: loaded on the UI thread (or in the scanner program); loading runs
// the library's own code (its constructors and ladspa_descriptor), so the
// program only loads libraries that the scanner program has vetted in a
// process of its own. A loaded library stays loaded for the life of the
// process: plug-ins that registered anything at load time never see their
// code unmapped under them. The read-only description below may be used from
// any thread.
#include <ladspa.h>

#include <memory>
#include <string>
#include <vector>

// A control input of a plug-in, with its hints. Bounds and defaults that scale
// with the sample rate are given for a rate.
struct LadspaControlPort {
    unsigned long port = 0;
    std::string name;
    int hints = 0;
    float lower = 0.0f;  // as declared (before the sample-rate scaling)
    float upper = 0.0f;

    bool Toggled() const { return LADSPA_IS_HINT_TOGGLED(hints) != 0; }
    bool Logarithmic() const { return LADSPA_IS_HINT_LOGARITHMIC(hints) != 0; }
    bool Integer() const { return LADSPA_IS_HINT_INTEGER(hints) != 0; }
    // The range a control offers at a rate: declared bounds (scaled when the hint
    // says so); a side without a bound gets one of ours for the slider.
    float Lower(double rate) const;
    float Upper(double rate) const;
    // The plug-in's default at a rate, as the hint's default bits describe it;
    // without one, the lower bound when there is one, else 0 (within the range).
    float Default(double rate) const;
    // The value held to the declared bounds only.
    float Limit(float value, double rate) const;
};

class LadspaPlugin {
public:
    // The plug-in with this unique id in the library; null with a reason in *error
    // when the library cannot be loaded, has no such plug-in or its description
    // is not sound.
    static std::shared_ptr<const LadspaPlugin> Load(const std::string& library, unsigned long uniqueId,
                                                    std::string* error);
    // Every plug-in of a library whose description is sound (others are skipped),
    // each unique id once (the first description under it).
    static std::vector<std::shared_ptr<const LadspaPlugin>> LoadAll(const std::string& library, std::string* error);

    // Checks what a host relies on: names, port arrays, each port exactly one of
    // input / output and audio / control, and the entry points a host calls.
    static bool IsSound(const LADSPA_Descriptor* d, std::string* why);

    const LADSPA_Descriptor* Descriptor() const { return m_d; }
    const std::string& Library() const { return m_library; }
    unsigned long UniqueId() const { return m_d->UniqueID; }
    std::string Name() const { return m_d->Name; }
    const std::vector<unsigned long>& AudioInputs() const { return m_audioIn; }
    const std::vector<unsigned long>& AudioOutputs() const { return m_audioOut; }
    const std::vector<LadspaControlPort>& Controls() const { return m_controls; }
    const std::vector<unsigned long>& ControlOutputs() const { return m_controlOut; }
    // Usable as a deck effect: one audio input and one output, or two and two,
    // and at least one control input to set.
    bool IsEffectShape() const;

    explicit LadspaPlugin(std::string library, const LADSPA_Descriptor* d);

private:
    std::string m_library;
    const LADSPA_Descriptor* m_d;
    std::vector<unsigned long> m_audioIn, m_audioOut, m_controlOut;
    std::vector<LadspaControlPort> m_controls;
};
