// The deck engine on manual-clock virtual cards: every heard sample names its own
// frame number, so each test states exactly which audio must come out.
#include <gtest/gtest.h>

#include "DeckEngineRig.h"

#include "audio/PcmStream.h"

#include <algorithm>
#include <functional>

using namespace deckrig;

namespace {

// Drives CDeckEngine against virtual cards whose clocks the tests move by hand, and compares the
// frames heard with the numbers coded into generated WAV files. Advancing a card moves the play
// cursor round the engine's circular frame buffer, and a feeder Step then refills what was played,
// so a test decides how far sound and feeder drift apart. Range and options are set before
// opening, then the deck is played and stepped. Offline decks have neither card nor feeder and are
// read directly. Silence decodes as -1, which makes gaps visible in the comparisons.
constexpr int kRate = 44100;
// 22050 frames, or 88200 bytes of 16-bit stereo. The tests that compare against this constant need
// the 500 ms default from SetUp.
constexpr int kFrameFrames = kRate / 2;       // the default 500 ms frame
// 8820 frames, the most one feeder pass is expected to add to the frame at 44.1 kHz.
constexpr int kChunkFrames = kRate * 50 * 4 / 1000; // four 50 ms intervals

// Rounds down to a whole frame: 352 ms is 15523.2 frames and gives 15523. The 64-bit product is
// needed because ms * 44100 passes the int range after about 48 seconds.
int FramesAt(int ms)
{
    return int(int64_t(ms) * kRate / 1000);
}

// Rounds down as well, so going to milliseconds and back can lose frames: frame 45100 gives 1022
// ms, and FramesAt(1022) gives 45070.
int MsAtFrame(int frame)
{
    return int(int64_t(frame) * 1000 / kRate);
}

class DeckEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default timing is static and outlives a test. Setting it here undoes a change such
        // as the 2000 ms frame of the inner loop test, which would otherwise reach the next test.
        CDeckEngine::SetDefaultTiming(500, 50);
        ASSERT_TRUE(rig.opened);
    }

    // Opens `engine` the way the music media does (options 13: prefill, seek
    // refills, refill on pause).
    void OpenDeck(CDeckEngine& engine, const std::string& path, int options = 13)
    {
        engine.m_options = options;
        // A failed ASSERT leaves only this helper, not the test that called it, so the test runs
        // on with an unopened deck and reports further failures.
        ASSERT_EQ(engine.Open(path.c_str(), &rig.card1, &media), 1);
    }

    // Plays the card in steps of step(frames heard so far), a feeder pass after
    // each, until the engine stops (400 passes at most); the frame numbers heard.
    std::vector<int> PlayToTheEnd(CDeckEngine& engine, const std::function<uint32_t(size_t)>& step)
    {
        std::vector<int> heard;
        // The pass limit turns an end of play that never comes into a failed expectation instead
        // of a hanging test.
        for (int passes = 0; engine.m_playing && passes < 400; ++passes) {
            const auto part = rig.Play(step(heard.size()));
            heard.insert(heard.end(), part.begin(), part.end());
            // The feeder runs after the card, so it sees the cursor where this step left it. That
            // is also where it can notice the end and clear m_playing.
            engine.GetFeederThread().Step();
        }
        return heard;
    }

    // Whole frame from the play cursor, decoded.
    static std::vector<int> FrameFromCursor(CDeckEngine& engine)
    {
        int bytes = 0;
        uint8_t* data = nullptr;
        // The view starts at the buffer's first byte, not at the cursor. The returned cursor is
        // therefore added to each offset and wrapped at the buffer size.
        const int cursor = engine.GetBufferView(&bytes, &data);
        std::vector<int> v;
        // Four bytes per frame: this helper fits 16-bit stereo only.
        for (int i = 0; i < bytes / 4; ++i) {
            const int at = (cursor + i * 4) % bytes;
            const auto* s = reinterpret_cast<const int16_t*>(data + at);
            v.push_back(Decode(s[0], s[1]));
        }
        return v;
    }

    // Bytes from the play cursor up to the write position (the whole frame when they meet).
    static int Filled(CDeckEngine& e)
    {
        const uint32_t fb = e.m_frameBytes;
        // A write position of 0 means the writer has just wrapped, so it is read as the end of the
        // frame. With the cursor at 8820 and a frame of 88200 bytes this gives 79380 filled bytes.
        const uint32_t w = e.m_writePosition ? e.m_writePosition.load() : fb;
        const uint32_t c = uint32_t(e.GetPlayCursor());
        // When the writer is at or behind the cursor the filled part wraps. Cursor 80000 and write
        // position 10000 give 88200 - 80000 + 10000 = 18200 bytes; equal positions give the full
        // 88200.
        return int(w > c ? w - c : fb - c + w);
    }

    // CursorToPosition is combined with the range start here, because GetLevel is compared with a
    // position in the file, not in the range.
    static int CursorPositionOf(CDeckEngine& e) { return e.CursorToPosition(uint32_t(e.GetPlayCursor())) + e.GetStartMs(); }

    Rig rig;
    int media = 0; // stands for the owning media in the end-of-play message
};

