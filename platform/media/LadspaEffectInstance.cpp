/*
 * A LADSPA plug-in is run in place on interleaved 16-bit audio. Create checks the format, makes
 * the plug-in's handles and connects their ports once to buffers owned by the instance; after that
 * Process only fills those buffers, runs the handles and reads the results back. A plug-in with
 * two audio inputs gets one handle, any other gets one per channel. Control values live in atomics
 * and are copied to the connected ports before each run, so a change takes effect at the next
 * chunk.
 */
#include "platform/media/LadspaEffectInstance.h"

#include <algorithm>
#include <cmath>

namespace {

inline int16_t ToSample(float v) {
    const float s = v * 32768.0f;
    // NaN fails both range tests below, and converting it to an integer is undefined, so it
    // becomes silence first.
    if (!(s == s)) return 0;
    // Full scale does not fit: 1.0 scales to 32768 and is held at 32767, while -1.0 gives exactly
    // -32768.
    if (s >= 32767.0f) return 32767;
    if (s <= -32768.0f) return -32768;
    return static_cast<int16_t>(s);  // truncates toward zero
}

}  // namespace

// The descriptor is fetched through m_plugin because the move leaves the parameter empty. Holding
// the shared pointer keeps the plug-in object alive as long as the instance.
LadspaEffectInstance::LadspaEffectInstance(std::shared_ptr<const LadspaPlugin> plugin, unsigned long sampleRate,
                                           int channels)
    : m_plugin(std::move(plugin)), m_d(m_plugin->Descriptor()), m_rate(sampleRate), m_channels(channels) {}

std::shared_ptr<LadspaEffectInstance> LadspaEffectInstance::Create(std::shared_ptr<const LadspaPlugin> plugin,
                                                                   unsigned long sampleRate, int channels,
                                                                   std::string* error) {
    if (!plugin || !plugin->IsEffectShape()) {
        if (error) *error = "not an effect plug-in (audio in and out, controls)";
        return nullptr;
    }
    if (channels < 1 || channels > 2 || sampleRate == 0) {
        if (error) *error = "a format the host cannot run";
        return nullptr;
    }
    auto instance = std::make_shared<LadspaEffectInstance>(std::move(plugin), sampleRate, channels);
    // On failure the instance is dropped here, and its destructor cleans up whatever handles were
    // made.
    if (!instance->Instantiate(error)) return nullptr;
    return instance;
}

bool LadspaEffectInstance::Instantiate(std::string* error) {
    const auto& controls = m_plugin->Controls();
    const size_t nControls = controls.size();
    m_controls = std::make_unique<std::atomic<float>[]>(nControls);
    for (size_t i = 0; i < nControls; ++i) m_controls[i].store(controls[i].Default(SampleRate()));
    // At least one element is allocated, so the pointer is valid even for a plug-in without
    // control outputs. All handles share this array, so with two of them the later run overwrites
    // the values of the earlier.
    m_controlOutputs = std::make_unique<float[]>(std::max<size_t>(1, m_plugin->ControlOutputs().size()));
    for (auto& b : m_in) b = std::make_unique<float[]>(kChunkFrames);
    for (auto& b : m_out) b = std::make_unique<float[]>(kChunkFrames);

    const bool stereoPlugin = m_plugin->AudioInputs().size() == 2;
    const int count = stereoPlugin ? 1 : m_channels;
    for (int h = 0; h < count; ++h) {
        LADSPA_Handle handle = m_d->instantiate(m_d, m_rate);
        if (!handle) {
            if (error) *error = "the plug-in refused to start at this sample rate";
            return false;  // the destructor cleans up the instances made so far
        }
        // The handle is stored before its ports are connected, so the destructor finds it if a
        // later one cannot be made.
        m_handles.push_back(handle);
        // Each handle has its own port array. The plug-in keeps these addresses, and moving the
        // unique_ptr into m_controlPorts doesn't change them.
        auto ports = std::make_unique<float[]>(std::max<size_t>(1, nControls));
        for (size_t i = 0; i < nControls; ++i) {
            ports[i] = m_controls[i].load();
            m_d->connect_port(handle, controls[i].port, &ports[i]);
        }
        for (size_t i = 0; i < m_plugin->ControlOutputs().size(); ++i)
            m_d->connect_port(handle, m_plugin->ControlOutputs()[i], &m_controlOutputs[i]);
        if (stereoPlugin) {
            // A mono deck feeds both inputs from its one channel and takes the left output.
            const int second = m_channels == 2 ? 1 : 0;
            m_d->connect_port(handle, m_plugin->AudioInputs()[0], m_in[0].get());
            m_d->connect_port(handle, m_plugin->AudioInputs()[1], m_in[second].get());
            m_d->connect_port(handle, m_plugin->AudioOutputs()[0], m_out[0].get());
            m_d->connect_port(handle, m_plugin->AudioOutputs()[1], m_out[1].get());
        } else {
            // Handle h works on channel h alone, so stereo sound through a one-input plug-in keeps
            // separate state for left and right.
            m_d->connect_port(handle, m_plugin->AudioInputs()[0], m_in[h].get());
            m_d->connect_port(handle, m_plugin->AudioOutputs()[0], m_out[h].get());
        }
        m_controlPorts.push_back(std::move(ports));
    }
    // LADSPA wants activation after instantiation and before the first run.
    Activate();
    return true;
}

