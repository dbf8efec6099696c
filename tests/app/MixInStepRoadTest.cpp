// A playing mix on the real desk (virtual cards recording what they play, the
// frame's own timer): held Forward and Backward buttons keep every track in
// step with the mix clock, and a sequence opened while the mix plays replaces it.
#include "app/CardRecordingFixture.h"

#include "audio/DeckEngineRig.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MixSequence.h"

#include <QAbstractButton>
#include <QAction>
#include <QTime>
#include <QToolBar>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

class MixInStepRoadTest : public CardRecordingTest {
protected:
    // The frame numbers card 1 played (the position-coded files count their
    // frames), once the program is closed; -1 for silence.
    std::vector<int> CloseAndReadCard1()
    {
        if (m_app && m_app->m_pDoc)
            m_app->m_pDoc->SetModifiedFlag(0);
        Stop();
        return deckrig::DecodeFrames(ReadCard1());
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

    // Adds the file to the base; the media.
    CMedia* Add(const std::string& path)
    {
        CMedia* media = nullptr;
        return m_app->m_pDoc->AddMediaFile(path, -1, &media, nullptr) == 1 ? media : nullptr;
    }

    // A Play of the whole file from the position, at the mix time.
    static void AddPlay(CMixSequence& sequence, CMedia* media, int start, int position)
    {
        CAction play(CAction::kPlay, media);
        play.SetStart(start);
        play.SetLength(media->GetEndPos() - position);
        play.SetParam(2, position);
        sequence.InsertCopyAt(sequence.GetSize(), &play);
    }

    QAbstractButton* Button(int command) const
    {
        return qobject_cast<QAbstractButton*>(Frame()->GetToolBar()->widgetForAction(Frame()->FindCommand(command)));
    }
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
        Frame()->UpdateCommandStates(); // as the frame's timer does for the new sequence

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

// File > Open Mix Sequence while the mix plays, and while it stands at 20 s:
// the mix stops, and the next Play Mix starts the new sequence at its start.
// Opening the file already open again keeps the edits made since.
TEST_F(MixInStepRoadTest, OpeningASequenceStopsTheMixAndTheNextPlayStartsTheNewOneAtItsStart)
{
    const std::string a = m_files.file("a.wav"), b = m_files.file("b.wav");
    deckrig::WriteIndexWav(a, 30 * kRate);
    deckrig::WriteIndexWav(b, 3 * kRate);
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* first = Add(a);
    CMedia* second = Add(b);
    ASSERT_TRUE(first && second);
    // b.tsq plays b from its start; a.tsq plays a from 10 s for 20 s.
    const std::string aFile = m_files.file("a.tsq"), bFile = m_files.file("b.tsq");
    AddPlay(doc->m_sequence, second, 0, 0);
    ASSERT_EQ(doc->SaveSequence(bFile), 1);
    doc->m_sequence.RemoveAll();
    AddPlay(doc->m_sequence, first, 0, 10000);
    ASSERT_EQ(doc->SaveSequence(aFile), 1);
    doc->UpdateMixLength();

    std::string chosen;
    CMainFrame::SetFileDialogHookForTesting([&](bool, const std::string&, const std::string&) { return chosen; });
    const auto open = [&](const std::string& path) {
        chosen = path;
        Frame()->UpdateCommandStates();
        Frame()->FindCommand(CMainFrame::ID_OPEN_SEQUENCE)->trigger();
    };
    const auto playMix = [&] {
        Frame()->UpdateCommandStates();
        Frame()->FindCommand(CMainFrame::ID_MIX_START)->trigger();
        ASSERT_TRUE(doc->IsMixPlaying());
    };

    // While playing.
    playMix();
    ASSERT_TRUE(PumpUntil([&] { return first->IsPlaying() && doc->GetMixTime() >= 500; }));
    open(bFile);
    EXPECT_FALSE(doc->IsMixPlaying());
    EXPECT_FALSE(first->IsPlaying());
    Pump(300);
    playMix();
    ASSERT_TRUE(PumpUntil([&] { return second->IsPlaying() != 0; }));
    Pump(300);
    Frame()->FindCommand(8051)->trigger(); // Stop

    // Stood at 20 s of the longer mix by a click on one of its events.
    open(aFile);
    doc->SetMixPosition(20000);
    ASSERT_EQ(doc->m_frozenClock, 20000u);
    open(bFile);
    EXPECT_EQ(doc->m_frozenClock, 0u);
    playMix();
    ASSERT_TRUE(PumpUntil([&] { return second->IsPlaying() != 0; }, 3000));
    EXPECT_LT(doc->GetMixTime(), 1000u);
    Pump(300);
    Frame()->FindCommand(8051)->trigger();

    // The same file again: the edit stays.
    AddPlay(doc->m_sequence, first, 1000, 0);
    open(bFile);
    EXPECT_EQ(doc->m_sequence.GetSize(), 2);
    EXPECT_TRUE(m_messages.empty());

    // Heard: a from 10 s, silence, b from its first frame, silence, b from its first frame.
    const std::vector<Stretch> runs = Stretches(CloseAndReadCard1());
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 10 * kRate);
    EXPECT_EQ(runs[1].first, 0);
    EXPECT_GT(runs[1].silenceBefore, kRate / 10);
    EXPECT_EQ(runs[2].first, 0);
}

// "/L /R 1 /C <time>": the exit question comes at the time while the mix
// plays on; answered 3 s later, the card has played on with no gap.
TEST_F(MixInStepRoadTest, AQuestionAtTheCloseTimeLetsTheMixPlayOn)
{
    if (QTime::currentTime().msecsSinceStartOfDay() > 86400000 - 60000)
        GTEST_SKIP() << "too close to midnight for a time later today";
    const std::string a = m_files.file("a.wav"), b = m_files.file("b.wav");
    deckrig::WriteIndexWav(a, kRate);
    deckrig::WriteIndexWav(b, kRate);
    const std::string base = m_files.file("set.tvl");
    {
        ASSERT_EQ(Start(), 1);
        CDeckoraDoc* doc = m_app->m_pDoc;
        CMedia* first = Add(a);
        CMedia* second = Add(b);
        ASSERT_TRUE(first && second);
        for (int i = 0; i < 4; ++i)
            doc->AddMediaToSequence(i % 2 ? second : first, i * 1000, nullptr, nullptr);
        ASSERT_EQ(doc->OnSaveDocument(base), 1);
        Stop();
    }

    bool asked = false;
    SetMessageBoxHook([&](const std::string& text, unsigned) {
        m_messages.push_back(text);
        if (text.rfind("Save", 0) == 0)
            return static_cast<int>(IDNO);
        if (!asked) {
            asked = true;
            Pump(3000); // the user takes a while to answer
        }
        return static_cast<int>(IDYES);
    });
    // The next whole second but one: the close comes 1 to 2 s after the start
    // (taken now: building the base above may have taken a while).
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    const QTime at = QTime::fromMSecsSinceStartOfDay((now / 1000 + 2) * 1000);
    ASSERT_EQ(Start({base, "/L", "/R", "1", "/C", at.toString(QStringLiteral("HH:mm:ss")).toStdString()}), 1);
    ASSERT_TRUE(m_app->m_pDoc->IsMixPlaying());
    EXPECT_TRUE(PumpUntil([&] { return m_app->m_pDoc == nullptr; }, 15000)) << "closed after the answer";
    EXPECT_TRUE(asked);

    const std::vector<Stretch> runs = Stretches(CloseAndReadCard1());
    ASSERT_GE(runs.size(), 4u) << "the tracks took turns while the question waited";
    // A track's turn may come a loaded tick late; a mix held up by the question
    // would fall silent for the rest of the wait (a second and more).
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_LT(runs[i].silenceBefore, kRate * 7 / 10) << "before run " << i;
}

} // namespace