TEST_F(DeckEngineTest, OpenSizesTheFrameFromTheFileAndTheSettings)
{
    struct Case {
        const char* name;
        uint32_t frames, rate;
        int frameMs;
        uint32_t frameBytes;
        int interval;
    };
    // The interval follows the frame length asked for, not the one the file allows. short.wav ends
    // up with a frame of only 100 ms and keeps 50 ms, while tight.wav asks for 100 ms and gets 20.
    const Case cases[] = {
        {"two-seconds.wav", 88200, 44100, 500, 88200, 50},
        // Shorter than the frame: the frame is the file's data, whole.
        {"short.wav", 4411, 44100, 500, 17644, 50},
        // 96 kHz with the longest frame: bytes/s x ms passes 2^32 on the way.
        {"hires.wav", 96000 * 9, 96000, 19200, 96000 * 9 * 4, 50},
        // A short frame shortens the interval to a fifth of it.
        {"tight.wav", 88200, 44100, 100, 17640, 20},
    };
    for (const Case& c : cases) {
        CDeckEngine engine;
        // Set before opening, since Open allocates the frame from it.
        engine.m_frameLength = c.frameMs;
        OpenDeck(engine, rig.File(c.name, c.frames, c.rate));
        EXPECT_EQ(engine.m_frameBytes, c.frameBytes) << c.name;
        EXPECT_EQ(engine.m_feederInterval, c.interval) << c.name;
        // One chunk is four intervals of sound, but never more than the frame: 35280 bytes for
        // two-seconds.wav, 14112 for tight.wav at 20 ms, and 17644 for short.wav, where the frame
        // is the smaller value.
        EXPECT_EQ(engine.m_chunk.load(), std::min<uint32_t>(c.frameBytes, c.rate * 4 * c.interval * 4 / 1000)) << c.name;
        EXPECT_EQ(engine.GetEndMs(), int(int64_t(c.frames) * 1000 / c.rate)) << c.name;
        EXPECT_TRUE(engine.GetFeederThread().IsRunning()) << c.name;
    }
}

TEST_F(DeckEngineTest, OpenFailsCleanlyWithoutAStreamOrACard)
{
    const std::string wav = rig.File("real.wav", 44100);
    // Bytes no reader decodes, under an MPEG name and under another name.
    const std::string mp3 = rig.dir.file("song.mp3");
    const std::string other = rig.dir.file("song.ogg");
    // The files exist and are not empty, so opening them has to fail in the reader and not at the
    // file system.
    for (const std::string& junk : {mp3, other}) {
        FILE* f = std::fopen(junk.c_str(), "wb");
        for (int i = 0; i < 20000; ++i)
            std::fputc("tavello"[i % 7], f);
        std::fclose(f);
    }
    struct Case {
        const char* what;
        const char* path;
        CSoundCard* card;
    };
    // The table keeps raw pointers into wav, mp3 and other, so those strings must live until the
    // loop below is done.
    const Case cases[] = {
        {"no path", nullptr, &rig.card1},
        {"no card", wav.c_str(), nullptr},
        {"missing file", "/nonexistent/x.wav", &rig.card1},
        {"mpeg name", mp3.c_str(), &rig.card1},
        {"other name", other.c_str(), &rig.card1},
    };
    for (const Case& c : cases) {
        CDeckEngine engine;
        EXPECT_EQ(engine.Open(c.path, c.card, &media), 0) << c.what;
        EXPECT_FALSE(engine.m_stream) << c.what;
        EXPECT_FALSE(engine.m_frameBuffer) << c.what;
        EXPECT_FALSE(engine.GetFeederThread().IsRunning()) << c.what;
        // Play on a deck that failed to open must do nothing; there is no buffer for it to start.
        engine.Play();
        EXPECT_EQ(engine.m_playing.load(), 0) << c.what;
    }
}

