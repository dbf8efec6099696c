/*
 * Opens LADSPA shared libraries, checks the plug-in descriptions in them and works out the range
 * and default of each control input. Load and LoadAll get a handle, look up ladspa_descriptor and
 * call it with rising indexes until it returns null. A description must pass IsSound before the
 * constructor, which checks nothing itself, sorts its ports into lists. Handles are shared through
 * one map under a mutex, and as they are never closed, the raw descriptor pointers kept by the
 * plug-in objects stay valid.
 */
#include "platform/media/LadspaPlugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace {

// Also bounds the indexes Load and LoadAll ask for, so a library that never returns null cannot
// keep them looping.
constexpr unsigned long kMaxPorts = 4096;  // far beyond any real plug-in; guards a garbage count

// Libraries stay loaded for the process: handles are never closed.
void* OpenLibrary(const std::string& path, std::string* error) {
    static std::mutex lock;
    static std::map<std::string, void*> open;
    // Held across dlopen, so two threads asking for one path cause one load. A failed load is not
    // stored, and the next call tries again.
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = open.find(path); it != open.end()) return it->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* why = dlerror();
            *error = why ? why : "the library cannot be loaded";
        }
        return nullptr;
    }
    open.emplace(path, handle);
    return handle;
}

LADSPA_Descriptor_Function EntryPoint(void* handle, std::string* error) {
    auto fn = reinterpret_cast<LADSPA_Descriptor_Function>(dlsym(handle, "ladspa_descriptor"));
    if (!fn && error) *error = "the library is no LADSPA plug-in library";
    return fn;
}

// The logarithmic blend needs two positive ends, since 0 and below have no logarithm; otherwise
// the blend is linear. Halfway from 20 to 20000 it gives about 632, the linear one 10010.
float Blend(float lo, float hi, float towardsHigh, bool logarithmic) {
    if (logarithmic && lo > 0.0f && hi > 0.0f)
        return std::exp(std::log(lo) * (1.0f - towardsHigh) + std::log(hi) * towardsHigh);
    return lo * (1.0f - towardsHigh) + hi * towardsHigh;
}

}  // namespace

float LadspaControlPort::Lower(double rate) const {
    const float scale = LADSPA_IS_HINT_SAMPLE_RATE(hints) ? static_cast<float>(rate) : 1.0f;
    if (Toggled()) return 0.0f;
    if (LADSPA_IS_HINT_BOUNDED_BELOW(hints)) return lower * scale;
    // With only an upper bound the range starts at 0, or 10 below the bound if that is lower: a
    // bound of 100 gives 0, one of 5 gives -5.
    if (LADSPA_IS_HINT_BOUNDED_ABOVE(hints)) return std::min(0.0f, upper * scale - 10.0f);
    return 0.0f;
}

float LadspaControlPort::Upper(double rate) const {
    const float scale = LADSPA_IS_HINT_SAMPLE_RATE(hints) ? static_cast<float>(rate) : 1.0f;
    if (Toggled()) return 1.0f;
    const float lo = Lower(rate);
    // Crossed bounds collapse to lo instead of turning the range round; Default hands both ends to
    // std::clamp, which requires low not above high.
    if (LADSPA_IS_HINT_BOUNDED_ABOVE(hints)) return std::max(lo, upper * scale);
    // A lo of 20 gives 2000, 0 gives 10 and -5 gives 5.
    return lo > 0.0f ? lo * 100.0f : lo + 10.0f;
}

float LadspaControlPort::Default(double rate) const {
    const float lo = Lower(rate), hi = Upper(rate);
    const bool log = Logarithmic();
    float v;
    switch (hints & LADSPA_HINT_DEFAULT_MASK) {
    case LADSPA_HINT_DEFAULT_MINIMUM: v = lo; break;
    case LADSPA_HINT_DEFAULT_LOW: v = Blend(lo, hi, 0.25f, log); break;
    case LADSPA_HINT_DEFAULT_MIDDLE: v = Blend(lo, hi, 0.5f, log); break;
    case LADSPA_HINT_DEFAULT_HIGH: v = Blend(lo, hi, 0.75f, log); break;
    case LADSPA_HINT_DEFAULT_MAXIMUM: v = hi; break;
    case LADSPA_HINT_DEFAULT_0: v = 0.0f; break;
    case LADSPA_HINT_DEFAULT_1: v = 1.0f; break;
    case LADSPA_HINT_DEFAULT_100: v = 100.0f; break;
    case LADSPA_HINT_DEFAULT_440: v = 440.0f; break;
    default: v = LADSPA_IS_HINT_BOUNDED_BELOW(hints) ? lo : 0.0f; break;
    }
    // Rounded before the clamp, so rounding cannot carry the value out of the range. A toggle with
    // the middle default blends to 0.5 and becomes 1; a default of 440 on a control ending at 100
    // becomes 100.
    if (Integer() || Toggled()) v = std::round(v);
    return std::clamp(v, lo, hi);
}

