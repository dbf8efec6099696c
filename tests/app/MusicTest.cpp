// The music media playing through its own deck engine on manual-clock virtual
// cards: every heard sample names its frame number.
#include <gtest/gtest.h>

#include "MusicRig.h"

#include "app/Music.h"
#include "app/Settings.h"
#include "audio/DeckEngine.h"

#include <memory>

namespace {

constexpr int kRate = 44100;

int FramesAt(int ms)
{
    // Widened to 64 bits because ms * 44100 would overflow an int beyond about 48 seconds. The
    // division rounds down: 500 ms are 22050 frames and 5 ms are 220.
    return int(int64_t(ms) * kRate / 1000);
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timing is a static default, so it is set before each test and before an engine is
        // opened. The 500 is also the frame length that FrameLengthComesFromItsTextWithinLimits
        // expects as the fallback.
        CDeckEngine::SetDefaultTiming(500, 50);
        // A fatal failure here keeps the test body from running on cards that didn't open.
        ASSERT_TRUE(rig.opened);
    }

    // A media of `seconds` seconds of position-coded audio, set up as adding a file does.
    std::unique_ptr<CMusic> Make(const std::string& name, int ms)
    {
        // Writes the file and registers it without opening it, so the media has no engine until
        // Open or OpenInfo. The length is in milliseconds.
        auto m = std::make_unique<CMusic>();
        const std::string path = rig.File(name, uint32_t(FramesAt(ms)));
        m->SetFile(path, name, kRate, ms, 0);
        return m;
    }

    // Plays `ms` on card 1 with feeder passes in 50 ms steps.
    std::vector<int> Run(CMusic& m, int ms)
    {
        // The media must be open, since its engine is dereferenced. Use multiples of 50: the
        // division drops the rest, so 500 ms are 10 passes of 2205 frames.
        return rig.PlayFed(*m.GetEngine(), uint32_t(FramesAt(50)), ms / 50);
    }

    // Outlives the media a test creates in its body, so their engines shut down while the cards
    // still exist.
    musicrig::Rig rig;
};

