/*
 * Runs a deck's 16-bit audio through one hosted LADSPA plug-in, found by the name in the third
 * parameter. Init releases any earlier plug-in, creates the filter, checks the format and rate,
 * and then makes and activates an instance; Process works on the samples in place through it. Free
 * undoes this, guarded by m_initialised so that repeated calls do no harm.
 */
#include "audio/DxEffects.h"

#include "audio/DxHostRecord.h"
#include "audio/DxPluginList.h"
#include "platform/media/LadspaEffectInstance.h"
#include "platform/media/LadspaScanner.h"

#include <cstdio>

SERIAL_IMPLEMENT(CDxEffects, CEffects, 1)

CDxEffects::CDxEffects() {
    m_typeId = typeDx1;
    m_p[0].Define(CParam::kindNone, 0, 100, "", "50");
    m_p[1].Define(CParam::kindNone, 0, 0, "", "");
    m_p[2].Define(CParam::kindNone, 0, 0, "", "");
    m_params = m_p;
    m_paramCount = 3;
}

CDxEffects::~CDxEffects() { Free(); }

void CDxEffects::ApplyParams() {
    SetMix(ParamLeadingDigits(m_p[0].m_value));
    m_plugin.m_name = m_p[2].m_value;
}

// Returns 1 if the list was already there and 0 if it had to be enumerated now; Init goes on in
// both cases.
int CDxEffects::EnsurePluginList() {
    CDxPluginList& list = GetDxPluginList();
    if (list.IsLoaded()) return 1;
    list.Enumerate();
    return 0;
}

int CDxEffects::Init(int bytesPerSecond, int bitsPerSample, int channels) {
    if (bitsPerSample != 16) return 0;
    m_channels = channels;
    ApplyParams();
    Free();
    EnsurePluginList();
    if (!m_plugin.CreateFilter() || !m_plugin.m_filter) return 0;
    if (channels < 1 || channels > 2 || bytesPerSecond <= 0) return 0;
    m_initialised = 1;  // from here on Free releases what was made
    const int rate = FrameRate(bytesPerSecond, channels);
    if (rate <= 0) return 0;
    // The scan hosted each plug-in at the rates decks play; any other rate is untried.
    if (!LadspaScanner::IsTriedRate(static_cast<unsigned long>(rate))) {
        std::fprintf(stderr, "The LADSPA plug-in \"%s\" is not hosted at %d Hz: the plug-ins are tried only at the usual rates.\n",
                     m_plugin.m_name.c_str(), rate);
        return 0;
    }
    m_hostedId = m_plugin.m_filter->UniqueId();
    // Recorded before the instance is created, and taken back by Free even if the creation fails.
    CDxHostRecord::Hosting(*m_hostedId, m_plugin.m_name);
    m_instance = LadspaEffectInstance::Create(m_plugin.m_filter, static_cast<unsigned long>(rate), channels, nullptr);
    if (!m_instance) return 0;
    return RunGraph();
}

// The instance goes before the filter it was created from, and the host record is released last,
// once both are gone.
void CDxEffects::Free() {
    if (!m_initialised) return;
    m_initialised = 0;
    StopGraph();
    m_instance.reset();
    m_plugin.m_filter.reset();
    if (m_hostedId) CDxHostRecord::Released(*m_hostedId);
    m_hostedId.reset();
}

int CDxEffects::RunGraph() {
    if (m_instance) m_instance->Activate();
    return 1;
}

int CDxEffects::StopGraph() {
    if (m_instance) m_instance->Deactivate();
    return 1;
}

// LADSPA has a plug-in reset its history on activation, so switching it off and on drops old
// tails.
void CDxEffects::Clear() {
    StopGraph();
    RunGraph();
}

void CDxEffects::Process(int16_t* samples, unsigned count) {
    if (!m_enabled.load(std::memory_order_relaxed) || !m_instance || !m_owner) return;
    m_instance->Process(samples, count);
}

// Carries over what identifies the plug-in; the filter and instance are not copied here, and Init
// creates them.
void CDxEffects::CopyFrom(const CDxEffects& other) {
    CEffects::CopyFrom(other);
    m_plugin.m_name = other.m_plugin.m_name;
    m_plugin.m_clsid = other.m_plugin.m_clsid;
    m_plugin.m_library = other.m_plugin.m_library;
    m_plugin.m_name = m_p[2].m_value;
}
