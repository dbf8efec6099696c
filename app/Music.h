#pragma once
#include "app/Media.h"
#include "audio/EffectsOwner.h"

#include <vector>

class CEffects;

// A media the program plays itself through its own deck engine (kind 1).
// Until the deck engine exists it can be catalogued, stored and loaded, but
// opening it fails cleanly (open flag 2).
class CMusic : public CMedia, public CEffectsOwner {
    SERIAL_DECLARE(CMusic)

public:
    CMusic();
    ~CMusic() override;

    // The media stream followed by the effect objects.
    void Serialize(Archive& ar) override;

    void SetDefaults() override;
    void Store(Archive& ar) override;
    void Load(Archive& ar) override;
    int OpenInfo(const std::string& path) override;
    int Open(void* output, int reserved) override;

    int IsOffline() const { return m_offline; }
    void SetOffline(int on) { m_offline = on; }
    int GetUseDirectShow() const { return m_useDirectShow; }
    void SetUseDirectShow(int on) { m_useDirectShow = on; }

    // The effect chain, owned, in the order the effects were added.
    int AddEffect(CEffects* effect);
    CEffects* GetEffect(int index) const;
    int GetEffectChainLength() const { return static_cast<int>(m_effects.size()); }

    float GetEffectiveTempo() const override { return m_tempo; }

protected:
    void SerializeEffects(Archive& ar);

    int m_useDirectShow = 0;
    int m_offline = 0;
    int m_savedVolume = 0;
    int m_savedBalance = 0;
    std::vector<CEffects*> m_effects;
};
