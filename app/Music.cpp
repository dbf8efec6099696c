#include "app/Music.h"

#include "audio/Effects.h"
#include "platform/afx/Archive.h"

#include <algorithm>
#include <memory>

SERIAL_IMPLEMENT(CMusic, CMedia, VersionableSchema | 2)

CMusic::CMusic()
{
    CMusic::SetDefaults();
}

CMusic::~CMusic()
{
    // A music deleted while open would leave its feeder thread on freed memory.
    if (m_engine) {
        Close();
        DeleteEngine();
    }
    for (auto it = m_effects.rbegin(); it != m_effects.rend(); ++it)
        delete *it;
}

void CMusic::SetDefaults()
{
    CMedia::SetDefaults();
    m_kind = kMusic;
    m_channel = 0;
    m_killBass = m_killMid = m_killTreble = 0;
    m_muted = 0;
    m_useDirectShow = 0;
    m_offline = 0;
    m_savedVolume = 0;
    m_savedBalance = 0;
}

void CMusic::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        SerializeEffects(ar);
        return;
    }
    // Everything is read before anything is taken over, effects included.
    StreamFields f;
    ReadStream(ar, f);
    std::vector<std::unique_ptr<CEffects>> loaded;
    for (int i = 0; i < f.effectCount; ++i) {
        CEffects* e = nullptr;
        ar >> e;
        if (!e)
            continue;
        // An effect is never shared: a back reference would leave one object
        // with two owners.
        for (const auto& other : loaded)
            if (other.get() == e)
                throw ArchiveException(ArchiveException::BadIndex, ar.GetFileName());
        if (std::find(m_effects.begin(), m_effects.end(), e) != m_effects.end())
            throw ArchiveException(ArchiveException::BadIndex, ar.GetFileName());
        loaded.emplace_back(e);
    }
    TakeStream(f);
    m_kind = kMusic;
    for (auto& e : loaded)
        AddEffect(e.release());
}

void CMusic::Store(Archive& ar)
{
    m_effectCount = GetEffectChainLength();
    CMedia::Store(ar);
}

void CMusic::Load(Archive& ar)
{
    CMedia::Load(ar);
    m_kind = kMusic;
}

void CMusic::SerializeEffects(Archive& ar)
{
    if (ar.IsStoring()) {
        for (int i = 0; i < m_effectCount && i < GetEffectChainLength(); ++i)
            ar.WriteObject(m_effects[static_cast<size_t>(i)]);
    }
}

int CMusic::AddEffect(CEffects* effect)
{
    if (!effect)
        return 0;
    effect->m_owner = this;
    m_effects.push_back(effect);
    return 1;
}

CEffects* CMusic::GetEffect(int index) const
{
    if (index < 0 || index >= GetEffectChainLength())
        return nullptr;
    return m_effects[static_cast<size_t>(index)];
}

