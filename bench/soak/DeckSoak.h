#pragma once
// The underrun soak: sixteen decks on one virtual card, each with a full
// processing chain, WAV and MP3 files at three rates, and random transport and
// parameter moves every few milliseconds. On the real-time card the control
// loop runs on the calling thread (it stands for the user-interface thread);
// on the manual clock the caller's thread also plays the card and runs the
// feeder passes, so a short run is exact and quick on any machine.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QObject>

#include "SoakDeck.h"
#include "SoakFixtures.h"
#include "audio/SoundCard.h"

struct SoakSettings {
    int decks = 16;
    int frameMs = 500;       // DxBuffer
    int intervalMs = 50;     // DxInterval
    int fixtureSeconds = 20; // length of each source file (the decks loop)
    int moveMinMs = 5;       // a random move every moveMinMs..moveMaxMs
    int moveMaxMs = 60;
    unsigned seed = 1;
    bool manualClock = false;
};

struct SoakFigures {
    double seconds = 0;          // of play
    uint64_t underruns = 0;      // over all decks
    uint64_t cardUnderruns = 0;  // as the card counted them
    uint64_t moves = 0;
    uint64_t endsOfPlay = 0;
    double worstPassMs = 0;      // longest feeder pass of any deck
    double worstPeriodMs = 0;    // longest time between two passes of one deck
    double cpuPerDeckPercent = 0;    // mean feeder CPU of a deck, of one core
    double maxCpuPerDeckPercent = 0;
    double processCpuPercent = 0;    // the whole process, of one core
    double rssMb = 0;
    double peakRssMb = 0;
    double load1 = 0;
};

class DeckSoak : public QObject {
public:
    explicit DeckSoak(const SoakSettings& settings);
    ~DeckSoak() override;

    // Makes the files, opens the card and starts every deck; false with a message.
    bool Start(std::string* error);
    // Plays `seconds`; on the real-time card prints a line to `out` every
    // `reportSeconds` (none when out is null).
    void Run(double seconds, FILE* out = nullptr, double reportSeconds = 10);
    SoakFigures Figures() const;
    void PrintDecks(FILE* out) const;
    // True when every deck's feeder got the raised priority it asks for.
    bool RaisedPriority() const;
    static void PrintLine(FILE* out, const SoakFigures& f, int intervalMs);

    bool event(QEvent* e) override;

private:
    void RunManual(double seconds);
    void RunRealTime(double seconds, FILE* out, double reportSeconds);
    void Move();

    SoakSettings m_settings;
    SoakFixtures m_fixtures;
    SoakDesigns m_designs;
    std::unique_ptr<CSoundCard> m_card;
    std::vector<std::unique_ptr<SoakDeck>> m_decks;
    std::mt19937 m_rng;
    uint64_t m_moves = 0;
    uint64_t m_endsOfPlay = 0;
    double m_played = 0;       // seconds
    double m_cpuStart = 0;     // process CPU at the start of play
};
