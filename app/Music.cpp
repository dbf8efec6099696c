/*
 * Keeps a media's effect chain, its serialization, its tempo detection and its waveform peak
 * cache. The chain owns the effects, and the deck engine only borrows those placed in slots 1 to
 * 3, so a change of chain or slots reaches the sound through UpdateEngineEffects, and an effect
 * leaves the engine before it is deleted or freed. Most effect calls go to the engine while one
 * exists and act on the effect object otherwise. The peak methods hand the work to a cache made on
 * first use, which outlives single calls because writing and reading take several steps.
 */
#include "app/Music.h"

#include "app/MediaPathResolver.h"
#include "app/PeakCache.h"
#include "app/TempoDetection.h"
#include "audio/DeckEngine.h"
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "audio/PcmStream.h"
#include "platform/afx/Archive.h"
#include "platform/win/SystemClock.h"
#include "platform/win/WindowMessage.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

constexpr int kMsgEffectChanged = kWmUser + 40;
constexpr int kEffectEnabled = 1;
constexpr int kEffectMixed = 2;

} // namespace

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
    // Comes after the engine is deleted, so no effect is destroyed while the engine still holds
    // it.
    RemoveAllEffects();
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
    // The fields go to a local and the effects to unique_ptrs, so an archive exception frees what
    // was read and leaves this media unchanged.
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
        // Thrown before e enters loaded, so unwinding does not delete an effect that the chain
        // still owns.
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
    // Refreshed before the base class writes the fields, because SerializeEffects writes no more
    // objects than this count and a reader takes the number to read from the stream.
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
    // Storing only: Serialize reads the effects itself, so that it can check them before the chain
    // changes.
    if (ar.IsStoring()) {
        for (int i = 0; i < m_effectCount && i < GetEffectChainLength(); ++i)
            ar.WriteObject(m_effects[static_cast<size_t>(i)]);
    }
}

// Takes ownership and appends. The effect must not be in the chain already, as each entry is
// deleted separately. An open engine hears of it only at the next UpdateEngineEffects.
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

int CMusic::RemoveEffect(CEffects* effect)
{
    if (m_effects.empty())
        return 0;
    const auto it = std::find(m_effects.begin(), m_effects.end(), effect);
    if (it == m_effects.end())
        return GetEffectChainLength();
    return RemoveEffectAt(effect, static_cast<int>(it - m_effects.begin()));
}

int CMusic::RemoveEffectAt(CEffects* effect, int index)
{
    // Pointer and index must agree, so an index gone stale after another removal deletes nothing.
    if (!effect || GetEffect(index) != effect)
        return 0;
    if (m_engine) {
        // The engine lets go before the effect is deleted.
        effect->m_slot = 0;
        // With slot 0 the effect is passed over by CollectSlotEffects, so the engine gets a set
        // without it. If another effect sits in the same slot, that one is lent instead.
        UpdateEngineEffects();
    }
    m_effects.erase(m_effects.begin() + index);
    delete effect;
    return 1;
}

void CMusic::RemoveAllEffects()
{
    // From the end, so each erase leaves the remaining indices valid.
    for (int i = GetEffectChainLength() - 1; i >= 0; --i)
        RemoveEffectAt(m_effects[static_cast<size_t>(i)], i);
}

CEffects* CMusic::FindEffect(int typeId) const
{
    for (CEffects* e : m_effects)
        if (e->m_typeId == typeId)
            return e;
    return nullptr;
}

CEffects* CMusic::GetEffectInSlot(int slot) const
{
    for (CEffects* e : m_effects)
        if (e->m_slot == slot)
            return e;
    return nullptr;
}

void CMusic::EnableEffect(int slot, int on, int notify)
{
    CEffects* e = GetEffectInSlot(slot);
    if (!e)
        return;
    if (m_engine)
        m_engine->SwitchEffect(e, on);
    else
        e->m_enabled = on != 0 ? 1 : 0;
    if (notify && GetEffectsWindow())
        SendWindowMessage(GetEffectsWindow(), kMsgEffectChanged, kEffectEnabled, reinterpret_cast<std::intptr_t>(e));
}

int CMusic::IsEffectEnabled(int slot) const
{
    const CEffects* e = GetEffectInSlot(slot);
    return e ? e->m_enabled.load() : 0;
}

void CMusic::SetEffectMix(int slot, int percent, int notify)
{
    CEffects* e = GetEffectInSlot(slot);
    if (!e)
        return;
    e->SetMix(percent);
    // After SetMix, so that the engine's refresh finds the new value.
    if (m_engine)
        m_engine->RefreshAhead();
    if (notify && GetEffectsWindow())
        SendWindowMessage(GetEffectsWindow(), kMsgEffectChanged, kEffectMixed, reinterpret_cast<std::intptr_t>(e));
}

void CMusic::ApplyEffectSettings(CEffects* target, CEffects* source)
{
    if (m_engine)
        m_engine->ApplyEffectSettings(target, source);
    else if (target && source)
        target->CopyFrom(*source);
}

int CMusic::AddEffectCopy(const CEffects* source)
{
    CEffects* copy = source ? CreateEffect(source->m_typeId) : nullptr;
    if (!copy)
        return 0;
    // CreateEffect supplies a fresh object of the same type; CopyFrom then brings the settings
    // over.
    copy->CopyFrom(*source);
    return AddEffect(copy);
}

