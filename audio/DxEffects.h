#pragma once
#include "audio/DxPluginInfo.h"
#include "audio/Effects.h"

#include <memory>
#include <optional>

class LadspaEffectInstance;

// A plug-in effect (types 27, 28, 29): the LADSPA plug-in named in parameter 2
// runs each block the deck hands it, in place, on the feeder thread. The mix
// does nothing; the sound is always the plug-in's. Only the name is stored: a
// media base opened elsewhere finds the plug-in by that name in the local list,
// and a name not listed leaves the effect uninitialised (the sound passes).
class CDxEffects : public CEffects {
    SERIAL_DECLARE(CDxEffects)
public:
    CDxEffects();
    ~CDxEffects() override;
    CDxEffects(const CDxEffects&) = delete;
    CDxEffects& operator=(const CDxEffects&) = delete;

    int Init(int bytesPerSecond, int bitsPerSample, int channels) override;
    void Free() override;
    void SetMix(int) override {}
    void Process(int16_t* samples, unsigned count) override;
    // The plug-in forgets its history.
    void Clear() override;
    void ApplyParams() override;

    // The base copy, then the plug-in's name and class id; the name then again
    // from the copied parameter 2.
    void CopyFrom(const CDxEffects& other);
    int RunGraph();
    int StopGraph();
    // 1 when the global list is loaded; else it is enumerated and 0.
    static int EnsurePluginList();

    const CDxPluginInfo& GetPlugin() const { return m_plugin; }
    // The running plug-in, for its settings dialog; null when not initialised.
    std::shared_ptr<LadspaEffectInstance> GetFilter() const { return m_instance; }

private:
    CParam m_p[3];
    CDxPluginInfo m_plugin;
    std::shared_ptr<LadspaEffectInstance> m_instance;
    std::optional<unsigned long> m_hostedId;  // noted in the host record while made
};
