/*
 * Plays a set of decks against a virtual card while random moves disturb them, and gathers timing,
 * underrun, CPU and memory figures. Start prepares the process-wide audio settings, the files, the
 * card and the decks, and has to succeed before Run. Run then follows one of two loops: one steps
 * the clock and the feeders itself, the other sleeps between moves while real time passes. Both
 * deliver posted end-of-play events on the calling thread and update m_played, the divisor for the
 * CPU percentages in Figures.
 */
#include "DeckSoak.h"

#include "audio/EndOfPlayEvent.h"
#include "audio/FeederThread.h"
#include "platform/sound/SoundSystem.h"
#include "platform/sound/VirtualOutput.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kCardRate = 44100;
constexpr int kTickMs = 10; // the manual clock's step, as the real-time card's block

// Counts CPU time of all threads in the process, so the figure can exceed one second per second of
// play.
double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double RssMb()
{
    // The first two fields are total and resident size in pages. With 4096-byte pages, 25600
    // resident pages give 100 MB; if the file cannot be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        // Drops the rest of the line, so the next read starts at a key again. If the key is never
        // found, the function returns 0.
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

} // namespace

DeckSoak::DeckSoak(const SoakSettings& settings)
    : m_settings(settings), m_fixtures(settings.fixtureSeconds), m_rng(settings.seed)
{
}

// The decks go first because each holds a reference to the card and closes its engine on
// destruction. The clock and pacing switches are global, so they are put back only once nothing
// here uses them.
DeckSoak::~DeckSoak()
{
    m_decks.clear();
    m_card.reset();
    if (m_settings.manualClock) {
        CFeederThread::SetManualPacing(false);
        SoundSystem::setManualClock(false);
    }
}

bool DeckSoak::Start(std::string* error)
{
    // These settings act on the whole process and are made before the card and the deck engines
    // they are meant for.
    setenv("TAVELLO_AUDIO", "virtual", 1);
    SoundSystem::setManualClock(m_settings.manualClock);
    CFeederThread::SetManualPacing(m_settings.manualClock);
    CDeckEngine::SetDefaultTiming(m_settings.frameMs, m_settings.intervalMs);
    if (!m_fixtures.Make(error))
        return false;
    m_card = std::make_unique<CSoundCard>(0);
    if (m_card->Open(this, -1, kCardRate, 2, 0) != 1) {
        *error = "the virtual card does not open";
        return false;
    }
    const auto& files = m_fixtures.Files();
    for (int i = 0; i < m_settings.decks; ++i) {
        m_decks.push_back(std::make_unique<SoakDeck>(*m_card, m_designs, m_settings.frameMs));
        // Hands the files out in turn: with six files, deck 7 (i = 6) gets the first one again.
        const std::string& file = files[size_t(i) % files.size()];
        if (!m_decks.back()->Load(file)) {
            *error = "deck " + std::to_string(i + 1) + " does not open " + file;
            return false;
        }
    }
    // Taken last, so making the files and opening the decks does not count as CPU used in play.
    m_cpuStart = ProcessCpuSeconds();
    return true;
}

bool DeckSoak::event(QEvent* e)
{
    if (e->type() != CEndOfPlayEvent::EventType())
        return QObject::event(e);
    // The event carries the pointer that the deck gave to its engine's Open. It is only compared
    // with the decks held here and is used through the list, so an event for an unknown deck
    // changes nothing.
    auto* deck = static_cast<SoakDeck*>(static_cast<CEndOfPlayEvent*>(e)->LParam());
    for (const auto& d : m_decks) {
        if (d.get() == deck) {
            ++m_endsOfPlay;
            d->Restart();
        }
    }
    return true;
}

void DeckSoak::Move()
{
    // Needs at least one deck, since the upper bound is size() - 1 and both bounds are inclusive.
    SoakDeck& deck = *m_decks[std::uniform_int_distribution<size_t>(0, m_decks.size() - 1)(m_rng)];
    deck.RandomMove(m_rng, m_fixtures.Files());
    ++m_moves;
}

void DeckSoak::Run(double seconds, FILE* out, double reportSeconds)
{
    if (m_settings.manualClock)
        RunManual(seconds);
    else
        RunRealTime(seconds, out, reportSeconds);
}

void DeckSoak::RunManual(double seconds)
{
    // The unchecked cast relies on Start having selected the virtual output.
    auto* output = static_cast<VirtualOutput*>(m_card->GetSoundOutput());
    std::uniform_int_distribution<int> gap(m_settings.moveMinMs, m_settings.moveMaxMs);
    const int64_t endMs = int64_t(seconds * 1000);
    int64_t nextMove = gap(m_rng);
    int64_t nextPass = m_settings.intervalMs;
    for (int64_t now = kTickMs; now <= endMs; now += kTickMs) {
        // One 10 ms tick at 44100 Hz is 441, with no remainder, so the card does not drift from
        // the loop's clock.
        output->advance(kCardRate * kTickMs / 1000);
        // A loop, because gaps can be shorter than a tick: with gaps of 5 ms, two moves fall
        // within one 10 ms step.
        while (nextMove <= now) {
            Move();
            nextMove += gap(m_rng);
        }
        // At an interval of 50 ms, each deck gets a pass at 50, 100, 150 and so on. The card has
        // already advanced and due moves have been made, so the pass sees both.
        if (nextPass <= now) {
            for (const auto& d : m_decks)
                d->Engine().GetFeederThread().Step();
            nextPass += m_settings.intervalMs;
        }
        // This loop does not return to an event loop, so waiting end-of-play events are delivered
        // here by hand.
        QCoreApplication::sendPostedEvents(this);
        m_played = double(now) / 1000.0;
    }
}