TEST_F(DeckEngineTest, FeederKeepsTheFrameFullAheadOfTheCursorAndNeverOverwritesUnplayedAudio)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("long.wav", kRate * 6));
    EXPECT_EQ(FrameFromCursor(engine), Consecutive(0, kFrameFrames)) << "prefilled on open";
    engine.Play();

    // Uneven steps, one of them longer than a feeder pass writes.
    const uint32_t steps[] = {2205, 1000, 4410, 8820, 300, 12000, 5000, 7001, 2205, 3};
    std::vector<int> heard;
    int next = 0;
    for (int round = 0; round < 4; ++round) {
        for (uint32_t step : steps) {
            auto part = rig.Play(step);
            heard.insert(heard.end(), part.begin(), part.end());
            next += int(step);
            engine.GetFeederThread().Step();
            // Everything from the cursor on is the audio still to come, in order.
            const auto frame = FrameFromCursor(engine);
            const int filled = Filled(engine);
            ASSERT_EQ(std::vector<int>(frame.begin(), frame.begin() + filled / 4), Consecutive(next, filled / 4))
                << "after " << next << " frames";
            // After the 12000 step the feeder can add only 8820 frames, which leaves 22050 - 12000
            // + 8820 = 18870 filled. The next step of 5000 brings the gap to 3180 + 5000 = 8180
            // frames, which one pass closes, so the formula may assume a full frame before each
            // step.
            EXPECT_EQ(filled, std::min(kFrameFrames, kFrameFrames - int(step) + kChunkFrames) * 4);
            EXPECT_NEAR(engine.GetPosition(), MsAtFrame(next), 1);
        }
    }
    EXPECT_EQ(heard, Consecutive(0, next));
}

TEST_F(DeckEngineTest, SeekGivesTheExactSampleWhilePlayingAndWhenStopped)
{
    const std::string path = rig.File("seek.wav", kRate * 6);
    struct Case {
        const char* what;
        int options;
        bool playFirst;
    };
    // The bit worth 4 decides whether a seek on a stopped deck refills at once. 13 contains it; 9
    // does not, and then the refill stays pending until Play.
    const Case cases[] = {
        {"playing", 13, true},
        {"stopped, seek refills", 13, false},
        {"stopped, refill deferred to play", 9, false},
    };
    for (const Case& c : cases) {
        CDeckEngine engine;
        OpenDeck(engine, path, c.options);
        if (c.playFirst) {
            engine.Play();
            rig.PlayFed(engine, 2205, 10);
        }
        ASSERT_EQ(engine.Seek(2000), 1);
        EXPECT_EQ(engine.IsRefillPending(), c.options & 4 ? 0 : 1) << c.what;
        if (!c.playFirst)
            engine.Play();
        // All three ways must start on frame 88200 exactly, with nothing left of the audio that
        // was in the frame before the seek.
        EXPECT_EQ(rig.PlayFed(engine, 2205, 8), Consecutive(FramesAt(2000), 2205 * 8)) << c.what;
        engine.Stop();
        rig.Play(kFrameFrames); // let the card run past what this deck left behind
    }

    CDeckEngine engine;
    OpenDeck(engine, path);
    // A target outside the range still succeeds and is moved to the nearest end: 99999 becomes
    // 6000 and -5 becomes 0. MovePosition differs, it refuses a move to before the start.
    EXPECT_EQ(engine.Seek(99999), 1);
    EXPECT_EQ(engine.m_storedPosition.load(), 6000) << "clamped to the range";
    EXPECT_EQ(engine.Seek(-5), 1);
    EXPECT_EQ(engine.m_storedPosition.load(), 0);
}

TEST_F(DeckEngineTest, PauseLoopsTheFrameAndPlayContinuesTheStreamAfterIt)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("pause.wav", kRate * 6));
    engine.Play();
    rig.PlayFed(engine, 2205, 20);
    rig.Play(1000); // the cursor now lies 1000 frames past the last pass
    const int p = 2205 * 20 + 1000;

    engine.Pause();
    // Frame 45100 rounds down to 1022 ms. The 1000 frames played since the last feeder pass have
    // to be counted in the pause point.
    EXPECT_EQ(engine.m_pausePosition.load(), MsAtFrame(p)) << "the pause point, not a frame later";
    EXPECT_EQ(engine.GetPosition(), MsAtFrame(p));
    // The frame, filled up to the cursor, repeats while the feeder rests.
    std::vector<int> expected = Consecutive(p, kFrameFrames);
    auto again = Consecutive(p, 300);
    expected.insert(expected.end(), again.begin(), again.end());
    // One long step carries the card 300 frames past the end of the loop, which shows the join:
    // after the last frame of the buffer the pause point sounds again.
    EXPECT_EQ(rig.PlayFed(engine, kFrameFrames + 300, 1), expected);

    engine.Pause(); // again: back to where the pause began
    EXPECT_EQ(rig.Play(100), Consecutive(p, 100));

    engine.Play();
    // Play goes on from where the loop is now, 100 frames after the pause point. The 66150 frames
    // that follow are three times the buffer, so the stream must have kept its place while the
    // feeder rested.
    EXPECT_EQ(rig.PlayFed(engine, 2205, 30), Consecutive(p + 100, 2205 * 30)) << "on past the frame";
}

TEST_F(DeckEngineTest, PausingAStoppedDeckLoopsTheFrameFromItsStart)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("cold.wav", kRate * 2));
    // Pause alone starts the card here, so the deck counts as playing and paused together.
    engine.Pause();
    EXPECT_EQ(engine.m_playing.load(), 1);
    EXPECT_EQ(engine.m_paused.load(), 1);
    auto heard = rig.PlayFed(engine, kFrameFrames + 10, 1);
    auto expected = Consecutive(0, kFrameFrames);
    auto again = Consecutive(0, 10);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(heard, expected);
}