TEST_F(MusicTest, PlaysPausesSeeksAndStopsThroughItsEngine)
{
    auto m = Make("a.wav", 3000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    EXPECT_EQ(m->GetOpenFlag(), 1);
    EXPECT_EQ(m->GetLength(), 3000);
    EXPECT_GT(m->GetStreamSize(), 0);
    EXPECT_EQ(m->GetEngine()->m_options, 13);

    ASSERT_EQ(m->Play(), 1);
    EXPECT_EQ(m->IsPlaying(), 1);
    EXPECT_EQ(m->IsRunning(), 1);
    const auto heard = Run(*m, 500);
    EXPECT_EQ(heard.front(), 0);
    // Frames count from 0, so 500 ms end with frame 22049.
    EXPECT_EQ(heard.back(), FramesAt(500) - 1);
    EXPECT_NEAR(m->GetPosition(), 500, 2);

    m->Pause();
    EXPECT_EQ(m->IsPlayingPaused(), 1);
    EXPECT_EQ(m->IsRunning(), 0);
    EXPECT_TRUE(m->GetPausePosition() >= 498 && m->GetPausePosition() <= 502);

    m->Play();
    // The seek happens during play. The very next sample heard is frame 88200, so nothing buffered
    // from the old place may come through.
    EXPECT_EQ(m->Seek(2000), 1);
    EXPECT_EQ(m->GetPositionField(), 2000);
    const auto after = Run(*m, 100);
    EXPECT_EQ(after.front(), FramesAt(2000));

    m->Stop();
    EXPECT_EQ(m->IsStopped(), 1);
    // Stop rewinds, whereas Pause keeps the place.
    EXPECT_EQ(m->GetPositionField(), 0);
    // The low byte is compared alone because the state word can carry further bits above it.
    EXPECT_EQ(m->GetState() & 0xFF, CMedia::kStopped);

    m->Close();
    EXPECT_EQ(m->GetEngine(), nullptr);
    EXPECT_EQ(m->GetOpenFlag(), 0);
    EXPECT_EQ(m->IsStopped(), 1);
    EXPECT_EQ(m->GetLength(), 3000);
}

TEST_F(MusicTest, EndOfPlayIsPostedWithTheMediaItself)
{
    auto m = Make("end.wav", 600);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    m->Play();
    // Runs well past the 600 ms of audio, so that the end is reached and reported, and reported
    // once.
    Run(*m, 1500);
    EXPECT_EQ(rig.Delivered(), 1);
    EXPECT_EQ(rig.window.message, 1024 + 28);
    // Both pointers are brought to CMedia* first, so that the comparison doesn't depend on where
    // the base lies inside a CMusic.
    EXPECT_EQ(static_cast<CMedia*>(rig.window.media), static_cast<CMedia*>(m.get()));
    EXPECT_EQ(m->IsPlaying(), 0);
}

TEST_F(MusicTest, FailedOpeningsKeepNoEngine)
{
    auto m = Make("x.wav", 500);
    // Without a card only an offline opening goes ahead; the flag is untouched.
    EXPECT_EQ(m->Open(nullptr, 0), 0);
    EXPECT_EQ(m->GetOpenFlag(), 0);
    EXPECT_EQ(m->GetEngine(), nullptr);

    CMusic missing;
    missing.SetFile(rig.dir.file("none.wav"), "none", kRate, 1000, 0);
    // With a card at hand the attempt goes ahead and fails on the absent file, so the open flag
    // becomes 2; without a card it stayed 0.
    EXPECT_EQ(missing.Open(&rig.card1, 0), 0);
    EXPECT_EQ(missing.GetOpenFlag(), 2);
    EXPECT_EQ(missing.GetEngine(), nullptr);

    // Playing without an engine marks the failure as well.
    auto closed = Make("c.wav", 500);
    EXPECT_EQ(closed->Play(), 0);
    EXPECT_EQ(closed->GetOpenFlag(), 2);
}

TEST_F(MusicTest, InfoOpeningReadsTheStreamWithoutOutput)
{
    auto m = Make("i.wav", 1000);
    ASSERT_EQ(m->OpenInfo(m->GetPath()), 1);
    // Opening for information doesn't count as open, although an engine exists until CloseInfo.
    EXPECT_EQ(m->GetOpenFlag(), 0);
    EXPECT_EQ(m->GetStoredSampleRate(), kRate);
    // Four bytes per frame, two channels of 16 bits: 44100 frames are 176400 bytes.
    EXPECT_EQ(m->GetStreamSize(), FramesAt(1000) * 4);
    EXPECT_EQ(m->GetLength(), 1000);
    EXPECT_EQ(m->GetEngine()->m_frameBuffer, nullptr);
    m->CloseInfo();
    EXPECT_EQ(m->GetEngine(), nullptr);
}

TEST_F(MusicTest, SettersReachTheEngineInItsUnits)
{
    auto m = Make("u.wav", 1000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    // The engine owns the buffer, so this pointer is good only while the media stays open.
    SoundBuffer* buffer = m->GetEngine()->m_frameBuffer.get();

    m->SetVolume(-300);
    // The buffer's unit is ten times finer than the media's: -300 becomes -3000. The pan is scaled
    // the same way.
    EXPECT_EQ(buffer->volume(), -3000);
    EXPECT_EQ(m->GetOutputVolume(), -300);
    m->SetBalance(-250);
    EXPECT_EQ(buffer->pan(), -2500);
    m->SetOutputVolume(-100);
    EXPECT_EQ(buffer->volume(), -1000);
    EXPECT_EQ(m->GetVolume(), -300); // the output volume is not the media's

    // Muted stays silent through play, until unmuted.
    m->Mute();
    EXPECT_EQ(buffer->volume(), -10000);
    // Stored but not passed on while muted; Unmute then brings the new level, -2000, and not the
    // one from before muting.
    m->SetVolume(-200);
    EXPECT_EQ(buffer->volume(), -10000);
    m->Play();
    EXPECT_EQ(buffer->volume(), -10000);
    m->Unmute();
    EXPECT_EQ(buffer->volume(), -2000);

    // Out of range values are not taken.
    m->SetBass(40);
    // Refused rather than clamped: the value stays at 40 and doesn't become 100.
    m->SetBass(101);
    EXPECT_EQ(m->GetBass(), 40);
    m->SetPlaybackRate(99);
    EXPECT_EQ(buffer->frequency(), uint32_t(kRate));
    m->SetPlaybackRate(22050);
    EXPECT_EQ(buffer->frequency(), 22050u);
}

TEST_F(MusicTest, PitchBendAddsToThePitchWithinItsRange)
{
    auto m = Make("p.wav", 1000);
    // No engine: the bend is not even stored.
    EXPECT_EQ(m->SetPitchBend(5), 0);
    EXPECT_EQ(m->GetPitchBend(), 0.0);

    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    m->SetPitch(10, 1, 0);
    EXPECT_EQ(m->GetPitch(), 10.0);
    m->SetPitch(130, 1, 0); // outside -95..125
    EXPECT_EQ(m->GetPitch(), 10.0);

    // The engine gets the sum, 10 + 20 = 30. The result says whether the engine was changed, so
    // repeating the same bend gives 0.
    EXPECT_EQ(m->SetPitchBend(20), 1);
    EXPECT_EQ(m->GetEngine()->GetPitch(), 30.0);
    EXPECT_EQ(m->SetPitchBend(20), 0);
    EXPECT_EQ(m->SetPitchBend(120), 0); // 130 in all: stored, not applied
    EXPECT_EQ(m->GetPitchBend(), 120.0);
    EXPECT_EQ(m->GetEngine()->GetPitch(), 30.0);
    // The bend resets to the pitch alone.
    EXPECT_EQ(m->SetPitchBend(0), 1);
    EXPECT_EQ(m->GetEngine()->GetPitch(), 10.0);
}

TEST_F(MusicTest, KeyShiftGivesWayToThePitchOnPlay)
{
    auto m = Make("k.wav", 1000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    SoundBuffer* buffer = m->GetEngine()->m_frameBuffer.get();
    m->SetKeyShift(12);
    EXPECT_EQ(m->GetKeyShift(), 1200);
    // 12 semitones are 1200 cents, one octave, which doubles the frequency to 88200.
    EXPECT_EQ(buffer->frequency(), uint32_t(2 * kRate));
    m->SetKeyShift(25); // 2500 cents: out of range
    EXPECT_EQ(m->GetKeyShift(), 1200);

    m->SetPitch(0, 1, 0);
    // Play applies the pitch, here 0, to the same frequency, so the shifted rate falls back to
    // 44100.
    m->Play();
    EXPECT_EQ(buffer->frequency(), uint32_t(kRate));
}

TEST_F(MusicTest, AKillSwitchedOnClearsTheOthers)
{
    CMusic m;
    // Works without an engine: the switches are kept in the media itself.
    m.SetKillBass(1);
    m.SetKillTreble(1);
    EXPECT_EQ(m.GetKillBass(), 0);
    m.SetKillMid(1);
    EXPECT_EQ(m.GetKillMid(), 1);
    EXPECT_EQ(m.GetKillTreble(), 0);
    m.SetKillBass(1);
    // Switching one off leaves the others as they are, so the bass kill set just before survives.
    m.SetKillMid(0);
    EXPECT_EQ(m.GetKillBass(), 1);
}

TEST_F(MusicTest, FrameLengthComesFromItsTextWithinLimits)
{
    struct Case {
        const char* text;
        float bpm;
        int frameMs;
    } cases[] = {
        {"8", 120.0f, 4000}, // eight beats at 120 BPM
        {"30", 120.0f, 500}, // 30 ms is below 50: the DxBuffer default
        {"", 120.0f, 500},
        {"1000", 0.0f, 1000},
    };
    for (const auto& c : cases) {
        auto m = Make("f.wav", 6000);
        m->SetFrameLengthText(c.text);
        m->SetTagTempo(c.bpm);
        ASSERT_EQ(m->Open(&rig.card1, 0), 1) << c.text;
        EXPECT_EQ(m->GetFrameLength(), c.frameMs) << c.text;
        m->Close();
    }
    CMusic closed;
    closed.SetFrameLengthText("8");
    closed.SetTagTempo(120.0f);
    // Computed from text and tempo alone, so a closed media gives the same answer as an open one.
    EXPECT_EQ(closed.GetFrameLength(), 4000);
}

TEST_F(MusicTest, MovingWithoutAnEngineStaysInsideThePoints)
{
    CMusic m;
    m.SetFile("/nowhere.wav", "n", kRate, 3000, 0);
    m.Seek(1000);
    // 1000 + 5000 is cut to the length of 3000, and the move back by 9000 stops at 0. The file is
    // never opened, so its path needn't exist.
    m.MovePosition(5000);
    EXPECT_EQ(m.GetPosition(), 3000);
    m.MovePosition(-9000);
    EXPECT_EQ(m.GetPosition(), 0);
}

TEST_F(MusicTest, OfflineOpeningPullsSamplesAndGivesTheLevelsBack)
{
    auto m = Make("o.wav", 1000);
    m->SetVolume(-200);
    m->SetBalance(300);
    // Has to come before the levels are changed for the mix, because Close brings back what was
    // saved here.
    m->SaveVolumeAndBalance();
    // Set before Open, which otherwise refuses to go on without a card. Close clears it again.
    m->SetOffline(1);
    ASSERT_EQ(m->Open(nullptr, 0), 1);
    EXPECT_EQ(m->GetOpenFlag(), 1);
    EXPECT_EQ(m->GetEngine()->m_frameBuffer, nullptr);
    // Full level and centred, so the samples come out as the file has them.
    m->SetVolume(0);
    m->SetBalance(0);
    m->Play();
    std::vector<int16_t> pcm(2 * 1000);
    int reads = 0;
    // The limit of 100 keeps a stream that doesn't end from hanging the test. 44100 frames in
    // blocks of 1000 take about 45 reads.
    while (m->ReadMixSamples(pcm.data(), 1000) > 0 && reads < 100) {
        if (++reads == 5) {
            // The block may start at whatever frame it has reached; what counts is that the
            // following frames come without gap or repeat.
            const int first = deckrig::Decode(pcm[0], pcm[1]);
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ(deckrig::Decode(pcm[2 * i], pcm[2 * i + 1]), first + i);
        }
    }
    EXPECT_GE(reads, 44);
    EXPECT_LE(reads, 46);
    m->Close();
    EXPECT_EQ(m->IsOffline(), 0);
    EXPECT_EQ(m->GetVolume(), -200);
    EXPECT_EQ(m->GetBalance(), 300);
}

TEST_F(MusicTest, DeletingAnOpenMediaStopsItsEngine)
{
    auto m = Make("d.wav", 2000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    m->Play();
    Run(*m, 200);
    m.reset();
    // The card plays on without the deck's buffer.
    EXPECT_EQ(rig.Play(100), std::vector<int>(100, -1));
}

TEST_F(MusicTest, UnloadStopsAndClosesAnOpenMedia)
{
    auto m = Make("l.wav", 2000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    m->Play();
    m->Unload();
    EXPECT_EQ(m->GetEngine(), nullptr);
    EXPECT_EQ(m->GetOpenFlag(), 0);
    EXPECT_EQ(m->GetState(), CMedia::kUnloaded);
}

} // namespace

namespace {

TEST_F(MusicTest, SwitchingCardsKeepsPlayingOnTheNewCard)
{
    auto m = Make("s.wav", 3000);
    EXPECT_EQ(m->SwitchOutput(&rig.card2), 1); // closed: nothing to move
    EXPECT_EQ(m->SwitchOutput(nullptr), 0);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    m->Play();
    Run(*m, 200);
    ASSERT_EQ(m->SwitchOutput(&rig.card2), 1);
    EXPECT_EQ(m->GetOutputCard(), &rig.card1); // the card of the opening
    // The new card must go on where the old one was, near frame 8820, within 5 ms or 220 frames.
    // The old card is checked for silence afterwards.
    const auto heard = rig.PlayFed(*m->GetEngine(), uint32_t(FramesAt(50)), 2, &rig.card2);
    EXPECT_NEAR(heard.front(), FramesAt(200), FramesAt(5));
    EXPECT_EQ(rig.Play(100), std::vector<int>(100, -1));
}

TEST_F(MusicTest, EditedPointsMoveTheStoppedPositionWithTheStart)
{
    auto m = Make("pts.wav", 4000);
    m->SetStart(1000);
    ASSERT_EQ(m->Open(&rig.card1, 0), 1);
    // Seek counts from the start point, so 500 with a start of 1000 is 1500 in the file.
    m->Seek(500); // 1500 in the file
    EXPECT_EQ(m->GetAbsolutePosition(), 1500);
    m->SetStart(1200);
    m->SetEnd(3000);
    // The setters change the media's points, and this call hands them to the engine. The absolute
    // place is kept, so the distance from the start shrinks from 500 to 300.
    m->ApplyPoints();
    EXPECT_EQ(m->GetEngine()->GetStartMs(), 1200);
    EXPECT_EQ(m->GetEngine()->GetEndMs(), 3000);
    EXPECT_EQ(m->GetAbsolutePosition(), 1500); // the same place in the file
    int cursor = -1;
    EXPECT_EQ(m->GetTimeAndCursor(&cursor), 1500);
    EXPECT_EQ(cursor, 0);
}

} // namespace
