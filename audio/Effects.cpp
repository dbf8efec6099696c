/*
 * Holds what the effects share: storing, copying and editing parameters, and running a block
 * through the per-sample virtuals. Parameters live as texts; ApplyParams, empty here, is where a
 * subclass turns them into working values. The base sample routines return silence, so a subclass
 * that makes sound overrides them.
 */
#include "audio/Effects.h"

#include "audio/EffectsOwner.h"
#include "platform/afx/Archive.h"

#include <cmath>
#include <cstdio>

SERIAL_IMPLEMENT(CEffects, SerialObject, 1)

CEffects::CEffects()
    : m_typeId(0), m_slot(0), m_reservedA(0.0), m_reservedB(0.0), m_reservedC(0), m_owner(nullptr), m_enabled(0),
      m_timeStamp(0), m_initialised(0), m_wet(0.0), m_dry(1.0), m_params(nullptr), m_paramCount(0),
      m_channels(0) {}

CEffects::~CEffects() = default;

// Both branches must keep the same field order. The parameter loop relies on the subclass
// constructor having set m_params and m_paramCount before a load.
void CEffects::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar << m_typeId << m_slot << m_reservedA << m_reservedB << m_reservedC
           << m_enabled.load(std::memory_order_relaxed);
    } else {
        int32_t enabled = 0;
        ar >> m_typeId >> m_slot >> m_reservedA >> m_reservedB >> m_reservedC >> enabled;
        m_enabled.store(enabled, std::memory_order_relaxed);
    }
    // The count is the class's own; it is not stored.
    for (int i = 0; i < m_paramCount; ++i) m_params[i].Serialize(ar);
}

int CEffects::Init(int, int, int channels) {
    m_channels = channels;
    return 0;
}

void CEffects::Free() { m_initialised = 0; }

int CEffects::BeginInit(int bitsPerSample, int channels) {
    if (bitsPerSample != 16) return 0;
    m_channels = channels;
    ApplyParams();
    // Free also clears the initialised flag, so the subclass must set it again once its own
    // buffers are ready.
    Free();
    return channels >= 1 ? 1 : 0;
}

void CEffects::SetMix(int percent) {
    if (m_paramCount < 1) return;
    const double wet = percent * 0.01;
    m_wet.store(wet, std::memory_order_relaxed);
    m_dry.store(1.0 - wet, std::memory_order_relaxed);
    char text[16];
    std::snprintf(text, sizeof text, "%d", percent);
    // The text is kept in step with the gains, so GetMix and a later ApplyParams see the same
    // percent: 30 gives 0.3 wet, 0.7 dry and "30".
    m_params[0].m_value = text;
}

void CEffects::Process(int16_t* samples, unsigned count) {
    if (m_channels == 1) {
        for (unsigned i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(ProcessLeft(samples[i]));
    } else if (m_channels == 2) {
        // Only whole pairs are run: of 5 values the last stays as it was. Writing i + 1 also
        // avoids wrapping below zero when count is 0.
        for (unsigned i = 0; i + 1 < count; i += 2) {
            samples[i] = static_cast<int16_t>(ProcessLeft(samples[i]));
            samples[i + 1] = static_cast<int16_t>(ProcessRight(samples[i + 1]));
        }
    }
}

int CEffects::ProcessLeft(int) { return 0; }

int CEffects::ProcessRight(int) { return 0; }

void CEffects::Clear() {}

void CEffects::ApplyParams() {}

void CEffects::CopyFrom(const CEffects& other) {
    m_reservedA = other.m_reservedA;
    m_reservedB = other.m_reservedB;
    m_reservedC = other.m_reservedC;
    m_slot = other.m_slot;
    m_owner = other.m_owner;
    m_enabled.store(other.m_enabled.load(std::memory_order_relaxed), std::memory_order_relaxed);
    m_timeStamp = other.m_timeStamp;
    m_channels = other.m_channels;
    m_typeId = other.m_typeId;
    // Working buffers and gains are not copied, so the copy needs its own Init before it can
    // process.
    m_initialised = 0;
    for (int i = 0; i < m_paramCount && i < other.m_paramCount; ++i) {
        m_params[i].m_kind = other.m_params[i].m_kind;
        m_params[i].m_value = other.m_params[i].m_value;
        m_params[i].m_min = other.m_params[i].m_min;
        m_params[i].m_max = other.m_params[i].m_max;
    }
}

void CEffects::SetParamValue(int index, const std::string& text) {
    if (m_paramCount < 1 || index < 0 || index >= m_paramCount) return;
    CParam& p = m_params[index];
    if (p.m_kind == CParam::kindNone || p.m_kind == CParam::kindSlider) {
        const int v = ParamToInt(text);
        // An out-of-range number leaves the old text: "30" is ignored for a slider from 50 to
        // 2000. Other kinds are stored unchecked.
        if (v < p.m_min || v > p.m_max) return;
    }
    p.m_value = text;
}

std::string CEffects::GetParamValue(int index) const {
    if (m_paramCount < 1 || index < 0 || index >= m_paramCount) return {};
    return m_params[index].m_value;
}

int CEffects::GetMix() const {
    if (m_paramCount < 1) return 0;
    return ParamToInt(m_params[0].m_value);
}

float CEffects::GetBpm() const { return m_owner ? m_owner->GetEffectiveTempo() : 100.0f; }

int CEffects::ClampSample(double value) {
    const double t = std::trunc(value);
    // Only NaN differs from itself; it would pass both limit tests below and reach an undefined
    // cast.
    if (t != t) return 0;
    if (t > 32767.0) return 32767;
    if (t < -32768.0) return -32768;
    return static_cast<int>(t);
}