TEST_F(DeckEngineTest, StopSilencesAndPlayResumesAtTheSameSample)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("stop.wav", kRate * 4));
    engine.Play();
    rig.PlayFed(engine, 2205, 6);
    // 13230 frames are exactly 300 ms. The stored position, kept in whole milliseconds, therefore
    // leads back to the same sample without rounding loss.
    const int p = 2205 * 6;
    engine.Stop();
    EXPECT_EQ(engine.m_playing.load(), 0);
    EXPECT_EQ(engine.m_storedPosition.load(), MsAtFrame(p));
    // A feeder pass on the stopped deck must not start the sound again.
    EXPECT_EQ(rig.PlayFed(engine, 500, 2), std::vector<int>(1000, -1));
    engine.Play();
    EXPECT_EQ(rig.PlayFed(engine, 2205, 10), Consecutive(p, 2205 * 10));
}

TEST_F(DeckEngineTest, ReversePlaysBackwardsFromTheCursorAndForwardAgain)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("reverse.wav", kRate * 4));
    EXPECT_EQ(engine.SetDirection(-1), 0) << "a stopped deck does not turn";
    engine.Play();
    rig.PlayFed(engine, 2205, 10);
    // Reverse play takes its audio from behind the cursor. These 3000 unfed frames are still in
    // the buffer, so the 2001 frames played backwards below lie within them.
    rig.Play(3000); // audio behind the cursor that the feeder has not replaced
    const int p = 2205 * 10 + 3000;

    ASSERT_EQ(engine.SetDirection(-1), 1);
    EXPECT_EQ(engine.IsReversed(), 1);
    EXPECT_EQ(engine.SetDirection(-1), 1) << "already reversed";
    // Runs from frame 25050 down to 23050. The cursor then stands on 23049, which is not yet
    // heard, so the forward turn below starts with that frame.
    EXPECT_EQ(rig.Play(2001), Consecutive(p, 2001, -1));
    EXPECT_EQ(engine.GetPosition(), MsAtFrame(p - 2001));

    ASSERT_EQ(engine.SetDirection(1), 1);
    EXPECT_EQ(engine.IsReversed(), 0);
    EXPECT_EQ(rig.Play(500), Consecutive(p - 2001, 500));
}

TEST_F(DeckEngineTest, LoopAtTheFileEndContinuesSeamlessly)
{
    // 2.4 times the default frame, so the loop join falls inside the buffer and not on its edge.
    const int length = 52920; // 1.2 s
    CDeckEngine engine;
    OpenDeck(engine, rig.File("loop.wav", length));
    engine.m_loop = 1;
    engine.Play();
    auto heard = rig.PlayFed(engine, 2205, 28);
    // Past the loop point, positions count from the range start again.
    EXPECT_EQ(engine.GetPosition(), MsAtFrame(2205 * 28 - length));
    auto more = rig.PlayFed(engine, 2205, 20);
    heard.insert(heard.end(), more.begin(), more.end());
    std::vector<int> expected;
    // 48 steps make 105840 frames, exactly two laps of the file.
    for (int i = 0; i < 2205 * 48; ++i)
        expected.push_back(i % length);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(rig.Delivered(), 0);
}

