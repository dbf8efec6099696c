// Tempo detection of a music over its file, the vote over block tempos, and the
// document's automatic detection after loading.
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MainWindow.h"
#include "app/MediaWnd.h"
#include "app/Music.h"
#include "app/TempoDetection.h"
#include "audio/BeatDetector.h"
#include "audio/DeckEngine.h"

#include "FakeMainWindow.h"
#include "MusicRig.h"
#include "../audio/BeatSignals.h"
#include "../audio/PcmWavFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace beatsignals;

namespace {

// Synthesizes click, drum and noise tracks of known tempo, writes them as WAV files and checks
// what tempo detection makes of them. Most checks go through Detect, which hands a file to a fresh
// CMusic and asks for a tempo between two bounds in a given mode, where 0 means none found. The
// vote over block tempos and the block size are also checked alone, on plain numbers. The last
// tests take the buffer of an open deck and the document's automatic detection. The tracks are
// shared by the whole run, so tests must only read them.
constexpr double kRate = 44100.0;
constexpr double kSeconds = 30.0;
constexpr int kLengthMs = 30000;

// A metronome click: a 2 kHz tick over a short 60 Hz thump.
std::vector<double> ClickTrack(double bpm, double seconds)
{
    std::vector<double> mono(size_t(seconds * kRate), 0.0);
    // The step is one beat in seconds: at 120 BPM a click every 0.5 s, or 22050 samples, the first
    // at 0.05 s, which is sample 2205.
    for (double t = 0.05; t < seconds; t += 60.0 / bpm) {
        const long at = std::lround(t * kRate);
        // A click lasts 0.1 s, or 4410 samples, and is cut short at the end of the buffer. By then
        // the thump has decayed by e^-10, from 24000 to about 1, so the cut leaves no audible step
        // that could pass for another beat.
        for (long n = 0; n < long(0.1 * kRate) && at + n < long(mono.size()); ++n) {
            const double s = n / kRate;
            // The two peaks add up to at most 30000, which stays within 16 bits.
            mono[at + n] += 6000.0 * std::exp(-s / 0.004) * std::sin(2 * kPi * 2000 * s) +
                            24000.0 * std::exp(-s / 0.01) * std::sin(2 * kPi * 60 * s);
        }
    }
    return mono;
}

std::vector<double> Noise(double seconds, double amplitude, uint32_t seed)
{
    std::vector<double> mono(size_t(seconds * kRate));
    for (double& v : mono) {
        // The unsigned product wraps modulo 2^32, so a given seed yields the same noise on every
        // run and a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat quickly in such a generator. The
        // remaining 24 bits divided by 2^23 give 0 to just under 2, and subtracting 1 centres the
        // noise on zero.
        v = amplitude * ((double(seed >> 8) / 8388608.0) - 1.0);
    }
    return mono;
}

void WriteStereoWav(const std::string& path, const std::vector<double>& mono)
{
    std::vector<int> samples;
    samples.reserve(mono.size() * 2);
    for (double v : mono) {
        // Each value goes in twice, as the left and right sample of one frame, so a second of file
        // holds 44100 * 4 = 176400 bytes, the rate used in the block size test.
        samples.push_back(ToSample(v));
        samples.push_back(ToSample(v));
    }
    pcmwav::Write(path, 44100, 2, 16, samples);
}

std::string Mp3Fixture()
{
    return std::string(TAVELLO_TEST_DATA) + "/tempo/drums124.mp3";
}

// The tracks, written once for the whole suite.
struct Tracks {
    TempDir dir;
    std::map<std::string, std::string> paths;
    Tracks()
    {
        auto add = [&](const std::string& name, const std::vector<double>& mono) {
            paths[name] = dir.file(name + ".wav");
            WriteStereoWav(paths[name], mono);
        };
        for (int bpm : {100, 120, 128, 138})
            add("click" + std::to_string(bpm), ClickTrack(bpm, kSeconds));
        add("drums124", DrumPattern(124, kSeconds, kRate));
        add("drums174", DrumPattern(174, kSeconds, kRate));
        add("noise", Noise(kSeconds, 8000, 7));
        add("loudnoise", Noise(kSeconds, 30000, 8));
    }
};

Tracks& SharedTracks()
{
    // Built at the first call and kept until the program ends, so the files outlive the individual
    // tests that read them.
    static Tracks tracks;
    return tracks;
}

float Detect(const std::string& path, int lengthMs, float lo, float hi, int mode)
{
    // A new music for each call, so no tempo or open state carries over from one mode to the next.
    CMusic music;
    music.SetFile(path, "t", 44100, lengthMs, 0);
    return music.DetectBpm(lo, hi, mode);
}

class TempoDetectionTest : public ::testing::Test {
protected:
    // The cutoff is set by a free function and not on a detector object, so each test of this
    // fixture sets it again before its body runs.
    void SetUp() override { SetBeatFilterCutoff(90); }
};

} // namespace