void DeckSoak::RunRealTime(double seconds, FILE* out, double reportSeconds)
{
    using clock = std::chrono::steady_clock;
    std::uniform_int_distribution<int> gap(m_settings.moveMinMs, m_settings.moveMaxMs);
    const auto start = clock::now();
    const auto end = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(seconds));
    auto nextReport = start + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(reportSeconds));
    // Play time adds up over repeated calls, in step with the CPU and underrun totals.
    const double playedBefore = m_played;
    for (auto now = clock::now(); now < end; now = clock::now()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(gap(m_rng)));
        Move();
        QCoreApplication::sendPostedEvents(this);
        m_played = playedBefore + std::chrono::duration<double>(clock::now() - start).count();
        // Checked once per move, so a line may come late by about one gap. The next due time
        // advances from the planned one, which keeps the lateness from adding up.
        if (out && clock::now() >= nextReport) {
            PrintLine(out, Figures(), m_settings.intervalMs);
            nextReport += std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(reportSeconds));
        }
    }
    m_played = playedBefore + std::chrono::duration<double>(clock::now() - start).count();
}

SoakFigures DeckSoak::Figures() const
{
    SoakFigures f;
    f.seconds = m_played;
    f.moves = m_moves;
    f.endsOfPlay = m_endsOfPlay;
    f.cardUnderruns = m_card ? m_card->GetUnderruns() : 0;
    double cpu = 0;
    for (const auto& d : m_decks) {
        f.underruns += d->Underruns();
        f.worstPassMs = std::max(f.worstPassMs, double(d->WorstPassNs()) / 1e6);
        f.worstPeriodMs = std::max(f.worstPeriodMs, double(d->WorstPeriodNs()) / 1e6);
        // Feeder CPU as a share of play time: 0.6 s over 60 s is 1%. Before any play the share is
        // 0, which avoids dividing by zero.
        const double share = m_played > 0 ? d->FeederCpuSeconds() / m_played * 100.0 : 0.0;
        cpu += share;
        f.maxCpuPerDeckPercent = std::max(f.maxCpuPerDeckPercent, share);
    }
    f.cpuPerDeckPercent = m_decks.empty() ? 0.0 : cpu / double(m_decks.size());
    f.processCpuPercent = m_played > 0 ? (ProcessCpuSeconds() - m_cpuStart) / m_played * 100.0 : 0.0;
    f.rssMb = RssMb();
    f.peakRssMb = PeakRssMb();
    double load[3] = {0, 0, 0};
    // getloadavg returns the number of values it filled, or -1 on failure, in which case load1
    // stays 0.
    if (getloadavg(load, 3) > 0)
        f.load1 = load[0];
    return f;
}

void DeckSoak::PrintLine(FILE* out, const SoakFigures& f, int intervalMs)
{
    std::fprintf(out,
                 "%7.1f s  underruns %llu (card %llu)  moves %llu  worst pass %.2f ms, worst period %.1f ms "
                 "(interval %d ms)  feeder cpu/deck %.2f%% (max %.2f%%)  process cpu %.0f%%  rss %.1f MB (peak %.1f)  "
                 "load %.2f\n",
                 f.seconds, static_cast<unsigned long long>(f.underruns), static_cast<unsigned long long>(f.cardUnderruns),
                 static_cast<unsigned long long>(f.moves), f.worstPassMs, f.worstPeriodMs, intervalMs,
                 f.cpuPerDeckPercent, f.maxCpuPerDeckPercent, f.processCpuPercent, f.rssMb, f.peakRssMb, f.load1);
    // Flushed at once, so progress shows even when the output goes to a file or a pipe.
    std::fflush(out);
}

bool DeckSoak::RaisedPriority() const
{
    // With no decks this is true, as all_of is for an empty range.
    return std::all_of(m_decks.begin(), m_decks.end(),
                       [](const auto& d) { return d->Engine().GetFeederThread().HasRaisedPriority(); });
}

void DeckSoak::PrintDecks(FILE* out) const
{
    for (size_t i = 0; i < m_decks.size(); ++i) {
        const SoakDeck& d = *m_decks[i];
        const std::string& file = d.File();
        std::fprintf(out, "  deck %2zu  %-18s  underruns %llu  worst pass %.2f ms  worst period %.1f ms  cpu %.2f%%\n",
                     i + 1, file.substr(file.find_last_of('/') + 1).c_str(),
                     static_cast<unsigned long long>(d.Underruns()), double(d.WorstPassNs()) / 1e6,
                     double(d.WorstPeriodNs()) / 1e6, m_played > 0 ? d.FeederCpuSeconds() / m_played * 100.0 : 0.0);
    }
}