// A loop inside the file turns at its end point, whatever the frame holds
// beyond it: live with a short and a long frame, and in a render.
TEST_F(DeckEngineTest, LoopInsideTheFileTurnsAtItsEndPoint)
{
    const std::string path = rig.File("inner.wav", kRate * 10);
    // 88200 frames, the same length as the 2000 ms frame. In that case the buffer can hold the
    // whole loop at once.
    const int loop = FramesAt(2000);
    std::vector<int> expected;
    for (int i = 0; i < kRate * 5; ++i)
        expected.push_back(FramesAt(2000) + i % loop);
    for (const int frameMs : {500, 2000}) {
        // Set before the engine is made, so that the deck starts with this frame length as its
        // default.
        CDeckEngine::SetDefaultTiming(frameMs, 50);
        CDeckEngine engine;
        engine.m_rangeStart = 2000;
        engine.m_rangeEnd = 4000;
        OpenDeck(engine, path);
        engine.m_loop = 1;
        engine.Play();
        // After every step the position shown is where the sound is, also in the loop's
        // last stretch while the frame already holds the turn.
        std::vector<int> heard;
        for (int step = 0; step < 100; ++step) {
            const std::vector<int> part = rig.Play(2205);
            heard.insert(heard.end(), part.begin(), part.end());
            // The next frame to sound, counted from the loop start. After frame 176399 it is 88200
            // % 88200 = 0, so the position has to drop back to 0 at the turn. It is compared
            // before the feeder pass, while the cursor is ahead of the last refill.
            const int at = (heard.back() + 1 - FramesAt(2000)) % loop; // frames past the loop start
            const int shown = engine.GetPosition(), audible = engine.GetAudiblePosition();
            EXPECT_NEAR(shown, at * 1000.0 / kRate, 1.0) << frameMs << " ms frame, step " << step;
            EXPECT_NEAR(audible, at * 1000.0 / kRate, 1.0) << frameMs << " ms frame, step " << step;
            engine.GetFeederThread().Step();
        }
        EXPECT_EQ(heard, expected) << frameMs << " ms frame";
        engine.Stop();
        rig.Play(kRate * 2);
    }
    EXPECT_EQ(rig.Delivered(), 0);

    CDeckEngine engine;
    engine.m_offline = 1;
    engine.m_rangeStart = 2000;
    engine.m_rangeEnd = 4000;
    ASSERT_EQ(engine.Open(path.c_str(), nullptr, &media), 1);
    // An offline deck has no feeder to start the stream, so the test does it before Play. The
    // looping render passes 1 and the range start, where the renders without a loop pass zeros.
    ASSERT_EQ(engine.m_stream->Start(0.0, 1, 2000), 1);
    engine.m_loop = 1;
    engine.Play();
    std::vector<int16_t> pcm(2 * 1000);
    std::vector<int> heard;
    while (heard.size() < expected.size()) {
        // A loop of 88200 frames is no multiple of 1000, so the turn falls 200 frames into the
        // 89th read. The read must still come back full.
        ASSERT_EQ(engine.ReadMixSamples(pcm.data(), 1000, 0, 0), 1000);
        const auto part = DecodeFrames(pcm);
        heard.insert(heard.end(), part.begin(), part.end());
    }
    // The last read overshoots: 221 reads give 221000 frames for the 220500 expected.
    heard.resize(expected.size());
    EXPECT_EQ(heard, expected) << "rendered";
}

TEST_F(DeckEngineTest, EndOfPlayIsPostedOnceAfterTheLastSampleWasHeard)
{
    const int length = 35280; // 0.8 s
    CDeckEngine engine;
    OpenDeck(engine, rig.File("end.wav", length));
    engine.Play();
    const std::vector<int> heard = PlayToTheEnd(engine, [](size_t) { return 2205u; });
    EXPECT_EQ(engine.m_playing.load(), 0);
    EXPECT_EQ(engine.m_paused.load(), 0);
    ASSERT_GE(heard.size(), size_t(length));
    EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + length), Consecutive(0, length));
    EXPECT_EQ(std::vector<int>(heard.begin() + length, heard.end()), std::vector<int>(heard.size() - length, -1))
        << "silence after the file's end";
    // At most 35280 + 22050 + 4410 = 61740 frames: the end has to be noticed within one buffer
    // length and two passes.
    EXPECT_LE(heard.size(), size_t(length + kFrameFrames + 2 * 2205)) << "reported about a frame after the end";

    // Read before Delivered is called, which is what lets waiting messages through. A count above
    // 0 here would mean that the feeder called the window directly.
    EXPECT_EQ(rig.window.count, 0) << "posted, never delivered inside the feeder";
    EXPECT_EQ(rig.Delivered(), 1);
    EXPECT_EQ(rig.window.message, 1052);
    EXPECT_EQ(rig.window.media, &media);
    rig.PlayFed(engine, 2205, 20);
    EXPECT_EQ(rig.Delivered(), 1) << "once";
    EXPECT_EQ(rig.Play(100), std::vector<int>(100, -1));
}

// A card that plays less than the feeder's passes expect (a stalled sound
// thread catching up later): the end waits for what the card has played, not
// for a count of passes, so the file's last frames are still heard.
TEST_F(DeckEngineTest, EndOfPlayWaitsForTheCardEvenWhenItFallsBehindTheFeeder)
{
    const int length = 35280; // 0.8 s
    CDeckEngine engine;
    OpenDeck(engine, rig.File("slow.wav", length));
    engine.Play();
    // A tenth of a pass's worth at first, then the card catches up.
    const std::vector<int> heard =
        PlayToTheEnd(engine, [](size_t heardSoFar) { return heardSoFar < size_t(length) ? 441u : 2205u; });
    EXPECT_EQ(engine.m_playing.load(), 0);
    ASSERT_GE(heard.size(), size_t(length));
    EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + length), Consecutive(0, length));
    EXPECT_LE(heard.size(), size_t(length + 2 * 2205)) << "reported within a pass or two of the end";
    EXPECT_EQ(rig.Delivered(), 1);
}

