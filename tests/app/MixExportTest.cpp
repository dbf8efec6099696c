// The mix rendered into WAV and MP3 files: the render clock, the sums, the
// stops, the cue sheet, cancel and a missing encoder, each on real music
// media whose WAV files name their own frame numbers.
#include <gtest/gtest.h>

#include "../audio/ExportFakes.h"
#include "../audio/PcmWavFile.h"
#include "FakeMainWindow.h"
#include "MusicRig.h"

#include "app/Action.h"
#include "app/CueSheet.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "app/MixClock.h"
#include "app/MixExport.h"
#include "app/Music.h"
#include "platform/encoder/Mp3EncoderLibrary.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

using exportfake::ProgressFake;
using exportfake::ReadWav;

namespace {

constexpr int kRate = 44100;

// A clock that stands still. A render must move its mix time on by the frames it writes, since any
// wait on this clock would never end.
class ManualClock : public CMixClock {
public:
    std::uint32_t Milliseconds() const override { return 1000000; }
};

// The main window as the render sees it: its progress window.
class FrameFake : public apptest::FakeMainWindow {
public:
    // The caller owns the window, so the test can't reach it once the render is over. That is why
    // the frame keeps the caption id itself and why cancelAtStep must be set on the frame before
    // Save is called.
    std::unique_ptr<CProgressWindow> CreateProgressWindow(int captionId) override
    {
        caption = captionId;
        auto window = std::make_unique<ProgressFake>();
        window->cancelAtStep = cancelAtStep;
        return window;
    }
    int caption = 0;
    int cancelAtStep = 0;
};

// Reads in binary so the CR LF pairs of a cue sheet are compared as written. A file that can't be
// opened gives an empty string, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Rising zero crossings per second of a mono signal.
double Frequency(const std::vector<int16_t>& pcm, size_t from, size_t to, int rate)
{
    int crossings = 0;
    // Starts one past from because each sample is compared with the one before it. Zero counts as
    // positive, so -1, 0, 1 is one crossing.
    for (size_t i = from + 1; i < to; ++i)
        crossings += pcm[i - 1] < 0 && pcm[i] >= 0;
    // Over 35280 frames at 44100 Hz, which is 0.8 s, 800 crossings give 1000 Hz. One crossing more
    // or less moves the result by 1.25 Hz, so a tolerance can't be tighter than that.
    return crossings * double(rate) / double(to - from);
}

class MixExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        musicrig::EnsureWidgetApplication();
        app = std::make_unique<CDeckoraApp>();
        app->m_settings.channelCount = 4;
        doc = new CDeckoraDoc; // the application deletes it
        doc->SetMixClock(&clock);
        // The low four bits of type hold the button set and the rest are flags such as the icon.
        // Yes/no questions get the test's answer and other boxes get OK, so no test waits for a
        // user.
        SetMessageBoxHook([this](const std::string& text, unsigned type) {
            messages.push_back(text);
            return (type & 0xF) == MB_YESNO ? answer : int(IDOK);
        });
    }
    void TearDown() override
    {
        // The hook captures this, so it goes first: a box shown later must not reach a fixture
        // that is gone. The contents are then deleted while the application, which deletes the
        // document itself, still exists.
        SetMessageBoxHook(nullptr);
        doc->DeleteContents();
        app.reset();
    }

    CMusic* AddMusic(const std::string& path, int ms, int channel)
    {
        auto* m = new CMusic;
        m->SetFile(path, path, kRate, ms, 0);
        // Id and list index both come from the list size before the push below, so the first media
        // gets id 1 and index 0. Pushing earlier would shift both.
        m->SetMediaId(uint32_t(doc->m_mediaList.size() + 1));
        m->SetChannel(channel);
        m->SetListIndex(int(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(m);
        return m;
    }
    CMusic* AddIndexMusic(const std::string& name, int ms, int channel = 0)
    {
        const std::string path = dir.file(name);
        // The product needs 64 bits: 61000 ms * 44100 is 2690100000, beyond a signed 32-bit int.
        // Divided by 1000 it gives 2690100 frames.
        deckrig::WriteIndexWav(path, uint32_t(int64_t(ms) * kRate / 1000));
        return AddMusic(path, ms, channel);
    }
    // A stereo file holding one left and one right value throughout.
    CMusic* AddLevelMusic(const std::string& name, int left, int right, int channel)
    {
        std::vector<int> samples;
        // 22050 interleaved frames are half a second, matching the 500 ms that AddMusic is told
        // below. Change both together.
        for (int i = 0; i < kRate / 2; ++i) {
            samples.push_back(left);
            samples.push_back(right);
        }
        const std::string path = dir.file(name);
        pcmwav::Write(path, kRate, 2, 16, samples);
        return AddMusic(path, 500, channel);
    }
    void Add(int type, CMedia* media, int start, int length = 0)
    {
        CAction action(static_cast<std::uint32_t>(type), media);
        action.SetStart(start);
        action.SetLength(length);
        // Inserting at GetSize() appends, and the sequence takes a copy, so the local action may
        // go out of scope. Nothing here sorts, so tests call this in order of start time.
        doc->m_sequence.InsertCopyAt(doc->m_sequence.GetSize(), &action);
    }
    // Returns 1 when the mix was written and 0 when it was cancelled, declined or had no encoder.
    // The extension of path alone chooses between WAV and MP3; encoder chooses which MP3 encoder
    // is used.
    int Save(const std::string& path, int start, int end, int mono = 0, int cue = 0, int encoder = 1)
    {
        return doc->SaveMix(path, start, end, mono, 128, cue, encoder, 0, 0, 0);
    }

    TempDir dir;
    ManualClock clock;
    std::unique_ptr<CDeckoraApp> app;
    CDeckoraDoc* doc = nullptr;
    std::vector<std::string> messages;
    int answer = IDYES;
};

} // namespace