// Fills out without gaps: with effects in slots 1 and 3 only, they land in out[0] and out[1] and
// the result is 2. The index is therefore not the slot number.
int CMusic::CollectSlotEffects(CEffects* out[3])
{
    int count = 0;
    for (int slot = 1; slot <= 3; ++slot) {
        CEffects* e = GetEffectInSlot(slot);
        if (!e)
            continue;
        if (!e->m_initialised && m_engine) {
            // In the chain's format: the stream's live, 16-bit stereo 44.1 kHz offline.
            m_engine->InitEffect(e);
            e->m_timeStamp = SystemClock::Milliseconds();
        }
        out[count++] = e;
    }
    return count;
}

void CMusic::UpdateEngineEffects()
{
    if (!m_engine)
        return;
    CEffects* lent[3] = {};
    const int count = CollectSlotEffects(lent);
    m_engine->SetEffects(count, lent);
}

void CMusic::DetachEngineEffects()
{
    if (!m_engine)
        return;
    // The engine lets go first; freeing the buffers earlier could pull them from under its feeder
    // thread.
    m_engine->SetEffects(0, nullptr);
    for (CEffects* e : m_effects)
        e->Free();
}

// source must be another media: copying from itself would grow the vector that the loop is
// walking.
void CMusic::CopyFrom(const CMusic& source)
{
    CMedia::CopyFrom(source);
    for (const CEffects* e : source.m_effects)
        AddEffectCopy(e);
    if (!source.m_effects.empty())
        UpdateEngineEffects();
}


// ---- Tempo detection ----------------------------------------------------------------

float CMusic::DetectBpm(float bpmMin, float bpmMax, int mode)
{
    if (!CTempoDetection::Mode(mode))
        return 0.0f;
    // An end point before the start point gives a length of 0 instead of a negative one.
    return CTempoDetection::DetectInFile(MediaPathResolver::Resolve(m_path), GetBytesPerSecond(),
                                         std::max(0, m_endPoint - m_startPoint), bpmMin, bpmMax, mode);
}

float CMusic::DetectBpmInBuffer(float bpmMin, float bpmMax, int, int, int channel)
{
    if (!m_engine)
        return 0.0f;
    return CTempoDetection::DetectInFrame(*m_engine, bpmMin, bpmMax, channel);
}

// ---- Peak cache -----------------------------------------------------------------------

std::string CMusic::GetPeakFileName() const
{
    return CPeakCache::FileNameFor(MediaPathResolver::Resolve(m_path));
}

int CMusic::CreatePeakFile()
{
    if (!m_peakCache)
        m_peakCache = std::make_unique<CPeakCache>();
    if (!m_peakCache->Create(GetPeakFileName()))
        return 0;
    // Saved before the offline opening, whose close gives these values back. The offline flag must
    // also be set before Open, which otherwise needs a card.
    SaveVolumeAndBalance();
    m_offline = 1;
    if (Open(nullptr, 0) != 1 || !m_engine || !m_engine->m_stream)
        return 0;
    // The peaks cover the file from its first sample, wherever the media starts.
    if (m_engine->m_stream->Seek(0) != 1)
        return 0;
    if (!m_peakCache->Prepare(m_engine->GetBitsPerSample(), m_engine->GetChannels(), m_engine->GetBlockAlign(),
                              m_engine->m_stream->GetDataSize()))
        return 0;
    // AddChunk raises this from zero while the chunks are written; WritePeakTrailer stores the
    // result.
    m_peakMaximum = 0;
    return 1;
}

int CMusic::WritePeakChunk()
{
    if (!m_peakCache || !m_engine || !m_peakCache->GetReadBuffer())
        return 0;
    // Read without the skip: the peaks follow the sound block for block.
    const int read = m_engine->ReadDecoded(m_peakCache->GetReadBuffer(), CPeakCache::kChunkBytes, 0);
    const uint32_t taken = m_peakCache->AddChunk(uint32_t(std::max(0, read)), &m_peakMaximum);
    // A short last chunk is added to the peaks but still returns 0, which ends the caller's loop.
    // Two and a half chunks of sound give two full counts, then 0.
    return taken >= CPeakCache::kChunkBytes ? int(taken) : 0;
}

int CMusic::WritePeakTrailer()
{
    return m_peakCache ? m_peakCache->WriteTrailer(m_peakMaximum) : 0;
}

void CMusic::ClosePeakFile()
{
    if (m_peakCache)
        m_peakCache->Close();
}

int CMusic::OpenPeakFile()
{
    if (!m_peakCache)
        m_peakCache = std::make_unique<CPeakCache>();
    // The media's length sets the largest file size accepted, so it has to be known before this
    // call.
    return m_peakCache->Open(GetPeakFileName(), CPeakCache::MaxFileBytes(GetLength()));
}

int CMusic::ReadPeakFile()
{
    return m_peakCache ? m_peakCache->Read(&m_peakMaximum) : 0;
}

int CMusic::FindPeak8(const char* data, int count)
{
    return CPeakCache::FindPeak8(data, count);
}

int CMusic::FindPeak16(const short* data, int count)
{
    return CPeakCache::FindPeak16(data, count);
}

// The data belongs to the cache, so callers must not free it; null before the first peak file use.
const unsigned char* CMusic::GetPeakData() const
{
    return m_peakCache ? m_peakCache->GetPeakData() : nullptr;
}

int CMusic::GetPeakDataSize() const
{
    return m_peakCache ? m_peakCache->GetPeakDataSize() : 0;
}

int CMusic::GetPeakBlockSize() const
{
    return m_peakCache ? m_peakCache->GetBlockSize() : 0;
}
