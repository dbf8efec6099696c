#pragma once
// One deck of the soak: a deck engine on the card, looping its file, with gain,
// bass kill, three-band equaliser and a reverb, a phaser and a swept filter,
// and the random moves a DJ's hands (or the sequencer) make on it. Everything
// here runs on the control thread, which stands for the user-interface thread.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/EffectBenchRig.h"

#include "audio/DeckEngine.h"
#include "audio/EffectsOwner.h"
#include "audio/FXFilter.h"
#include "audio/FilterDesign.h"
#include "audio/Phasing.h"
#include "audio/Reverb.h"

class CSoundCard;

// The filter designs every deck's kill and equaliser use (made once, read by all).
using SoakDesigns = benchrig::DeskDesigns;

class SoakDeck : private CEffectsOwner {
public:
    static constexpr int kMoveKinds = 13;
    static const char* MoveName(int kind);

    SoakDeck(CSoundCard& card, const SoakDesigns& designs, int frameMs);
    ~SoakDeck();
    SoakDeck(const SoakDeck&) = delete;
    SoakDeck& operator=(const SoakDeck&) = delete;

    // Opens the file, sets up the chain, loops and plays; false when it does not open.
    bool Load(const std::string& path);
    // One random move; the kind made.
    int RandomMove(std::mt19937& rng, const std::vector<std::string>& files);
    // After an end of play (none is expected: the deck loops).
    void Restart();

    CDeckEngine& Engine() { return *m_engine; }
    const std::string& File() const { return m_file; }
    uint64_t Underruns() const { return m_engine->GetUnderruns() + m_pastUnderruns; }
    // Over every feeder thread the deck has had.
    double FeederCpuSeconds() const;
    int64_t WorstPassNs() const;
    int64_t WorstPeriodNs() const;
    int FeederIntervalMs() const { return m_engine->m_feederInterval; }

private:
    float GetEffectiveTempo() const override { return 126.0f; }
    void SetUpChain();
    // Before the engine closes: keeps what its feeder and buffers measured.
    void KeepFigures();

    CSoundCard& m_card;
    const SoakDesigns& m_designs;
    int m_frameMs;
    std::unique_ptr<CDeckEngine> m_engine;
    std::string m_file;
    CReverb m_reverb;
    CPhasing m_phaser;
    CFXFilter m_filter;
    uint64_t m_pastUnderruns = 0;
    double m_pastCpu = 0.0;
    int64_t m_pastWorstPass = 0;
    int64_t m_pastWorstPeriod = 0;
};
