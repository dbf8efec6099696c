// The document's channel filters, the ten-band equaliser of the playing music
// and the kills, heard on manual-clock virtual cards.
#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "audio/BeatDetector.h"
#include "audio/DeckEngine.h"
#include "audio/EqBank.h"

#include "MusicDocFixture.h"
#include "../audio/FilterResponse.h"
#include "../audio/PcmWavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

using filterresponse::Response;
using filterresponse::ResponseDb;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kRate = 44100;
constexpr uint32_t kStep = kRate / 20; // 50 ms

// A stereo tone file, the same in both channels.
void WriteTone(const std::string& path, double hz, double amplitude, double seconds)
{
    std::vector<int> samples;
    const int n = int(seconds * kRate);
    for (int i = 0; i < n; ++i) {
        const int v = int(std::lround(amplitude * std::sin(2 * kPi * hz * i / kRate)));
        samples.push_back(v);
        samples.push_back(v);
    }
    pcmwav::Write(path, kRate, 2, 16, samples);
}

// The amplitude of one frequency in one channel of interleaved stereo.
double Amplitude(const std::vector<int16_t>& pcm, int channel, double hz, size_t fromFrame, size_t frames)
{
    std::complex<double> acc = 0.0;
    for (size_t i = fromFrame; i < fromFrame + frames; ++i)
        acc += double(pcm[2 * i + channel]) * std::polar(1.0, -2 * kPi * hz * double(i) / kRate);
    return 2.0 * std::abs(acc) / double(frames);
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

class ChannelFiltersTest : public musicrig::DocOnCards {
protected:
    void SetUp() override
    {
        DocOnCards::SetUp();
        SetupEqualizerBands();
        doc->SetupBeatFilters();
    }

    CMusic* AddTone(const std::string& name, double hz, int channel = 0, double amplitude = 3000.0)
    {
        const std::string path = rig.dir.file(name);
        WriteTone(path, hz, amplitude, 6.0);
        auto* m = new CMusic;
        m->SetFile(path, name, kRate, 6000, 0);
        m->SetChannel(channel);
        m->SetListIndex(int(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(m);
        return m;
    }

    // What the card plays over ms, 50 ms at a time, with feeder passes and ticks.
    std::vector<int16_t> Run(const std::vector<CMusic*>& decks, int ms, CSoundCard* card = nullptr)
    {
        std::vector<int16_t> out;
        for (int t = 0; t < ms; t += 50) {
            std::vector<int16_t> part(size_t(kStep) * 2);
            musicrig::Rig::Out(card ? *card : rig.card1)->advance(kStep, part.data());
            out.insert(out.end(), part.begin(), part.end());
            for (CMusic* m : decks)
                if (m->GetEngine())
                    m->GetEngine()->GetFeederThread().Step();
            clock.now += 50;
            doc->ActionTick(0);
        }
        return out;
    }
};

} // namespace

// At the default settings: the kills and bands where the settings put them.
TEST_F(ChannelFiltersTest, DefaultDesigns)
{
    struct Case {
        const char* what;
        uint32_t flags;
        double f1, f2;
        double lowEdge, highEdge; // -3 dB points, 0 for none
    };
    const Case cases[6] = {
        {"bass kill", 0x1442, 200, 0, 200, 0},      {"mid kill", 0x1422, 500, 2000, 500, 0},
        {"treble kill", 0x1422, 3000, 0, 3000, 0},  {"bass band", 0x1482, 20, 500, 20, 500},
        {"mid band", 0x1482, 200, 5000, 200, 5000}, {"treble band", 0x1482, 2000, 20000, 2000, 20000},
    };
    for (int i = 0; i < 6; ++i) {
        const CFilterDesign& d = doc->m_filters[i];
        const Case& c = cases[i];
        EXPECT_EQ(d.m_flags, c.flags) << c.what;
        EXPECT_EQ(d.m_order, 2) << c.what;
        EXPECT_EQ(d.m_freq1, c.f1) << c.what;
        EXPECT_EQ(d.m_freq2, c.f2) << c.what;
        EXPECT_EQ(d.m_q, 0.0) << c.what;
        // The band passes' gain is taken at their centre: their edges lie near -3 dB.
        for (double edge : {c.lowEdge, c.highEdge}) {
            if (edge <= 0)
                continue;
            EXPECT_NEAR(ResponseDb(d, edge), -3.0, 0.25) << c.what << " at " << edge;
        }
    }
    EXPECT_LT(ResponseDb(doc->m_filters[0], 60), -20.0);   // a second-order high pass, an octave and more below
    EXPECT_NEAR(ResponseDb(doc->m_filters[0], 5000), 0.0, 0.01);
    EXPECT_NEAR(ResponseDb(doc->m_filters[2], 100), 0.0, 0.01);
    EXPECT_NEAR(ResponseDb(doc->m_filters[5], 6300), 0.0, 0.1); // pass band centre
    EXPECT_EQ(g_BeatFilterCutoff, 90);
    EXPECT_EQ(g_BeatFilterDesign.m_flags, 0x1422u);
    EXPECT_EQ(g_BeatFilterDesign.m_order, 4);
    EXPECT_NEAR(ResponseDb(g_BeatFilterDesign, 90), -3.01, 0.02);
}

// The settings move the corners; frequencies that would make an unstable
// filter keep the default ones.
TEST_F(ChannelFiltersTest, SettingsMoveTheCornersAndUnplayableOnesKeepTheDefaults)
{
    CAppSettings& s = app->m_settings;
    s.kGrave = 300;
    s.qMedium = 8000;
    s.kAigu = 30000; // beyond half the rate
    s.fGrave = 0;    // no corner
    s.fAigu = 5000;  // edges swapped
    s.qAigu = 2000;
    s.tLevel = 9;
    doc->SetupBeatFilters();
    EXPECT_NEAR(ResponseDb(doc->m_filters[0], 300), -3.01, 0.02);
    EXPECT_NEAR(ResponseDb(doc->m_filters[4], 8000), -3.0, 0.25);
    EXPECT_NEAR(ResponseDb(doc->m_filters[2], 3000), -3.01, 0.02);
    EXPECT_NEAR(ResponseDb(doc->m_filters[3], 20), -3.0, 0.25);
    EXPECT_NEAR(ResponseDb(doc->m_filters[3], 500), -3.0, 0.25);
    EXPECT_NEAR(ResponseDb(doc->m_filters[5], 2000), -3.0, 0.25);
    EXPECT_NEAR(ResponseDb(doc->m_filters[5], 20000), -3.0, 0.25);
    EXPECT_EQ(g_BeatFilterCutoff, 90);
    for (int limit : {22050, 22049}) {
        s.kAigu = limit;
        doc->SetupBeatFilters();
        EXPECT_EQ(doc->m_filters[2].m_freq1, limit == 22050 ? 3000 : 22049);
    }
}

// On a playing deck the bass kill takes 60 Hz down by about 20 dB, the treble
// kill 10 kHz; and a kill set before loading is heard from the first sample.
TEST_F(ChannelFiltersTest, KillsOnAPlayingDeckFromTheFirstSample)
{
    struct Case {
        const char* what;
        double hz;
        void (CMusic::*kill)(int);
    };
    const Case cases[] = {{"bass", 60, &CMusic::SetKillBass}, {"treble", 10000, &CMusic::SetKillTreble}};
    for (const Case& c : cases) {
        CMusic* m = AddTone(std::string(c.what) + ".wav", c.hz);
        ASSERT_EQ(doc->PlayMedia(m, doc->GetMixTime()), 1);
        std::vector<int16_t> out = Run({m}, 1000);
        const double open = Amplitude(out, 0, c.hz, kRate / 2, kRate / 2);
        (m->*c.kill)(1);
        out = Run({m}, 1500);
        const double killed = Amplitude(out, 0, c.hz, kRate, kRate / 2);
        EXPECT_NEAR(Db(killed / open), ResponseDb(doc->m_filters[c.hz < 1000 ? 0 : 2], c.hz), 0.5) << c.what;
        EXPECT_LT(Db(killed / open), -20.0) << c.what;
        doc->StopMediaNow(m, 0);
        doc->UnloadMedia(m);

        // Set before the deck is loaded: the frame filled at loading has it.
        CMusic* early = AddTone(std::string(c.what) + "-early.wav", c.hz);
        (early->*c.kill)(1);
        ASSERT_EQ(doc->PlayMedia(early, doc->GetMixTime()), 1);
        out = Run({early}, 200);
        EXPECT_LT(Db(Amplitude(out, 0, c.hz, 0, kRate / 10) / open), -18.0) << c.what << " in the first 100 ms";
        EXPECT_LT(Db(Amplitude(out, 1, c.hz, kRate / 10, kRate / 10) / open), -18.0) << c.what;
        doc->StopMediaNow(early, 0);
        doc->UnloadMedia(early);
    }
}

namespace {

// The bank's response (dB) at a frequency with band `band` at `db` and the
// others flat: the sum of the ten sections' responses.
double BankResponseDb(double hz, int band, int db)
{
    std::complex<double> sum = 0.0;
    for (int i = 0; i < kEqualizerBandCount; ++i)
        sum += (i == band ? std::pow(10.0, db / 20.0) : 1.0) * Response(g_EqualizerBands[i], hz);
    return Db(std::abs(sum));
}

double PredictedBankChange(double hz, int band, int db)
{
    return BankResponseDb(hz, band, db) - BankResponseDb(hz, band, 0);
}

} // namespace

// +12 dB on the 1040 Hz band moves a 1040 Hz tone by what the ten sections
// predict and a 130 Hz tone by less than 1 dB; a side only reaches its channel,
// a band outside 0..9 nothing.
TEST_F(ChannelFiltersTest, TheBankShapesThePlayingDecks)
{
    CMusic* high = AddTone("1040.wav", 1040, 0);
    CMusic* low = AddTone("130.wav", 130, 1);
    low->SetOutput(1);
    ASSERT_EQ(doc->PlayMedia(high, doc->GetMixTime()), 1);
    ASSERT_EQ(doc->PlayMedia(low, doc->GetMixTime()), 1);
    ASSERT_EQ(low->GetOutputCard(), &rig.card2);
    doc->EnableEqualizers(1);
    ASSERT_TRUE(high->GetEngine()->GetChain().HasEqualizerBank());
    ASSERT_TRUE(low->GetEngine()->GetChain().HasEqualizerBank());

    auto play = [&](int ms, std::vector<int16_t>* second) {
        std::vector<int16_t> first, other;
        for (int t = 0; t < ms; t += 50) {
            auto a = Run({high, low}, 50);
            first.insert(first.end(), a.begin(), a.end());
            std::vector<int16_t> b(size_t(kStep) * 2);
            musicrig::Rig::Out(rig.card2)->advance(kStep, b.data());
            other.insert(other.end(), b.begin(), b.end());
        }
        *second = other;
        return first;
    };
    const size_t tail = kRate / 2, from = kRate; // the last half second of 1.5 s
    std::vector<int16_t> lowOut;
    std::vector<int16_t> highOut = play(1500, &lowOut);
    const double highFlat[2] = {Amplitude(highOut, 0, 1040, from, tail), Amplitude(highOut, 1, 1040, from, tail)};
    const double lowFlat = Amplitude(lowOut, 0, 130, from, tail);

    doc->SetEqualizerBand(0, 10, 12); // no such band
    doc->SetEqualizerBand(2, 5, 12);  // no such side
    doc->SetEqualizerBand(0, 5, 12);
    highOut = play(1500, &lowOut);
    EXPECT_NEAR(Db(Amplitude(highOut, 0, 1040, from, tail) / highFlat[0]), PredictedBankChange(1040, 5, 12), 0.5);
    EXPECT_NEAR(Db(Amplitude(highOut, 1, 1040, from, tail) / highFlat[1]), 0.0, 0.05);
    EXPECT_LT(std::fabs(Db(Amplitude(lowOut, 0, 130, from, tail) / lowFlat)), 1.0);

    doc->SetEqualizerBand(1, 5, 12);
    highOut = play(1500, &lowOut);
    EXPECT_NEAR(Db(Amplitude(highOut, 1, 1040, from, tail) / highFlat[1]), PredictedBankChange(1040, 5, 12), 0.5);

    doc->EnableEqualizers(0);
    EXPECT_FALSE(high->GetEngine()->GetChain().HasEqualizerBank());
    EXPECT_FALSE(low->GetEngine()->GetChain().HasEqualizerBank());
}

// With the equaliser bar's switch on, play gives the deck a bank with the
// settings' gains, also on resuming from a pause.
TEST_F(ChannelFiltersTest, PlayFollowsTheEqualiserSwitch)
{
    app->m_settings.equalizer[5] = 12;              // left, 1040 Hz
    CMusic* off = AddTone("off.wav", 1040, 0);
    ASSERT_EQ(doc->PlayMedia(off, doc->GetMixTime()), 1);
    EXPECT_FALSE(off->GetEngine()->GetChain().HasEqualizerBank());
    const std::vector<int16_t> plain = Run({off}, 1000);
    doc->StopMediaNow(off, 0);
    doc->UnloadMedia(off);

    app->m_settings.equalizer[kEqualizerSwitch] = 1;
    CMusic* on = AddTone("on.wav", 1040, 0);
    ASSERT_EQ(doc->PlayMedia(on, doc->GetMixTime()), 1);
    ASSERT_TRUE(on->GetEngine()->GetChain().HasEqualizerBank());
    const std::vector<int16_t> shaped = Run({on}, 1000);
    const size_t from = kRate / 2, n = kRate / 2;
    const double change = Db(Amplitude(shaped, 0, 1040, from, n) / Amplitude(plain, 0, 1040, from, n));
    EXPECT_NEAR(change, BankResponseDb(1040, 5, 12), 0.5);

    // A paused deck is not playing when the bar switches: resuming follows the switch.
    doc->PauseMedia(on, doc->GetMixTime());
    on->GetEngine()->EnableEqualizerBank(0);
    doc->PlayMedia(on, doc->GetMixTime());
    EXPECT_TRUE(on->GetEngine()->GetChain().HasEqualizerBank());
    doc->PauseMedia(on, doc->GetMixTime());
    app->m_settings.equalizer[kEqualizerSwitch] = 0;
    doc->EnableEqualizers(0);
    ASSERT_TRUE(on->GetEngine()->GetChain().HasEqualizerBank());
    doc->PlayMedia(on, doc->GetMixTime());
    EXPECT_FALSE(on->GetEngine()->GetChain().HasEqualizerBank());
}
