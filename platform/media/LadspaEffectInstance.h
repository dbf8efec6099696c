#pragma once
// A LADSPA plug-in running as a deck effect: interleaved 16-bit blocks in and
// out, at one sample rate and channel count.
// Contract: Create, Restart and the destructor run on the UI thread (the deck
// engine calls them under its lock); Process runs on the deck's feeder thread
// under the same lock and never allocates or blocks. The control values are
// atomics: the settings dialog writes them from the UI thread at any time and
// Process copies them into the plug-in's ports before each run. A plug-in
// with one audio input and output runs one instance per channel, the
// instances sharing the controls; one with two and two runs one instance for
// both channels (a mono deck feeds both inputs and takes the left output).
#include "platform/media/LadspaPlugin.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LadspaEffectInstance {
public:
    static constexpr unsigned kChunkFrames = 1024;  // longer blocks run in chunks of this many frames

    // Instantiates and activates the plug-in for a rate and 1 or 2 channels; the
    // controls start at the plug-in's defaults. Null with a reason in *error.
    static std::shared_ptr<LadspaEffectInstance> Create(std::shared_ptr<const LadspaPlugin> plugin,
                                                        unsigned long sampleRate, int channels, std::string* error);
    ~LadspaEffectInstance();
    LadspaEffectInstance(const LadspaEffectInstance&) = delete;
    LadspaEffectInstance& operator=(const LadspaEffectInstance&) = delete;

    // Runs count interleaved values (whole frames) through the plug-in, in place:
    // value / 32768 in, x 32768 truncated and held to the 16-bit range out, NaN as 0.
    void Process(int16_t* samples, unsigned count);
    // Stops and starts the plug-in; stopped, Process leaves blocks as they are.
    // Stopping then starting makes the plug-in forget its history.
    void Activate();
    void Deactivate();

    const LadspaPlugin& Plugin() const { return *m_plugin; }
    double SampleRate() const { return static_cast<double>(m_rate); }
    int Channels() const { return m_channels; }
    size_t ControlCount() const { return m_plugin->Controls().size(); }
    const LadspaControlPort& Control(size_t i) const { return m_plugin->Controls()[i]; }
    float GetControl(size_t i) const { return m_controls[i].load(std::memory_order_relaxed); }
    // Held to the control's declared bounds at this rate; NaN is ignored.
    void SetControl(size_t i, float value);

    LadspaEffectInstance(std::shared_ptr<const LadspaPlugin> plugin, unsigned long sampleRate, int channels);

private:
    bool Instantiate(std::string* error);
    void RunChunk(int16_t* samples, unsigned frames);

    std::shared_ptr<const LadspaPlugin> m_plugin;
    const LADSPA_Descriptor* m_d;
    unsigned long m_rate;
    int m_channels;
    std::vector<LADSPA_Handle> m_handles;
    bool m_active = false;
    std::unique_ptr<std::atomic<float>[]> m_controls;  // one per control input, shared by the instances
    std::vector<std::unique_ptr<float[]>> m_controlPorts;  // per instance: what its control inputs read
    std::unique_ptr<float[]> m_controlOutputs;              // written by the plug-ins, never read
    std::unique_ptr<float[]> m_in[2];
    std::unique_ptr<float[]> m_out[2];
};