float LadspaControlPort::Limit(float value, double rate) const {
    const float scale = LADSPA_IS_HINT_SAMPLE_RATE(hints) ? static_cast<float>(rate) : 1.0f;
    if (Toggled()) return value > 0.0f ? 1.0f : 0.0f;
    if (LADSPA_IS_HINT_BOUNDED_BELOW(hints)) value = std::max(value, lower * scale);
    if (LADSPA_IS_HINT_BOUNDED_ABOVE(hints)) value = std::min(value, upper * scale);
    return value;
}

bool LadspaPlugin::IsSound(const LADSPA_Descriptor* d, std::string* why) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!d) return fail("no description");
    if (!d->Name || !d->Label) return fail("a plug-in without a name");
    if (!d->instantiate || !d->connect_port || !d->run || !d->cleanup) return fail("a plug-in without its entry points");
    if (d->PortCount == 0 || d->PortCount > kMaxPorts) return fail("a plug-in without a sensible port count");
    if (!d->PortDescriptors || !d->PortNames || !d->PortRangeHints) return fail("a plug-in without port tables");
    for (unsigned long i = 0; i < d->PortCount; ++i) {
        const LADSPA_PortDescriptor p = d->PortDescriptors[i];
        if (!d->PortNames[i]) return fail("a port without a name");
        // Equal flags mean neither or both are set. The constructor relies on this when it takes
        // whatever is not audio and not an output for a control input.
        if ((LADSPA_IS_PORT_INPUT(p) != 0) == (LADSPA_IS_PORT_OUTPUT(p) != 0)) return fail("a port not exactly one of input and output");
        if ((LADSPA_IS_PORT_AUDIO(p) != 0) == (LADSPA_IS_PORT_CONTROL(p) != 0)) return fail("a port not exactly one of audio and control");
    }
    return true;
}

LadspaPlugin::LadspaPlugin(std::string library, const LADSPA_Descriptor* d) : m_library(std::move(library)), m_d(d) {
    for (unsigned long i = 0; i < d->PortCount; ++i) {
        const LADSPA_PortDescriptor p = d->PortDescriptors[i];
        if (LADSPA_IS_PORT_AUDIO(p)) {
            (LADSPA_IS_PORT_INPUT(p) ? m_audioIn : m_audioOut).push_back(i);
        } else if (LADSPA_IS_PORT_OUTPUT(p)) {
            m_controlOut.push_back(i);
        } else {
            LadspaControlPort c;
            c.port = i;
            c.name = d->PortNames[i];
            c.hints = d->PortRangeHints[i].HintDescriptor;
            c.lower = d->PortRangeHints[i].LowerBound;
            c.upper = d->PortRangeHints[i].UpperBound;
            // The lower bound is repaired first because the upper one falls back on it: a NaN
            // lower and an infinite upper both end as 0.
            if (!std::isfinite(c.lower)) c.lower = 0.0f;
            if (!std::isfinite(c.upper)) c.upper = c.lower;
            m_controls.push_back(std::move(c));
        }
    }
}

bool LadspaPlugin::IsEffectShape() const {
    const size_t in = m_audioIn.size(), out = m_audioOut.size();
    return ((in == 1 && out == 1) || (in == 2 && out == 2)) && !m_controls.empty();
}

std::shared_ptr<const LadspaPlugin> LadspaPlugin::Load(const std::string& library, unsigned long uniqueId,
                                                       std::string* error) {
    void* handle = OpenLibrary(library, error);
    if (!handle) return nullptr;
    LADSPA_Descriptor_Function fn = EntryPoint(handle, error);
    if (!fn) return nullptr;
    for (unsigned long i = 0; i < kMaxPorts; ++i) {
        const LADSPA_Descriptor* d = fn(i);
        if (!d) break;
        if (d->UniqueID != uniqueId) continue;
        // The first description with the id decides: if it is unsound, later ones with that id are
        // not looked at. LoadAll does the same by noting an id before checking its description.
        if (!IsSound(d, error)) return nullptr;
        return std::make_shared<const LadspaPlugin>(library, d);
    }
    if (error) *error = "the library holds no plug-in with that id";
    return nullptr;
}

std::vector<std::shared_ptr<const LadspaPlugin>> LadspaPlugin::LoadAll(const std::string& library,
                                                                       std::string* error) {
    std::vector<std::shared_ptr<const LadspaPlugin>> all;
    void* handle = OpenLibrary(library, error);
    if (!handle) return all;
    LADSPA_Descriptor_Function fn = EntryPoint(handle, error);
    if (!fn) return all;
    // A library may hand out one plug-in under several indexes: each id once, the first kept.
    std::vector<unsigned long> ids;
    for (unsigned long i = 0; i < kMaxPorts; ++i) {
        const LADSPA_Descriptor* d = fn(i);
        if (!d) break;
        if (std::find(ids.begin(), ids.end(), d->UniqueID) != ids.end()) continue;
        ids.push_back(d->UniqueID);
        if (IsSound(d, nullptr)) all.push_back(std::make_shared<const LadspaPlugin>(library, d));
    }
    return all;
}
