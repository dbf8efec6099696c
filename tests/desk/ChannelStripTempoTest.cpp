// The strip's pitch, tempo and frame controls on a real document.
#include "StripFixture.h"

#include "desk/controls/BlinkButton.h"
#include "desk/controls/SkinOwner.h"
#include "desk/controls/TextDisplay.h"

namespace {

TEST_F(StripTest, PitchStepsMoveEachMediaFromItsOwnPitchAndNothingWhileBent)
{
    for (int n = 1; n <= 2; ++n)
        MakeStrip(n);
    CChannelStrip* master = host->strips[0];
    CMusic* a = LoadedMusic(master, "a.wav", 5000);
    CMusic* b = AddMusic("b.wav", 5000, 1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(b, 0), 1);
    // From here on, a pitch key on the first strip also posts for the media of the second channel.
    doc->SetMasterChannel(2, 1);
    // The two pitches differ so that a step relative to each media can be told from one common
    // value: 2.0 goes to 2.1 and -1.0 to -0.9.
    a->SetPitch(2.0, 1, 0);
    b->SetPitch(-1.0, 1, 0);
    Record();
    EXPECT_EQ(master->OnKey(0x26), 1); // Up
    auto posted = Recorded();
    // One key gives one action per media, the strip's own first.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].media, a);
    EXPECT_NEAR(posted[0].real, 2.1f, 1e-5);
    EXPECT_EQ(posted[1].media, b);
    EXPECT_NEAR(posted[1].real, -0.9f, 1e-5);

    // While the strip's media is bent no pitch is posted, not even a reset.
    master->Play();
    Step(a);
    master->OnControlNotify(SKN_VALUE, CH_PITCHBEND, 30);
    // Without a bend in effect, the empty record checked below would prove nothing.
    ASSERT_NE(a->GetPitchBend(), 0.0);
    ClearRecorded();
    master->OnButton(CH_PITCHRESET, 0);
    master->OnKey(0x28);
    EXPECT_TRUE(Recorded().empty());
    // Taking the bend back to 0 lifts the block, so the same reset button now works.
    master->OnControlNotify(SKN_VALUE, CH_PITCHBEND, 0);
    master->OnButton(CH_PITCHRESET, 0);
    // Both steps reach both media: two actions that end the bend, then two that reset the pitch.
    EXPECT_EQ(RecordedTypes(),
              (std::vector<int>{CAction::kPitchBend, CAction::kPitchBend, CAction::kPitch, CAction::kPitch}));
    EXPECT_NEAR(a->GetPitch(), 0.0, 1e-9);
}

TEST_F(StripTest, PitchKeysBendWhileHeldAndReturnOnRelease)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "k.wav", 5000);
    strip->Play();
    Step(m);
    Record();
    strip->PitchKey(3, 0);
    strip->PitchKey(3, 0); // already bent by that much: nothing
    strip->PitchKey(3, 2);
    strip->PitchKey(4, 0); // no fifth key
    const auto posted = Recorded();
    // Four calls leave two actions, because the repeated press and the unknown key are dropped.
    // The press posts the bend and the release posts 0.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_FLOAT_EQ(posted[0].real, 3.0f);
    EXPECT_FLOAT_EQ(posted[1].real, 0.0f);
}

TEST_F(StripTest, FrameTextsLightTheBeatButtonOfTheirNumber)
{
    // The index counts doublings from 0.5: 0.5 is 0, 4 is 3 and 32 is 6. Only the leading number
    // of the text counts, so 4abc still gives 3. A number without a button, an empty text or a
    // text with no number gives -1.
    const std::pair<const char*, int> texts[] = {{"4", 3},  {"4.0", 3}, {"4abc", 3}, {"0.5", 0}, {"16", 5},
                                                 {"32", 6}, {"500", -1}, {"", -1},   {"x", -1}};
    for (auto [text, index] : texts)
        EXPECT_EQ(CChannelStrip::BeatIndexOfFrameText(text), index) << text;

    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = AddMusic("b.wav", 5000, 0);
    strip->AssignMedia(m);
    // One strip goes through all the texts in turn, so each round also checks that the button lit
    // by the previous one goes out.
    for (auto [text, index] : texts) {
        m->SetFrameLengthText(text);
        strip->ShowFrameBeat();
        // The loop looks at indexes 0 to 5, so for the text 32, whose index is 6, all six buttons
        // are expected to be dark.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(strip->GetControl(CH_BEAT0 + k)->GetValue(), k == index ? 1 : 0) << text << " " << k;
    }
}