TEST_F(DeckEngineTest, RangeEndingBeforeTheFileStopsWhenThePositionReachesIt)
{
    CDeckEngine engine;
    // The file has another two seconds after this point. Running to its end would take about 60
    // passes, so the check for 20 tells the two ends apart.
    engine.m_rangeEnd = 1000;
    OpenDeck(engine, rig.File("range.wav", kRate * 3));
    engine.Play();
    int passes = 0;
    while (engine.m_playing && passes < 100) {
        rig.PlayFed(engine, 2205, 1);
        ++passes;
    }
    EXPECT_EQ(rig.Delivered(), 1);
    EXPECT_NEAR(passes, 20, 1) << "one pass after the position reached the range length";
}

TEST_F(DeckEngineTest, MonitorCopyPlaysInStepOnTheSecondCard)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("monitor.wav", kRate * 6));
    engine.Play();
    rig.PlayFed(engine, 2205, 4);
    const int p = 2205 * 4;
    rig.Play(rig.card2, 777); // the pre-listen card runs on its own clock
    // The second card's clock is 777 frames on, so the copy can't be lined up by comparing card
    // times. It has to take over the main buffer's cursor.
    ASSERT_EQ(engine.SetMonitorOutput(&rig.card2, 1), 1);
    // 66150 frames are three buffer lengths. A copy made once and not fed along would repeat old
    // audio after the first 22050.
    for (int i = 0; i < 30; ++i) {
        const auto main = Rig::Play(rig.card1, 2205);
        const auto monitor = Rig::Play(rig.card2, 2205);
        ASSERT_EQ(main, Consecutive(p + i * 2205, 2205)) << i;
        ASSERT_EQ(monitor, main) << i;
        engine.GetFeederThread().Step();
    }
    ASSERT_EQ(engine.SetMonitorOutput(nullptr, 0), 1);
    EXPECT_EQ(Rig::Play(rig.card2, 100), std::vector<int>(100, -1));
    // Switching the monitor on needs a card, while switching it off above works without one.
    EXPECT_EQ(engine.SetMonitorOutput(nullptr, 1), 0);
}

TEST_F(DeckEngineTest, SwitchingCardsKeepsThePosition)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("switch.wav", kRate * 6));
    engine.SetVolume(-300);
    engine.Play();
    rig.PlayFed(engine, 2205, 7);
    rig.Play(100);
    // Frame 15535 is 352 ms rounded down, which would lead back to frame 15523. A switch that
    // carried over only milliseconds would repeat 12 frames, so the cursor itself must move along.
    const int p = 2205 * 7 + 100;
    const int before = engine.GetPosition();
    ASSERT_EQ(engine.SwitchOutput(&rig.card2), 1);
    EXPECT_EQ(engine.m_outputCard, &rig.card2);
    EXPECT_EQ(engine.GetPosition(), before);
    EXPECT_EQ(engine.GetVolume(), -300) << "the buffer's settings move along";
    // Full volume again before listening: the frame numbers are coded in the sample values, and an
    // attenuated sample would decode to a wrong number.
    engine.SetVolume(0);
    EXPECT_EQ(Rig::Play(rig.card1, 100), std::vector<int>(100, -1));
    EXPECT_EQ(rig.PlayFed(engine, 2205, 20, &rig.card2), Consecutive(p, 2205 * 20));
}

TEST_F(DeckEngineTest, CursorMovesWithinTheFrameAreInstantAndLargerOnesReseek)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("move.wav", kRate * 6));
    engine.Play();
    rig.PlayFed(engine, 2205, 20);
    const int p = 2205 * 20;
    const uint32_t streamedBefore = engine.m_streamedBytes;

    ASSERT_EQ(engine.MovePosition(100), 1);
    // The byte count grows when audio is read from the stream. Unchanged, it proves that only the
    // cursor moved.
    EXPECT_EQ(engine.m_streamedBytes.load(), streamedBefore) << "moved inside the frame, no reseek";
    EXPECT_EQ(rig.Play(10), Consecutive(p + FramesAt(100), 10));
    ASSERT_EQ(engine.MovePosition(-100), 1);
    EXPECT_EQ(rig.Play(10), Consecutive(p + 10, 10)) << "back over audio still in the frame";
    ASSERT_EQ(engine.MovePosition(1000), 1);
    // 1000 ms is twice the frame, so this move seeks, and a seek works in whole milliseconds.
    // Frame 44120 rounds to 1000 ms, the target is 2000 ms, and the sound goes on at 88200 instead
    // of 88220.
    EXPECT_EQ(rig.PlayFed(engine, 2205, 4), Consecutive(FramesAt(MsAtFrame(p + 20) + 1000), 2205 * 4));
    EXPECT_EQ(engine.MovePosition(-99999), 0) << "before the range start";
    EXPECT_EQ(engine.MovePosition(0), 1);
}

