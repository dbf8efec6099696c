// A playing mix on the real desk (virtual cards recording what they play, the
// frame's own timer): held Forward and Backward buttons keep every track in
// step with the mix clock, and a sequence opened while the mix plays replaces it.
#include "desk/StartupFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MixSequence.h"
#include "audio/WaveStream.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

class MixInStepRoadTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        setenv("TAVELLO_AUDIO_RECORD", m_recordings.path().c_str(), 1);
    }
    void TearDown() override
    {
        StartupTest::TearDown();
        unsetenv("TAVELLO_AUDIO_RECORD");
    }

    // The frame numbers card 1 played (the position-coded files count their
    // frames), once the program is closed; -1 for silence.
    std::vector<int> CloseAndReadCard1()
    {
        if (m_app && m_app->m_pDoc)
            m_app->m_pDoc->SetModifiedFlag(0);
        Stop();
        CWaveStream wave;
        if (wave.OpenFile(m_recordings.file("card1.wav")) != 1)
            return {};
        std::vector<std::uint8_t> bytes(wave.GetDataSize());
        if (wave.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != static_cast<int>(bytes.size()))
            return {};
        std::vector<std::int16_t> pcm(bytes.size() / 2);
        std::copy_n(reinterpret_cast<const std::int16_t*>(bytes.data()), pcm.size(), pcm.data());
        return deckrig::DecodeFrames(pcm);
    }

    // The media second the card played last: the middle of its last sounding
    // 50 ms (a pitched track is resampled, so single frames are not exact).
    static double LastHeardSecond(const std::vector<int>& frames)
    {
        std::vector<int> tail;
        for (auto it = frames.rbegin(); it != frames.rend() && tail.size() < size_t(kRate / 20); ++it)
            if (*it >= 0)
                tail.push_back(*it);
        if (tail.empty())
            return -1;
        std::nth_element(tail.begin(), tail.begin() + tail.size() / 2, tail.end());
        return double(tail[tail.size() / 2]) / kRate;
    }

    QAbstractButton* Button(int command) const
    {
        return qobject_cast<QAbstractButton*>(Frame()->GetToolBar()->widgetForAction(Frame()->FindCommand(command)));
    }

    TempDir m_files;
    TempDir m_recordings;
};

// One track in the sequence, played from 0 s of the mix.
struct MoveCase {
    const char* name;
    int position;     // the Play's recorded position in the file, ms
    float pitch;      // the Play's pitch, %
    int stopAt;       // a Stop of the track in the sequence, ms; -1 for none
    int startAt;      // where the mix clock stands when Play Mix is pressed
    int waitUntil;    // mix time to reach before the button is held
    bool backward;    // Backward held, else Forward
    int holdUntil;    // held until the mix clock passes this (down when backward)
};

TEST_F(MixInStepRoadTest, HoldingForwardOrBackwardKeepsTheTrackWhereTheMixClockPutsIt)
{
    const std::string wav = m_files.file("counted.wav");
    deckrig::WriteIndexWav(wav, 45 * kRate);

    const MoveCase cases[] = {
        {"played from 30 s", 30000, 0.0f, -1, 0, 300, false, 3000},
        {"mix started mid-track", 0, 0.0f, -1, 20000, 20300, false, 23000},
        {"pitch +10 %", 0, 10.0f, -1, 0, 300, false, 10000},
        {"back into a track a Stop ended", 10000, 0.0f, 3000, 2700, 3200, true, 1500},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        CMedia* media = nullptr;
        ASSERT_EQ(doc->AddMediaFile(wav, -1, &media, nullptr), 1);
        ASSERT_NE(media, nullptr);
        CAction play(CAction::kPlay, media);
        play.SetStart(0);
        play.SetLength(c.stopAt >= 0 ? c.stopAt : 45000);
        play.SetParam(2, c.position);
        play.SetParamFloat(3, c.pitch);
        doc->m_sequence.InsertCopyAt(0, &play);
        if (c.stopAt >= 0) {
            CAction stop(CAction::kStop, media);
            stop.SetStart(c.stopAt);
            doc->m_sequence.InsertCopyAt(1, &stop);
            // The mix goes on after the Stop: the track again, later.
            CAction again(play);
            again.SetStart(8000);
            again.SetParam(2, 40000);
            doc->m_sequence.InsertCopyAt(2, &again);
        }
        doc->UpdateMixLength();
        doc->m_frozenClock = static_cast<std::uint32_t>(c.startAt);
        Pump(250); // the frame's timer enables the mix commands for the new sequence

        Frame()->FindCommand(CMainFrame::ID_MIX_START)->trigger();
        ASSERT_TRUE(doc->IsMixPlaying());
        ASSERT_TRUE(PumpUntil([&] { return doc->GetMixTime() >= std::uint32_t(c.waitUntil); }));
        if (c.stopAt >= 0) {
            ASSERT_TRUE(PumpUntil([&] { return media->IsStopped() != 0; }));
        }

        QAbstractButton* button = Button(c.backward ? CMainFrame::ID_MIX_BACKWARD : CMainFrame::ID_MIX_FORWARD);
        ASSERT_NE(button, nullptr);
        button->setDown(true);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::int64_t t = doc->GetMixTime();
                return c.backward ? t < c.holdUntil : t > c.holdUntil;
            },
            15000));
        button->setDown(false);
        Pump(700);
        ASSERT_TRUE(media->IsPlaying());
        const double at = doc->GetMixTime() / 1000.0;
        Frame()->FindCommand(8051)->trigger(); // Stop
        const double expected = c.position / 1000.0 + at * (1 + c.pitch / 100.0);
        const std::vector<int> frames = CloseAndReadCard1();
        EXPECT_NEAR(LastHeardSecond(frames), expected, 0.4) << "stopped at mix second " << at;
    }
}

} // namespace