TEST_F(MixExportTest, SixtySecondsRenderEqualTheirSourceSampleForSampleUntilTheStop)
{
    CMusic* m = AddIndexMusic("long.wav", 61000);
    // A level other than full shows that the render leaves it out: each frame carries its own
    // number in its sample values, so any gain would spoil the comparison below. The same level
    // must be back afterwards.
    m->SetVolume(-300);
    Add(CAction::kPlay, m, 0, 61000);
    // Heard only when the render clock is right past 48 s, where 32 bits overflow.
    Add(CAction::kStop, m, 59500);
    const std::string out = dir.file("mix.wav");
    ASSERT_EQ(Save(out, 0, 60000), 1);
    EXPECT_TRUE(messages.empty());

    const auto wav = ReadWav(out);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 44100u);
    // 2646000 frames asked for, in steps of 44 with the last one completed.
    EXPECT_EQ(wav.dataSize, 60137u * 44 * 4);
    const std::vector<int> frames = deckrig::DecodeFrames(wav.samples);
    // 2646000 / 44 is 60136.4, so 60137 steps are written: 2646028 frames, 28 more than asked for.
    ASSERT_EQ(frames.size(), 60137u * 44);
    // 44.1 frames per ms in whole numbers: 59500 * 441 / 10 = 2623950. That falls inside a step,
    // so the loops below leave one step of 44 frames unchecked on each side.
    const size_t stop = 59500 * 441 / 10; // the frame where the clock reaches the Stop
    for (size_t i = 0; i < stop - 44; ++i)
        ASSERT_EQ(frames[i], int(i)) << "frame " << i;
    for (size_t i = stop + 44; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], -1) << "frame " << i;
    // The document is back as it was: render mode off, the music unloaded
    // with its own level.
    EXPECT_EQ(doc->m_renderMode, 0);
    EXPECT_EQ(m->GetOpenFlag(), 0);
    EXPECT_EQ(m->GetVolume(), -300);
    EXPECT_TRUE(doc->m_runningList.empty());
}