TEST_F(StripTest, ABeatButtonPostsTheFrameBeatAndMovesTheLitButton)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "fb.wav", 5000);
    // Starts with the 2 button lit, so that the change can be seen to put it out as well as light
    // the 8.
    m->SetFrameLengthText("2");
    strip->ShowFrameBeat();
    Record();
    strip->OnButton(CH_BEAT8, 0);
    ASSERT_EQ(Recorded().size(), 1u);
    EXPECT_EQ(Recorded()[0].type, CAction::kFrameBeat);
    EXPECT_FLOAT_EQ(Recorded()[0].real, 8.0f);
    EXPECT_EQ(strip->GetControl(CH_BEAT2)->GetValue(), 0);
    EXPECT_EQ(strip->GetControl(CH_BEAT8)->GetValue(), 1);
}

TEST_F(StripTest, TheFrameBlinksAtItsLengthOrABeat)
{
    struct Case {
        int frameMs;
        float tempo;
        int period;
    };
    // A frame of 400 ms is shorter than the 500 ms beat at tempo 120 and blinks at its own length,
    // while one of 2000 ms blinks at the beat. Without a tempo, a long frame uses 600. The period
    // never drops below 350, whether the frame is short (30 ms) or the beat is (60000 / 2000 = 30
    // ms).
    for (const Case& c : {Case{400, 120, 400}, Case{500, 0, 500}, Case{2000, 120, 500}, Case{2000, 0, 600},
                          Case{30, 120, 350}, Case{2000, 2000, 350}})
        EXPECT_EQ(CChannelStrip::FrameBlinkPeriod(c.frameMs, c.tempo), c.period) << c.frameMs << " " << c.tempo;

    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "fm.wav", 5000);
    auto* frame = static_cast<CBlinkButton*>(strip->GetControl(CH_FRAME));
    frame->SetOptions(1);
    m->SetFrameLength(400);
    strip->EnterFrameMode();
    EXPECT_EQ(strip->GetFrameMode(), 1);
    EXPECT_EQ(frame->IsBlinking(), 1);
    // Leaving the modes has to stop the blinking that EnterFrameMode started.
    strip->LeaveModes();
    EXPECT_EQ(frame->IsBlinking(), 0);
}

TEST_F(StripTest, TheFrameLengthEditAppliesATypedLengthAndCancelKeepsIt)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "fe.wav", 5000);
    // The tempo has to be known before the edit, since a length typed in beats is turned into
    // milliseconds with it.
    m->SetTagTempo(120);
    std::vector<QString> shown;
    // The hook takes the place of the edit box: it receives the text offered for editing and
    // returns the typed text, or nullopt for a cancel. The first call types 4 and later ones
    // cancel.
    CChannelStrip::SetFrameEditHookForTesting([&](const QString& text) -> std::optional<QString> {
        shown.push_back(text);
        return shown.size() == 1 ? std::optional<QString>(QStringLiteral("4")) : std::nullopt;
    });
    const int before = m->GetFrameLength();
    strip->OnLabelDblClk(CH_FRAMETEXT, 1);
    // A frame without a text of its own is offered as its length in milliseconds.
    EXPECT_EQ(shown.front(), QString::number(before));
    EXPECT_EQ(m->GetFrameLengthText(), "4");
    // Four beats at tempo 120 are 4 * 60000 / 120 = 2000 ms. The text stays 4, which is what
    // lights the CH_BEAT4 button.
    EXPECT_EQ(m->GetFrameLength(), 2000);
    EXPECT_EQ(strip->GetControl(CH_BEAT4)->GetValue(), 1);
    strip->OnLabelDblClk(CH_FRAMETEXT, 1); // cancelled
    EXPECT_EQ(m->GetFrameLength(), 2000);

    strip->ApplyFrameText("30000"); // longer than a frame may be: refused
    // A refused length leaves the previous text in force.
    EXPECT_EQ(m->GetFrameLengthText(), "4");
}

