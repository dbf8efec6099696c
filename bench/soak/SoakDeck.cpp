/*
 * Runs one deck for the soak: it opens a file on a fresh engine, applies the processing chain and
 * makes random changes while the engine plays. The effects belong to the deck and outlive each
 * engine, so a reload attaches the same objects again. Load saves the old engine's measurements
 * before replacing it, and the figure methods combine those with the current engine's. A
 * successful Load is expected before the other calls, because they use the engine without checking
 * for null.
 */
#include "SoakDeck.h"

#include "audio/SoundCard.h"

#include <algorithm>

namespace {

// The order has to match the cases in RandomMove, whose result is the index into this table.
const char* const kMoveNames[SoakDeck::kMoveKinds] = {
    "seek", "pause/play", "reverse", "reload", "pitch", "equaliser", "kill",
    "gain", "effect mix", "effect settings", "frame length", "nudge", "volume",
};

int Uniform(std::mt19937& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

} // namespace

const char* SoakDeck::MoveName(int kind)
{
    return kind >= 0 && kind < kMoveKinds ? kMoveNames[kind] : "?";
}

SoakDeck::SoakDeck(CSoundCard& card, const SoakDesigns& designs, int frameMs)
    : m_card(card), m_designs(designs), m_frameMs(frameMs)
{
    for (CEffects* e : {static_cast<CEffects*>(&m_reverb), static_cast<CEffects*>(&m_phaser),
                        static_cast<CEffects*>(&m_filter)}) {
        e->m_owner = this;
        e->m_enabled = 1;
    }
}

SoakDeck::~SoakDeck()
{
    // Closed by hand because members are destroyed in reverse order: the effects, declared after
    // the engine, would otherwise be gone while it was still open.
    if (m_engine)
        m_engine->Close();
}

bool SoakDeck::Load(const std::string& path)
{
    if (m_engine) {
        // Must come before the engine is closed and replaced, or its counts would be lost from the
        // totals.
        KeepFigures();
        m_engine->Close();
    }
    m_engine = std::make_unique<CDeckEngine>();
    m_engine->m_options = 13; // as the music media opens its decks
    m_file = path;
    if (m_engine->Open(path.c_str(), &m_card, this) != 1)
        return false;
    m_engine->m_loop = 1;
    // The chain is set up before Play, so the sound starts with gain, filters and effects in
    // place.
    SetUpChain();
    m_engine->Play();
    return true;
}

void SoakDeck::SetUpChain()
{
    CDeckEngine& e = *m_engine;
    e.SetGain(2);
    // The designs are shared by reference and held as const; the cast is only there to suit the
    // engine's parameter types.
    e.SetKills(0, const_cast<CFilterDesign*>(&m_designs.kill), 0, nullptr, 0, nullptr);
    auto* bands = const_cast<CFilterDesign*>(m_designs.bands);
    e.SetEqualizer(1, 30, &bands[0], -20, &bands[1], 40, &bands[2]);
    CEffects* effects[] = {&m_reverb, &m_phaser, &m_filter};
    for (CEffects* fx : effects)
        e.InitEffect(fx);
    e.SetEffects(3, effects);
}

void SoakDeck::Restart()
{
    m_engine->Seek(0);
    m_engine->Play();
}

// Underruns and CPU time are added up, while the worst times keep their maximum: 3 ms and then 5
// ms stays 5 ms. A negative CPU reading counts as zero.
void SoakDeck::KeepFigures()
{
    CFeederThread& feeder = m_engine->GetFeederThread();
    m_pastUnderruns += m_engine->GetUnderruns();
    m_pastCpu += std::max(0.0, feeder.CpuSeconds());
    m_pastWorstPass = std::max(m_pastWorstPass, feeder.WorstPassNs());
    m_pastWorstPeriod = std::max(m_pastWorstPeriod, feeder.WorstPeriodNs());
}

double SoakDeck::FeederCpuSeconds() const
{
    return m_pastCpu + std::max(0.0, m_engine->GetFeederThread().CpuSeconds());
}

int64_t SoakDeck::WorstPassNs() const
{
    return std::max(m_pastWorstPass, m_engine->GetFeederThread().WorstPassNs());
}

int64_t SoakDeck::WorstPeriodNs() const
{
    return std::max(m_pastWorstPeriod, m_engine->GetFeederThread().WorstPeriodNs());
}

int SoakDeck::RandomMove(std::mt19937& rng, const std::vector<std::string>& files)
{
    CDeckEngine& e = *m_engine;
    const int kind = Uniform(rng, 0, kMoveKinds - 1);
    switch (kind) {
    case 0:
        // The inner max keeps the bounds in order when the range is empty, giving a seek to 0.
        e.Seek(Uniform(rng, 0, std::max(0, e.GetRangeLength() - 1)));
        break;
    case 1:
        if (e.m_playing && !e.m_paused)
            e.Pause();
        else
            e.Play();
        break;
    case 2:
        e.SetDirection(e.IsReversed() ? 1 : -1);
        break;
    case 3:
        // Load replaces the engine that e refers to, so e must not be used after this call.
        Load(files[size_t(Uniform(rng, 0, int(files.size()) - 1))]);
        break;
    case 4:
        // Whole steps divided by ten: -10.0 to 10.0 in steps of 0.1.
        e.SetPitch(Uniform(rng, -100, 100) / 10.0);
        break;
    case 5:
        e.SetBassGain(Uniform(rng, -120, 120));
        e.SetMidGain(Uniform(rng, -120, 120));
        e.SetTrebleGain(Uniform(rng, -120, 120));
        break;
    case 6:
        e.SetKillBass(e.GetChain().GetKillSwitch(0) ? 0 : 1);
        break;
    case 7:
        e.SetGain(Uniform(rng, -6, 6));
        break;
    case 8: {
        CEffects* effects[] = {&m_reverb, &m_phaser, &m_filter};
        effects[Uniform(rng, 0, 2)]->SetMix(Uniform(rng, 0, 100));
        break;
    }
    case 9: {
        // The effect dialog's apply: a copy's settings into the running effect.
        CPhasing edited;
        // Starting from the running settings means only the mix differs when they are applied.
        edited.CopyFrom(m_phaser);
        edited.SetMix(Uniform(rng, 20, 80));
        e.ApplyEffectSettings(&m_phaser, &edited);
        break;
    }
    case 10:
        // Switches between the configured length and its double, for example 500 and 1000.
        e.SetFrameLength(e.m_frameLength == m_frameMs ? m_frameMs * 2 : m_frameMs);
        break;
    case 11:
        e.MovePosition(Uniform(rng, -400, 400));
        break;
    case 12:
        e.SetVolume(Uniform(rng, -2000, 0));
        break;
    }
    return kind;
}