TEST_F(MixExportTest, SourcesSumWithClampingAndMonoAveragesEachSource)
{
    struct Case {
        const char* name;
        int mono;
        int a[2];
        int b[2];
        int16_t expected[2];
    };
    // In the first two cases the left sum is far out of range and the right sum is out by just
    // one: 32767 + 1 would wrap to -32768 without the clamp. In the mono case rounding down would
    // give 0 - 2 = -2.
    const Case cases[] = {
        {"full scale up", 0, {32767, 32767}, {32767, 1}, {32767, 32767}},
        {"full scale down", 0, {-32768, -32768}, {-32768, -1}, {-32768, -32768}},
        {"stereo sums", 0, {1000, -2000}, {300, 400}, {1300, -1600}},
        // trunc(1/2) + trunc(-3/2) = 0 - 1
        {"mono truncates each source", 1, {3, -2}, {-3, 0}, {-1, -1}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty document, or the sources of the case before would sound
        // in this sum too.
        doc->DeleteContents();
        CMusic* a = AddLevelMusic(std::string(c.name) + "a.wav", c.a[0], c.a[1], 0);
        CMusic* b = AddLevelMusic(std::string(c.name) + "b.wav", c.b[0], c.b[1], 1);
        Add(CAction::kPlay, a, 0, 500);
        Add(CAction::kPlay, b, 0, 500);
        const std::string out = dir.file(std::string(c.name) + ".wav");
        ASSERT_EQ(Save(out, 0, 200, c.mono), 1) << c.name;
        const auto wav = ReadWav(out);
        ASSERT_GT(wav.samples.size(), 1000u);
        EXPECT_EQ(wav.channels, c.mono ? 1 : 2);
        // In a stereo file an even index is a left sample and an odd one a right sample, so 500
        // and 501 are both sides of frame 250. In mono they are two successive frames, which is
        // why that case expects the same value twice.
        EXPECT_EQ(wav.samples[500], c.expected[0]) << c.name;
        EXPECT_EQ(wav.samples[501], c.expected[1]) << c.name;
    }
}

TEST_F(MixExportTest, ARenderLateInTheMixJoinsThePlayAndAStopSilencesWithinOneStep)
{
    // The Play starts 65 s before the render does, so the render has to enter the file in the
    // middle, near frame 2866500, instead of playing it from its start.
    CMusic* m = AddIndexMusic("joined.wav", 67000);
    Add(CAction::kPlay, m, 0, 67000);
    Add(CAction::kStop, m, 65500);
    const std::string out = dir.file("late.wav");
    ASSERT_EQ(Save(out, 65000, 66000), 1);
    const std::vector<int> frames = deckrig::DecodeFrames(ReadWav(out).samples);
    ASSERT_EQ(frames.size(), 1003u * 44);
    // The clock passes 65500 ms at frame 22050: the step that starts there or
    // just after is silent, the one before sounds.
    const int joined = frames[0];
    EXPECT_NEAR(joined, 65000 * 44.1, 44.1);
    // Steps begin at frames 22044 and 22088, so the Stop at 22050 lies between two of them and the
    // 44 frames on either side are left open. Up to there each frame must follow the last, with no
    // gap or repeat.
    for (int i = 0; i < 22050 - 44; ++i)
        ASSERT_EQ(frames[size_t(i)], joined + i) << i;
    for (size_t i = 22050 + 44; i < frames.size(); ++i)
        ASSERT_EQ(frames[i], -1) << i; // silence decodes as -1
}

// The render does with a sequence what a replay does: a deck that ended or was
// stopped is stopped and placed, so its next Play starts at that Play's
// position, and a muted deck is silent.
TEST_F(MixExportTest, TheRenderStopsPlacesAndMutesDecksAsTheReplayDoes)
{
    struct Span {
        int fromMs, toMs;
        int firstFrame; // -1: silence
    };
    struct Row {
        const char* name;
        int fileMs;
        std::vector<std::array<int, 4>> actions; // type, start ms, param 0, param 1 (Play: its position)
        std::vector<Span> heard;
    };
    // The muted row also shows that a muted deck runs on: it is heard again at 1600 ms from source
    // frame 70560, not from 35280 where it fell silent.
    const Row rows[] = {
        {"played to its end and again",
         1000,
         {{CAction::kPlay, 0, 0, 0}, {CAction::kPlay, 1500, 0, 0}},
         {{0, 1000, 0}, {1000, 1500, -1}, {1500, 2400, 0}}},
        {"stopped, then played from its position",
         6000,
         {{CAction::kPlay, 0, 0, 0}, {CAction::kStop, 1000, 0, 0}, {CAction::kPlay, 2000, 3000, 0}},
         {{0, 1000, 0}, {1000, 2000, -1}, {2000, 2400, 3000 * 441 / 10}}},
        {"muted, then heard again",
         3000,
         {{CAction::kPlay, 0, 0, 0}, {CAction::kControler, 800, 5, 1}, {CAction::kControler, 1600, 5, 0}},
         {{0, 800, 0}, {800, 1600, -1}, {1600, 2400, 1600 * 441 / 10}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc->DeleteContents();
        CMusic* m = AddIndexMusic(std::string(row.name) + ".wav", row.fileMs);
        for (const auto& a : row.actions) {
            CAction action(static_cast<std::uint32_t>(a[0]), m);
            action.SetStart(a[1]);
            // The third number of a row's action means different things: for a Play it is the
            // position in the file and goes into param 2, for the other types it is param 0. The
            // fourth is not used for a Play.
            if (a[0] == CAction::kPlay) {
                action.SetLength(row.fileMs);
                action.SetParam(2, a[2]);
            } else {
                action.SetParam(0, a[2]);
                action.SetParam(1, a[3]);
            }
            doc->m_sequence.InsertCopyAt(doc->m_sequence.GetSize(), &action);
        }
        // The source is already named after the row in the same directory, so the suffix keeps the
        // mix from overwriting the file it reads.
        const std::string out = dir.file(std::string(row.name) + "-mix.wav");
        ASSERT_EQ(Save(out, 0, 2400), 1);
        const std::vector<int> frames = deckrig::DecodeFrames(ReadWav(out).samples);
        ASSERT_GE(frames.size(), size_t(2400 * 441 / 10));
        for (const Span& span : row.heard) {
            // Within a render step (44 frames) of each edge.
            const size_t from = size_t(span.fromMs) * 441 / 10 + 44;
            const size_t to = size_t(span.toMs) * 441 / 10 - 44;
            if (span.firstFrame < 0) {
                for (size_t i = from; i < to; ++i)
                    ASSERT_EQ(frames[i], -1) << "frame " << i;
                continue;
            }
            // Takes the 44 skipped frames off again to get the source frame at the edge of the
            // span. For the Play at 2000 ms, reading 132344 at mix frame 88244 gives 132300, which
            // is 3000 ms into the file.
            const int first = frames[from] - int(from - (size_t(span.fromMs) * 441 / 10));
            EXPECT_NEAR(first, span.firstFrame, 44) << "from " << span.fromMs << " ms";
            for (size_t i = from + 1; i < to; ++i)
                ASSERT_EQ(frames[i], frames[i - 1] + 1) << "frame " << i;
        }
    }
}

TEST_F(MixExportTest, OneSecondCompletesItsLastStep)
{
    CMusic* m = AddIndexMusic("second.wav", 2000);
    Add(CAction::kPlay, m, 0, 2000);
    // 44100 / 44 is 1002.3, so 1003 steps make 44132 frames: 88264 bytes at 2 bytes a mono frame,
    // 176528 at 4 bytes a stereo frame.
    for (int mono : {1, 0}) {
        const std::string out = dir.file(mono ? "mono.wav" : "stereo.wav");
        ASSERT_EQ(Save(out, 0, 1000, mono), 1);
        // 44100 frames asked for: 1003 steps of 44.
        EXPECT_EQ(ReadWav(out).dataSize, mono ? 88264u : 176528u);
    }
}

TEST_F(MixExportTest, AFortyEightKilohertzSourceRendersAtItsTrueSpeed)
{
    // One second of 1 kHz at 48000 Hz. Copied frame for frame into a 44100 Hz mix it would sound
    // at 918.75 Hz and last 48000 frames, so both the pitch and the length checked below would be
    // off.
    std::vector<int> tone;
    for (int i = 0; i < 48000; ++i) {
        const int v = int(std::lround(10000 * std::sin(2 * M_PI * 1000.0 * i / 48000.0)));
        tone.push_back(v);
        tone.push_back(v);
    }
    const std::string path = dir.file("tone48.wav");
    pcmwav::Write(path, 48000, 2, 16, tone);
    CMusic* m = AddMusic(path, 1000, 0);
    Add(CAction::kPlay, m, 0, 1000);
    const std::string out = dir.file("tone.wav");
    ASSERT_EQ(Save(out, 0, 1500, 1), 1);
    const std::vector<int16_t> pcm = ReadWav(out).samples;
    ASSERT_EQ(pcm.size(), 1504u * 44);
    // Measures from 0.1 s to 0.9 s, clear of the start and the end of the tone.
    EXPECT_NEAR(Frequency(pcm, 4410, 39690, kRate), 1000.0, 3.0);
    // The one second of sound ends after one second of mix.
    size_t last = pcm.size();
    // Searches back from the end because the tone itself passes through zero; a search from the
    // front would stop inside it. The test on last keeps an all-silent mix from reading before the
    // first sample.
    while (last > 0 && pcm[last - 1] == 0)
        --last;
    EXPECT_NEAR(double(last), 44100.0, 100.0);
}

TEST_F(MixExportTest, CueSheetGoldenText)
{
    // Minutes, seconds and 1/75 s, cut off and not rounded: 500 ms is 37.5, so 37, and 999 ms is
    // 74.9, so 74 and never 75. Minutes run past 59, as there is no hour field.
    const struct {
        int ms;
        const char* text;
    } times[] = {{0, "00:00:00"}, {65500, "01:05:37"}, {3723999, "62:03:74"}, {999, "00:00:74"}};
    for (const auto& t : times)
        EXPECT_EQ(FormatCueTime(t.ms), t.text) << t.ms;

    CMusic* m = AddIndexMusic("cue.wav", 100);
    Add(CAction::kPlay, m, 1000, 60000);     // sounding when the render starts: the file's start
    Add(CAction::kVol, m, 70000);            // not a Play
    Add(CAction::kPlay, m, 75500, 4000);     // a track
    Add(CAction::kPlay, m, 80000, 3999);     // too short
    Add(CAction::kPlay, m, 3733999, 4000);   // a track an hour on
    Add(CAction::kPlay, m, 3800000, 60000);  // after the render's end
    // Index times count from the render's start: 75500 - 10000 = 65500 ms gives 01:05:37. A Play
    // of 4000 ms is long enough and one of 3999 is not, and a Play that starts exactly at the end
    // is left out.
    EXPECT_EQ(CCueSheet::MakeText("/m/mix.wav", doc->m_sequence, 10000, 3800000),
              "FILE \"/m/mix.wav\" WAVE\r\n"
              "  TRACK  1 AUDIO\r\n    INDEX 01 00:00:00\r\n"
              "  TRACK  2 AUDIO\r\n    INDEX 01 01:05:37\r\n"
              "  TRACK  3 AUDIO\r\n    INDEX 01 62:03:74\r\n");
    // A Play that starts exactly where the render does must not add a second track beside the one
    // at 00:00:00.
    EXPECT_EQ(CCueSheet::MakeText("mix.mp3", doc->m_sequence, 3800000, 3900000),
              "FILE \"mix.mp3\" MP3\r\n  TRACK  1 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    // The dot in the directory name must not be taken for the start of an extension.
    EXPECT_EQ(CCueSheet::PathFor("/a.b/mix.wav"), "/a.b/mix.cue");
    EXPECT_EQ(CCueSheet::PathFor("/a.b/mix"), "/a.b/mix.cue");
}

TEST_F(MixExportTest, CancelLeavesNoAudioFileButWritesTheCueSheet)
{
    FrameFake frame;
    frame.cancelAtStep = 1;
    app->m_pMainFrame = &frame;
    CMusic* m = AddIndexMusic("c.wav", 5000);
    Add(CAction::kPlay, m, 0, 5000);
    const std::string out = dir.file("cancelled.wav");
    // 74 minutes exactly: no question; the cancel comes after a second.
    EXPECT_EQ(Save(out, 0, CMixExport::kCueSheetLongestMs, 0, 1), 0);
    // The frame is a local of this test, so the application must let go of it before it is
    // destroyed.
    app->m_pMainFrame = nullptr;
    EXPECT_EQ(frame.caption, 61242);
    EXPECT_FALSE(std::filesystem::exists(out));
    // Counting the directory entries also catches a temporary file left behind under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "the source and the cue sheet";
    const std::string cue = dir.file("cancelled.cue");
    EXPECT_EQ(ReadText(cue), "FILE \"" + out + "\" WAVE\r\n  TRACK  1 AUDIO\r\n    INDEX 01 00:00:00\r\n");
    EXPECT_EQ(messages, std::vector<std::string>{"Cue sheet file " + cue + " successful written"});
    EXPECT_EQ(doc->m_renderMode, 0);

    // One millisecond more asks first; a "no" ends the save before anything is made.
    messages.clear();
    answer = IDNO;
    EXPECT_EQ(Save(out, 0, CMixExport::kCueSheetLongestMs + 1, 0, 1), 0);
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 tests only the beginning of the text, so the rest of the question may
    // change freely.
    EXPECT_EQ(messages[0].rfind("Too long for a cue sheet file", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST_F(MixExportTest, AMissingEncoderIsToldAndTheTargetStaysAsItWas)
{
    CMusic* m = AddIndexMusic("e.wav", 500);
    Add(CAction::kPlay, m, 0, 500);
    const std::string out = dir.file("kept.mp3");
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // Save looks at the target.
    std::ofstream(out) << "an older mix";
    const std::string kept = Mp3EncoderLibrary::libraryFile();
    Mp3EncoderLibrary::setLibraryFile("libno-encoder-here.so.0");
    const int result = Save(out, 0, 500, 0, 0, 1);
    // The library name is shared by the whole process, so it is put back before the checks; later
    // tests then find the encoder whatever happens here.
    Mp3EncoderLibrary::setLibraryFile(kept);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Lame encoder (libno-encoder-here.so.0) not found, install the libmp3lame0 package"});
    EXPECT_EQ(doc->m_renderMode, 0);
    EXPECT_EQ(ReadText(out), "an older mix");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(MixExportTest, Mp3RenderFollowsTheWavRender)
{
    std::vector<int> tone;
    for (int i = 0; i < kRate * 3; ++i) {
        const int v = int(std::lround(9000 * std::sin(2 * M_PI * 440.0 * i / kRate)));
        tone.push_back(v);
        tone.push_back(-v);
    }
    const std::string path = dir.file("tone.wav");
    pcmwav::Write(path, kRate, 2, 16, tone);
    CMusic* m = AddMusic(path, 3000, 0);
    Add(CAction::kPlay, m, 0, 3000);
    struct Case {
        int encoder;
        int mono;
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        const std::string name = std::string(c.encoder ? "lame" : "blade") + (c.mono ? "-mono" : "-stereo");
        const std::string wavPath = dir.file(name + ".wav"), mp3Path = dir.file(name + ".mp3");
        ASSERT_EQ(Save(wavPath, 0, 2500, c.mono, 0, c.encoder), 1) << name;
        ASSERT_EQ(Save(mp3Path, 0, 2500, c.mono, 0, c.encoder), 1) << name;
        EXPECT_TRUE(messages.empty()) << messages.front();
        const std::vector<int16_t> wav = ReadWav(wavPath).samples;
        const std::vector<int16_t> mp3 = exportfake::FfmpegDecode(mp3Path);
        ASSERT_FALSE(mp3.empty()) << "ffmpeg is installed by scripts/setup";
        // The same length, in the same channels, but for the encoder's delay and
        // the last frame's padding.
        const int channels = c.mono ? 1 : 2;
        EXPECT_GE(mp3.size(), wav.size()) << name;
        EXPECT_LE(mp3.size(), wav.size() + size_t(3 * 1152 * channels)) << name;
        // And the same sound once the delay is found: the error well below the signal.
        double best = 1e30;
        // The encoder's delay isn't known beforehand, so each shift up to 2399 frames is tried and
        // the smallest error kept. The compared 8000 frames lie well inside the mix, so the
        // highest index, 27999 + 2399, stays within both files.
        for (size_t lag = 0; lag < 2400; ++lag) {
            double error = 0;
            for (size_t i = 20000; i < 28000; ++i) {
                const double d = double(mp3[(i + lag) * channels]) - wav[i * channels];
                error += d * d;
            }
            best = std::min(best, error);
        }
        // best / 8000 is the mean squared error, so its root compares with the tone's effective
        // level, 9000 / sqrt(2) = 6364. A tenth of that, about 636, is -20 dB.
        EXPECT_LT(std::sqrt(best / 8000), 9000 / std::sqrt(2.0) / 10) << name << ": within -20 dB";
    }
}