TEST_F(StripTest, TapsAndMidiBeatsSetTheTagTempo)
{
    app->m_settings.beatBeep = 1;
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "tt.wav", 10000);
    m->SetTagTempo(120);
    m->UpdateBpm();
    strip->RefreshTempo();
    auto* bpm = static_cast<CTextDisplay*>(strip->GetControl(CH_BPM));
    EXPECT_EQ(bpm->GetText(), QStringLiteral("120.0"));
    // The media must be running for MidiPlay to act as a tap. On a stopped one it sets the volume
    // and plays, as the next test shows.
    strip->Play();
    Step(m);

    strip->MidiPlay(0, 0, 150); // out of range: the field shows its tempo again
    strip->MidiPlay(0, 0, 1700);
    // Gaps of 150 and 1700 ms would mean tempos of 400 and about 35, so both are dropped and the
    // tag keeps its 120.
    EXPECT_FLOAT_EQ(m->GetTagTempo(), 120.0f);
    strip->MidiPlay(0, 0, 600); // one tap of 100 with the 120 the list restarted with
    // 600 ms is a tempo of 100, and the mean with the earlier 120 is 110.
    EXPECT_FLOAT_EQ(m->GetTagTempo(), 110.0f);
    EXPECT_FLOAT_EQ(m->GetTempo(), 110.0f);
    EXPECT_EQ(bpm->GetText(), QStringLiteral("110.0"));

    // A space-bar tap on a pitched media stores the tempo at pitch 0.
    m->SetPitch(10.0, 1, 0);
    // The display holds the tempo as heard at pitch 10; dividing by 1.1 gives the stored tempo,
    // 132 / 1.1 = 120. The 32 passed with the tap is the space character.
    bpm->SetBpm(132.0);
    strip->OnControlNotify(SKN_TAP, CH_BPM, 32);
    EXPECT_NEAR(m->GetTagTempo(), 120.0f, 0.01);

    // A media without a tempo shows none.
    m->SetTagTempo(0);
    strip->ShowTempo();
    EXPECT_TRUE(bpm->GetText().isEmpty());
}

// One call has to give two actions in this order, volume before play, so that the media starts at
// the new level.
TEST_F(StripTest, MidiPlayOnAStoppedMediaSetsTheVolumeAndPlaysBothRecorded)
{
    // With the usual record interval the Play just after the Vol is still recorded.
    app->m_settings.recInt = 100;
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "mp.wav", 10000);
    Record();
    strip->MidiPlay(-120, 0, 0);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, CAction::kVol);
    EXPECT_EQ(posted[0].value, -120);
    EXPECT_EQ(posted[1].type, CAction::kPlay);
    // The play action carries the volume too, not just the kVol before it.
    EXPECT_EQ(posted[1].value, -120);
    EXPECT_EQ(m->GetVolume(), -120);
    EXPECT_EQ(m->IsPlaying(), 1);
    EXPECT_EQ(strip->GetControl(CH_VOL)->GetValue(), -120);
    // The second argument, 1, is the release, which ends the playing that the press began.
    strip->MidiPlay(0, 1, 0);
    EXPECT_EQ(m->IsRunning(), 0);
}

TEST_F(StripTest, ReverseOnAPausedMediaOnlyTogglesTheDirection)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "r.wav", 10000);
    // PlayFrame followed by a step leaves the media paused, which the assertion below confirms
    // before the button is tried.
    strip->PlayFrame(); // paused on its frame
    Step(m);
    ASSERT_EQ(m->IsPaused(), 1);
    Record();
    // 0 is the press and 2 the release, so the direction stays reversed only while the button is
    // held.
    strip->OnButton(CH_REVERSE, 0);
    EXPECT_EQ(m->IsReversed(), 1);
    strip->OnButton(CH_REVERSE, 2);
    EXPECT_EQ(m->IsReversed(), 0);
    // On a paused media the change of direction is made directly and posts no action, and the
    // media must not start to run.
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(m->IsPaused(), 1);
}

} // namespace