TEST_F(DeckEngineTest, FrameLengthChangesKeepTheAudioContinuous)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("resize.wav", kRate * 8));
    engine.Play();
    std::vector<int> heard = rig.PlayFed(engine, 2205, 8);
    auto more = rig.Play(1234);
    heard.insert(heard.end(), more.begin(), more.end());

    // The change comes 1234 frames after the last feeder pass, so the new buffer must begin at the
    // cursor and not at the last refill.
    ASSERT_EQ(engine.SetFrameLength(200), 1);
    EXPECT_EQ(engine.m_frameBytes, 35280u);
    // A fifth of 200 ms, less than the 50 ms default. The steps below use 1764 frames, which is
    // this interval at 44.1 kHz.
    EXPECT_EQ(engine.m_feederInterval, 40);
    more = rig.PlayFed(engine, 1764, 25);
    heard.insert(heard.end(), more.begin(), more.end());

    ASSERT_EQ(engine.SetFrameLength(1000), 1);
    EXPECT_EQ(engine.m_frameBytes, 176400u);
    more = rig.PlayFed(engine, 1764, 40);
    heard.insert(heard.end(), more.begin(), more.end());

    // One comparison over all three frame lengths: a frame lost or repeated at either change would
    // shift every number after it.
    EXPECT_EQ(heard, Consecutive(0, int(heard.size())));
    EXPECT_EQ(engine.SetFrameLength(49), 0);
    EXPECT_EQ(engine.SetFrameLength(19201), 0);
    EXPECT_EQ(engine.SetFrameLength(1000), 1) << "unchanged";
}

TEST_F(DeckEngineTest, PitchSetsTheFrequencyWithinItsLimits)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("pitch.wav", kRate));
    struct Case {
        double pitch;
        int hz;
    };
    // Pitch is a percentage: 6 gives 44100 * 1.06 = 46746. 300 would give 176400 and is held at
    // 88200. -99.9 would leave about 44 Hz, and the deck plays at the file's own rate instead.
    const Case cases[] = {{6.0, 46746}, {0.0, 44100}, {-99.9, 44100}, {100.0, 88200}, {300.0, 88200}, {-50.0, 22050}};
    for (const Case& c : cases) {
        engine.SetPitch(c.pitch);
        EXPECT_EQ(engine.GetFrequency(), c.hz) << c.pitch;
        // The requested pitch is kept as it was set, even when the frequency was limited.
        EXPECT_EQ(engine.GetPitch(), c.pitch);
    }
    engine.SetPan(-2000);
    EXPECT_EQ(engine.m_frameBuffer->pan(), -2000);
}

TEST_F(DeckEngineTest, OfflineDeckHasNoBufferNorThreadAndStopsAtTheRangeEnd)
{
    CDeckEngine engine;
    engine.m_offline = 1;
    engine.m_rangeEnd = 500;
    ASSERT_EQ(engine.Open(rig.File("offline.wav", kRate * 2).c_str(), nullptr, &media), 1);
    EXPECT_FALSE(engine.m_frameBuffer);
    EXPECT_FALSE(engine.GetFeederThread().IsRunning());
    ASSERT_EQ(engine.m_stream->Start(0.0, 0, 0), 1);
    engine.Play();
    std::vector<int16_t> pcm(2 * 1000);
    int total = 0;
    int reads = 0;
    int n = 0;
    // 22 full reads and one of 50 frames make up the 22050. The next read returns 0 and ends the
    // loop; the count of 100 only guards against a range end that is ignored.
    while ((n = engine.ReadMixSamples(pcm.data(), 1000, 0, 0)) > 0 && reads < 100) {
        if (reads == 5) {
            // The samples are the file's own (the resampler runs at 1:1).
            const int first = Decode(pcm[0], pcm[1]);
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ(Decode(pcm[2 * i], pcm[2 * i + 1]), first + i);
        }
        total += n;
        ++reads;
    }
    EXPECT_EQ(total, 22050) << "the range's frames, not one beyond";
    EXPECT_EQ(engine.SetFrameLength(300), 1) << "offline the stream takes the length";
}

} // namespace

namespace {

TEST_F(DeckEngineTest, DisplaysReadTheFrameFromAnyOffsetAndItsCursors)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("view.wav", kRate * 2));
    std::vector<char> copy(kFrameFrames * 4);
    // Offset 400 is in bytes, frame 100. The copy is as long as the buffer, so its last 100 frames
    // come from the start again, beginning at index 21950.
    ASSERT_EQ(engine.CopyFrameData(copy.data(), 400, int(copy.size())), int(copy.size()));
    const auto* s = reinterpret_cast<const int16_t*>(copy.data());
    EXPECT_EQ(Decode(s[0], s[1]), 100) << "from the offset on";
    EXPECT_EQ(Decode(s[2 * (kFrameFrames - 100)], s[2 * (kFrameFrames - 100) + 1]), 0) << "then the frame's start";
    EXPECT_EQ(engine.CopyFrameData(copy.data(), 0, 0), 0);

    engine.Play();
    rig.PlayFed(engine, 2205, 3);
    rig.Play(1000);
    // The frame cursor counts from the write position, the oldest byte in the frame.
    EXPECT_EQ(engine.GetFrameCursor(), 1000 * 4);
    // The argument is 88200 - 26460 = 61740, measured from the write position. The sum is the
    // buffer size itself, one past the last valid cursor.
    ASSERT_EQ(engine.SetFrameCursor(kFrameFrames * 4 - int(engine.m_writePosition)), 1);
    EXPECT_EQ(engine.GetPlayCursor(), 0) << "landing on the frame size wraps to 0";
    EXPECT_EQ(engine.SetPlayCursor(kFrameFrames * 4), 0);
    EXPECT_EQ(engine.SetPlayCursor(-4), 0);

    int sample = 0, position = 0;
    const int peak = engine.GetLevel(&sample, &position);
    EXPECT_NE(peak, 0);
    EXPECT_EQ(position, CursorPositionOf(engine));
    engine.Stop();
    EXPECT_EQ(engine.GetLevel(&sample, &position), 0) << "idle";
}

} // namespace