TEST(ClusterTempos, VotesAsTheTablesSay)
{
    struct Case {
        const char* what;
        std::vector<float> values;
        int minHits;
        float tolerance;
        float expected;
        int hitsAfter; // -1: left alone
    };
    std::vector<float> seventeen(17, 0.0f);
    // The values run from 120.00 to 120.16. The mean of the first sixteen is 120 + 0.01 * 7.5 =
    // 120.075, while all seventeen would give 120.08, so the expected value shows that the last
    // one was not counted.
    for (int i = 0; i < 17; ++i)
        seventeen[i] = 120.0f + 0.01f * float(i);
    std::vector<float> scattered;
    // Neighbours are 2 BPM apart and the tolerance is at most 0.18 here, so no value joins
    // another. The extra 60 at the end would make a pair with the first value and reach the two
    // hits asked for, if the scan got that far.
    for (int i = 0; i < 60; ++i)
        scattered.push_back(60.0f + 2.0f * float(i)); // 60 clusters of one; the scan stops at 50
    scattered.push_back(60.0f);
    const Case cases[] = {
        {"121 lies within 1 % of the cluster's first value", {120.0f, 120.5f, 60.0f, 121.0f}, 3, 0.01f, 120.5f, 3},
        {"no cluster of three", {118.0f, 124.0f, 130.0f}, 3, 0.02f, 0.0f, -1},
        {"one value is no vote", {120.0f}, 1, 0.01f, 0.0f, -1},
        {"zeros are passed over", {0.0f, 100.0f, 0.0f, 100.5f}, 2, 0.01f, 100.25f, 2},
        {"the biggest cluster wins", {90.0f, 130.0f, 130.5f, 90.2f, 129.8f}, 2, 0.01f, (130.0f + 130.5f + 129.8f) / 3, 3},
        {"the first of equal clusters wins", {90.0f, 130.0f, 90.5f, 130.5f}, 2, 0.01f, 90.25f, 2},
        {"sixteen members end the vote", seventeen, 100, 0.01f, 120.075f, 16},
        {"a value after fifty clusters ends the scan", scattered, 2, 0.001f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        // Goes in as the hits required and comes out as the size of the winning cluster. A vote
        // without a winner leaves it as it was, which the -1 rows check. The row of seventeen
        // shows that a full cluster of 16 wins even below a minimum of 100.
        int hits = c.minHits;
        const float got = ClusterTempos(c.values.data(), int(c.values.size()), &hits, c.tolerance);
        EXPECT_NEAR(got, c.expected, 1e-3) << c.what;
        EXPECT_EQ(hits, c.hitsAfter == -1 ? c.minHits : c.hitsAfter) << c.what;
    }
}

TEST(TempoVote, AutoBpmFallsBackToTheMeanOtherModesVoteLikeTheFirstRow)
{
    const float apart[] = {118.0f, 124.0f, 130.0f};
    // No two of these lie within 1 %, so there is no cluster and the answer is the mean, (118 +
    // 124 + 130) / 3 = 124.
    EXPECT_FLOAT_EQ(CTempoDetection::Vote(apart, 3, CTempoDetection::kAutoBpm), 124.0f);
    // Two values are too few for the mean: the answer is 0 and not 121.
    EXPECT_EQ(CTempoDetection::Vote(apart, 2, CTempoDetection::kAutoBpm), 0.0f);
    for (int mode = 0; mode < CTempoDetection::kAutoBpm; ++mode)
        EXPECT_EQ(CTempoDetection::Vote(apart, 3, mode), 0.0f) << mode;
    // Row 0's vote (4 hits within 1 %) for "max" as well, whose own row asks for 8 within 0.6 %.
    const float four[] = {120.0f, 121.0f, 120.4f, 120.6f};
    // All four lie within 1.2 of the first value and their mean is 120.5. Within 0.6 %, or 0.72,
    // the 121 would drop out.
    EXPECT_NEAR(CTempoDetection::Vote(four, 4, 4), 120.5f, 1e-4);
}

TEST(TempoVote, BlocksHoldFourBeatsAtTheSlowestTempo)
{
    // Four beats at 100 BPM last 4 * 60000 / 100 = 2400 ms, and at 176.4 bytes per ms that makes
    // 423360.
    EXPECT_EQ(CTempoDetection::BlockBytes(176400, 100.0f), 423360u); // 2400 ms
    // 2526 ms come to 445586.4 bytes, cut down to a multiple of the 4-byte frame.
    EXPECT_EQ(CTempoDetection::BlockBytes(176400, 95.0f), 445584u);  // 2526 ms, whole frames
    EXPECT_EQ(CTempoDetection::BlockBytes(88200, 120.0f), 176400u);
    // A tempo or byte rate that allows no block gives size 0.
    EXPECT_EQ(CTempoDetection::BlockBytes(176400, 0.0f), 0u);
    EXPECT_EQ(CTempoDetection::BlockBytes(176400, -5.0f), 0u);
    EXPECT_EQ(CTempoDetection::BlockBytes(0, 100.0f), 0u);
}

// Each mode answers 0 or within 1 % of the true tempo; the figures are printed
// (found/total per mode), and the tracks the detector must find are listed.
TEST_F(TempoDetectionTest, TracksAtKnownTemposInEveryMode)
{
    struct Track {
        std::string path;
        int lengthMs;
        double bpm;
        // False only permits the answer 0; a tempo that is reported must still be right.
        bool mustFind;
    };
    Tracks& t = SharedTracks();
    const Track tracks[] = {
        {t.paths["click100"], kLengthMs, 100, false}, {t.paths["click120"], kLengthMs, 120, true},
        {t.paths["click128"], kLengthMs, 128, true},  {t.paths["click138"], kLengthMs, 138, false},
        {t.paths["drums124"], kLengthMs, 124, true},  {Mp3Fixture(), kLengthMs, 124, true},
    };
    int found[CTempoDetection::kModeCount] = {};
    for (const Track& track : tracks) {
        for (int mode = 0; mode < CTempoDetection::kModeCount; ++mode) {
            // The range holds each true tempo but neither its half nor its double: for 124 those
            // are 62 and 248, so an octave error cannot be a valid answer.
            const float bpm = Detect(track.path, track.lengthMs, 95, 140, mode);
            if (bpm != 0.0f) {
                ++found[mode];
                EXPECT_NEAR(bpm, track.bpm, track.bpm * 0.01) << track.path << " mode " << mode;
            } else {
                EXPECT_FALSE(track.mustFind) << track.path << " mode " << mode;
            }
        }
    }
    // These counts are for information; passing or failing is decided by the checks above.
    for (int mode = 0; mode < CTempoDetection::kModeCount; ++mode)
        std::printf("tempo mode %s: %d of %zu tracks found\n", CTempoDetection::kModes[mode].name, found[mode],
                    std::size(tracks));
}

TEST_F(TempoDetectionTest, NeverATempoOutsideTheRange)
{
    for (int mode = 0; mode < CTempoDetection::kModeCount; ++mode) {
        // Neither 174 nor its half, 87, fits between 95 and 140, so the true tempo cannot be
        // reported. Any answer that does come must still keep to the bounds.
        const float bpm = Detect(SharedTracks().paths["drums174"], kLengthMs, 95, 140, mode);
        if (bpm != 0.0f) {
            EXPECT_GE(bpm, 95.0f) << mode;
            EXPECT_LE(bpm, 140.0f) << mode;
        }
    }
}

// Noise has no beats: the modes that vote find nothing. ("autobpm" falls back
// to the mean of whatever its twelve blocks answered, so loud noise gets one.)
TEST_F(TempoDetectionTest, NoiseGivesNoTempo)
{
    for (const char* name : {"noise", "loudnoise"})
        for (int mode = 0; mode < CTempoDetection::kAutoBpm; ++mode)
            EXPECT_EQ(Detect(SharedTracks().paths[name], kLengthMs, 95, 140, mode), 0.0f) << name << " " << mode;
}

TEST_F(TempoDetectionTest, BadModesRangesAndFilesGiveZero)
{
    const std::string good = SharedTracks().paths["click128"];
    // Shows first that this file, range and mode do give a tempo, so each 0 below comes from the
    // one argument that was changed.
    ASSERT_NE(Detect(good, kLengthMs, 95, 140, 2), 0.0f);
    EXPECT_EQ(Detect(good, kLengthMs, 95, 140, 6), 0.0f);
    EXPECT_EQ(Detect(good, kLengthMs, 95, 140, -1), 0.0f);
    EXPECT_EQ(Detect(good, kLengthMs, 0, 140, 2), 0.0f);
    EXPECT_EQ(Detect(SharedTracks().dir.file("missing.wav"), kLengthMs, 95, 140, 2), 0.0f);
}

// The frame an open deck holds, from its play cursor.
TEST_F(TempoDetectionTest, TheOpenFrameHasATempo)
{
    musicrig::Rig rig;
    ASSERT_TRUE(rig.opened);
    // The timing belongs to the class and is set before the deck opens; the end of the test sets
    // it back for the decks of later tests. A beat at 120 BPM is 500 ms, so an error of 14 ms is
    // 2.8 %, inside the 3.5 % allowed below.
    CDeckEngine::SetDefaultTiming(4000, 50);
    CMusic music;
    music.SetFile(SharedTracks().paths["click120"], "t", 44100, kLengthMs, 0);
    EXPECT_EQ(music.DetectBpmInBuffer(95, 140, 0, 0, 0), 0.0f); // not open
    ASSERT_EQ(music.Open(&rig.card1, 0), 1);
    // One beat measured to the 14 ms window: within a few percent.
    EXPECT_NEAR(music.DetectBpmInBuffer(95, 140, 7, 7, 1), 120.0f, 120.0f * 0.035f);
    music.Unload();
    CDeckEngine::SetDefaultTiming(500, 50);
}

namespace {

class NotedWindow : public CMediaWnd {
public:
    void OnMediaNotify(int value, int code) override { notes.push_back({value, code}); }
    std::vector<std::pair<int, int>> notes;
};

} // namespace

TEST_F(TempoDetectionTest, LoadedMusicWithoutTempoGetsOneUnderAWaitCursor)
{
    musicrig::EnsureWidgetApplication();
    // Declared first and therefore destroyed last, after the frame and the music. That is why the
    // frame pointer is cleared at the end of the test.
    auto app = std::make_unique<CDeckoraApp>();
    apptest::FakeMainWindow frame;
    app->m_pMainFrame = &frame;
    app->m_pDoc = new CDeckoraDoc; // the application deletes it
    CDeckoraDoc& doc = *app->m_pDoc;
    NotedWindow window;

    CMusic music;
    music.SetFile(SharedTracks().paths["click128"], "t", 44100, kLengthMs, 0);
    music.SetPitch(10.0, 0, 0);
    music.SetAttachedWindow(&window);

    app->m_settings.abm = 0;
    // With the setting off, the document returns before it touches the wait cursor.
    EXPECT_EQ(doc.AutoDetectBpm(&music), 0);
    EXPECT_EQ(frame.calls, "");

    app->m_settings.abm = 1;
    ASSERT_EQ(doc.AutoDetectBpm(&music), 1);
    EXPECT_EQ(frame.calls, "begin end ");
    EXPECT_NEAR(music.GetTagTempo(), 128.0f, 1.28f);
    // The tag holds the tempo of the file, while GetTempo includes the pitch of 10 %: 128 becomes
    // 140.8.
    EXPECT_NEAR(music.GetTempo(), music.GetTagTempo() * 1.1f, 0.01f);
    ASSERT_FALSE(window.notes.empty());
    EXPECT_EQ(window.notes.back(), std::make_pair(music.GetOpenFlag(), int(CMedia::kNotifyTempo)));

    // A tempo it has is kept.
    music.SetTagTempo(99.0f);
    // The file's clicks are at 128, so a tag still at 99 shows that no new tempo was written over
    // it.
    EXPECT_EQ(doc.AutoDetectBpm(&music), 0);
    EXPECT_EQ(music.GetTagTempo(), 99.0f);

    // Nothing found changes nothing.
    CMusic quiet;
    // Not a silent file but the 100 BPM clicks, a track that the table of known tempos also lets
    // go unfound.
    quiet.SetFile(SharedTracks().paths["click100"], "q", 44100, kLengthMs, 0);
    EXPECT_EQ(doc.AutoDetectBpm(&quiet), 0);
    EXPECT_EQ(quiet.GetTagTempo(), 0.0f);
    music.SetAttachedWindow(nullptr);
    app->m_pMainFrame = nullptr;
}