LadspaEffectInstance::~LadspaEffectInstance() {
    // Deactivation must come before cleanup. For an instance that never became active it does
    // nothing.
    Deactivate();
    for (LADSPA_Handle handle : m_handles) m_d->cleanup(handle);
}

void LadspaEffectInstance::SetControl(size_t i, float value) {
    // A bad index or NaN leaves the old value in place; other values go through the control's own
    // limits. Relaxed order is enough, as no other data depends on the store.
    if (i >= ControlCount() || std::isnan(value)) return;
    m_controls[i].store(Control(i).Limit(value, SampleRate()), std::memory_order_relaxed);
}

void LadspaEffectInstance::Activate() {
    if (m_active) return;
    // The activate function is optional in LADSPA, so it may be null. The flag is set regardless,
    // because Process depends on it.
    if (m_d->activate)
        for (LADSPA_Handle handle : m_handles) m_d->activate(handle);
    m_active = true;
}

void LadspaEffectInstance::Deactivate() {
    if (!m_active) return;
    if (m_d->deactivate)
        for (LADSPA_Handle handle : m_handles) m_d->deactivate(handle);
    m_active = false;
}

void LadspaEffectInstance::Process(int16_t* samples, unsigned count) {
    if (!m_active) return;
    // count is in values over all channels, so 2048 stereo values are 1024 frames. While inactive,
    // the samples pass through unchanged.
    const unsigned frames = count / static_cast<unsigned>(m_channels);
    for (unsigned done = 0; done < frames;) {
        // The connected buffers hold kChunkFrames frames, so longer blocks are split and the last
        // piece may be shorter.
        const unsigned n = std::min(kChunkFrames, frames - done);
        RunChunk(samples + static_cast<size_t>(done) * m_channels, n);
        done += n;
    }
}

void LadspaEffectInstance::RunChunk(int16_t* samples, unsigned frames) {
    const size_t nControls = ControlCount();
    const int ch = m_channels;
    for (unsigned f = 0; f < frames; ++f)
        for (int c = 0; c < ch; ++c) m_in[c][f] = samples[f * ch + c] * (1.0f / 32768.0f);
    // All input is copied out before any handle runs, and samples are written back only after the
    // last one, so the second channel never sees changed input.
    for (size_t h = 0; h < m_handles.size(); ++h) {
        float* ports = m_controlPorts[h].get();
        for (size_t i = 0; i < nControls; ++i) ports[i] = m_controls[i].load(std::memory_order_relaxed);
        m_d->run(m_handles[h], frames);
    }
    for (unsigned f = 0; f < frames; ++f)
        for (int c = 0; c < ch; ++c) samples[f * ch + c] = ToSample(m_out[c][f]);
}