namespace {

TEST_F(DeckEngineTest, ReverseTurnsWholeSampleFramesOfEightBitMonoAudio)
{
    const std::string path = rig.dir.file("mono8.wav");
    WriteCountingWav8(path, kRate * 2);
    CDeckEngine engine;
    OpenDeck(engine, path);
    engine.Play();
    rig.PlayFed(engine, 2205, 4);
    rig.Play(1000);
    const int p = 2205 * 4 + 1000;
    // A mono 8-bit frame is one byte. Turning the audio in units of four bytes, as for 16-bit
    // stereo, would bring the samples out in the wrong order.
    ASSERT_EQ(engine.SetDirection(-1), 1);
    // The card mixes 8-bit samples as (v - 128) x 256, the same on both sides.
    std::vector<int16_t> pcm(2 * 300);
    // Read raw from the card, because Decode expects a frame number spread over two 16-bit
    // samples.
    Rig::Out(rig.card1)->advance(300, pcm.data());
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(pcm[2 * i] / 256 + 128, ((p - i) % 100 + 100) % 100 + 1) << i;
}

TEST_F(DeckEngineTest, ReversingAgainPlaysTheAudioFedSinceTheLastTurn)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("twice.wav", kRate * 6));
    engine.Play();
    rig.PlayFed(engine, 2205, 4);
    rig.Play(1000);
    ASSERT_EQ(engine.SetDirection(-1), 1);
    rig.Play(100);
    ASSERT_EQ(engine.SetDirection(1), 1);
    // The first turn played frames 9820 down to 9721, so forward play starts again at 9720.
    int next = 2205 * 4 + 1000 - 100;
    // 26460 frames are more than the buffer holds, so everything that was in it at the first turn
    // has been replaced by now.
    auto heard = rig.PlayFed(engine, 2205, 12);
    EXPECT_EQ(heard, Consecutive(next, 2205 * 12));
    next += 2205 * 12;
    rig.Play(2000);
    next += 2000;
    ASSERT_EQ(engine.SetDirection(-1), 1);
    EXPECT_EQ(rig.Play(1500), Consecutive(next, 1500, -1)) << "not the copy made at the first turn";
}

TEST_F(DeckEngineTest, EndOfPlaySilencesThePreListenCopyToo)
{
    CDeckEngine engine;
    OpenDeck(engine, rig.File("endmonitor.wav", kRate));
    ASSERT_EQ(engine.SetMonitorOutput(&rig.card2, 1), 1);
    engine.Play();
    for (int i = 0; i < 100 && engine.m_playing; ++i) {
        Rig::Play(rig.card2, 2205);
        rig.PlayFed(engine, 2205, 1);
    }
    ASSERT_EQ(rig.Delivered(), 1);
    // A whole buffer length is played, so that sound left anywhere in the copy would be heard.
    EXPECT_EQ(Rig::Play(rig.card2, kFrameFrames), std::vector<int>(kFrameFrames, -1));
}

TEST_F(DeckEngineTest, InfoOpeningReadsTheFormatOnly)
{
    CDeckEngine engine;
    ASSERT_EQ(engine.OpenInfo(rig.File("info.wav", kRate * 3).c_str()), 1);
    EXPECT_EQ(engine.m_streamLength, 3000);
    EXPECT_EQ(engine.m_sampleRate, kRate);
    EXPECT_EQ(engine.GetBlockAlign(), 4);
    // In bytes, 529200 here, while m_streamLength above is in milliseconds.
    EXPECT_EQ(engine.GetStreamLength(), uint32_t(kRate * 3 * 4));
    EXPECT_FALSE(engine.m_frameBuffer);
    EXPECT_FALSE(engine.GetFeederThread().IsRunning());
    engine.CloseStream();
    EXPECT_FALSE(engine.m_stream);
    EXPECT_EQ(engine.OpenInfo(rig.dir.file("none.wav").c_str()), 0);
}

} // namespace
