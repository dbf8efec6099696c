// The strip's MIDI buttons and controls: what each row posts, the repeat of a
// held button (its timer ticks given by hand) and the scaling of controller values.
#include "StripFixture.h"

#include "app/FakeWindows.h"

namespace {

// The scaling is a static function of row and value, so it is tested without a strip or a
// document.
TEST(StripMidiScale, ControllerValuesBecomeStripControlValues)
{
    struct Case {
        int row, value, control, scaled;
    };
    // The volumes fit a line of 450 over 127 steps, cut to whole numbers: 64 gives -(63 * 450 /
    // 127) = -223. Value 0 leaves the line and drops to -1000. Pan and pitch bend are measured
    // from the centre at 64, so 127 falls short of the full end: 63 * 400 / 64 = 393. Gain and the
    // tone rows divide by 127 and do reach theirs. Row 10 has no control, and both results are 0.
    const Case cases[] = {
        {0, 0, CH_VOL, -1000},  {0, 1, CH_VOL, -446},       {0, 64, CH_VOL, -223},      {0, 127, CH_VOL, 0},
        {1, 0, CH_PAN, -400},   {1, 64, CH_PAN, 0},         {1, 127, CH_PAN, 393},      {2, 127, CH_GAIN, 40},
        {2, 64, CH_GAIN, 20},   {3, 127, CH_BASS, 200},     {5, 64, CH_TREB, 100},      {8, 127, CH_EFFECTSVOL1 + 2, 100},
        {9, 0, CH_PITCHBEND, -100}, {9, 127, CH_PITCHBEND, 98}, {10, 64, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that the 0 expected for row 10 has to be written by the call.
        int control = -1;
        EXPECT_EQ(CChannelStrip::MidiControlValue(c.row, c.value, 10, &control), c.scaled) << c.row << " " << c.value;
        EXPECT_EQ(control, c.control) << c.row;
    }
}

TEST_F(StripTest, MidiControlsPostLikeTheStripsOwnControlsWithoutTheFromStripBit)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "mc.wav", 3000);
    fakes::MixerTable table;
    app->m_pTableView = &table;
    Record();
    strip->OnMidiControl(0, 0);
    strip->OnMidiControl(1, 0);
    // Row 12 posts nothing, as the count of two shows.
    strip->OnMidiControl(12, 64);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].type, CAction::kVol);
    EXPECT_EQ(posted[0].value, -1000);
    EXPECT_EQ(table.At(0).volumes, (std::vector<int>{-1000})); // the document moves the fader
    // The strip's own pan scale ends at -400, but the action for the end of travel carries the
    // full -1000.
    EXPECT_EQ(posted[1].value, -1000); // the pan's hard left
    EXPECT_EQ(m->GetVolume(), -1000);
}

TEST_F(StripTest, AHeldPitchButtonRepeatsOnTheTimerUntilItsRelease)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "ph.wav", 3000);
    Record();
    // The second argument is the phase: 0 presses and 2 releases. The press itself makes the first
    // step and starts the 200 ms timer.
    strip->OnMidiButton(3, 0);
    EXPECT_EQ(strip->GetHeldMidiButton(), 3);
    EXPECT_EQ(strip->GetMidiRepeatTimer(), 200);
    for (int i = 0; i < 5; ++i) // 200, 400, 600, 800 and 1000 ms
        strip->OnTimer(0);
    strip->OnMidiButton(3, 2);
    EXPECT_EQ(strip->GetHeldMidiButton(), -1);
    EXPECT_EQ(strip->GetMidiRepeatTimer(), 0);
    strip->OnTimer(0); // a tick after the release does nothing
    // One step for the press and one for each of the five ticks make six actions of 0.1, hence the
    // pitch of 0.6.
    EXPECT_EQ(Recorded().size(), 6u);
    EXPECT_NEAR(m->GetPitch(), 0.6, 1e-5);
    EXPECT_EQ(strip->GetSelectionState(), 0);
}

TEST_F(StripTest, MidiJogTouchesThenTurnsAndItsReleaseEndsTheTouch)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "jm.wav", 10000);
    Record();
    strip->OnMidiButton(9, 0);
    strip->OnTimer(0);
    strip->OnMidiButton(9, 2);
    // Three calls leave two actions: the touch is posted as kFrame and its end as kPause, while
    // the turning between them adds none.
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kFrame, CAction::kPause}));
    EXPECT_EQ(m->IsRunning(), 0);
    EXPECT_EQ(strip->GetMidiRepeatTimer(), 0);
}

TEST_F(StripTest, MidiWindingMovesByTwoSecondsPerStep)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "wm.wav", 20000);
    doc->SeekMedia(m, doc->GetMixTime(), 9000);
    // Recording starts after the seek, so only the winding steps are counted.
    Record();
    strip->OnMidiButton(11, 0); // BACK: press and a first step
    strip->OnTimer(0);
    strip->OnMidiButton(11, 2);
    ASSERT_EQ(RecordedTypes(), (std::vector<int>{CAction::kMove, CAction::kMove}));
    EXPECT_EQ(Recorded()[0].value, -2000);
    // The press and the tick each move back by 2000 ms: 9000 - 2 * 2000 = 5000.
    EXPECT_EQ(m->GetPosition(), 5000);
    strip->OnMidiButton(12, 0); // FWD
    strip->OnMidiButton(12, 2);
    // The record goes on growing from the BACK steps, so the single FWD press is the third entry.
    // Its release adds none.
    ASSERT_EQ(Recorded().size(), 3u);
    EXPECT_EQ(Recorded().back().value, 2000);
}

// With two cards, 0 and 1, row 15 goes from 0 to 1 and back to 0, and row 16 from 0 to 1. No
// release is sent between presses: a press alone makes the change.
TEST_F(StripTest, MidiOutputButtonsWrapRoundTheCards)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "out.wav", 3000);
    strip->OnMidiButton(15, 0);
    EXPECT_EQ(m->GetOutput(), 1);
    strip->OnMidiButton(15, 0);
    EXPECT_EQ(m->GetOutput(), 0);
    strip->OnMidiButton(16, 0);
    EXPECT_EQ(m->GetOutput(), 1);
}

TEST_F(StripTest, MidiSwitchRowsToggleAndUnknownRowsDoNothing)
{
    CChannelStrip* strip = MakeStrip(1);
    Record();
    strip->OnMidiButton(3, 0); // no media: nothing, no timer
    EXPECT_EQ(strip->GetMidiRepeatTimer(), 0);
    CMusic* m = LoadedMusic(strip, "sw.wav", 3000);
    // Rows 34 and -1 lie outside the buttons and must neither post nor start the repeat timer,
    // even with a media loaded.
    strip->OnMidiButton(34, 0);
    strip->OnMidiButton(-1, 0);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(strip->GetMidiRepeatTimer(), 0);

    strip->OnMidiButton(20, 0); // MUTE
    EXPECT_EQ(m->IsMuted(), 1);
    EXPECT_EQ(strip->GetControl(CH_MUTE)->GetValue(), 1);
    // A switch row toggles on the press, so a second press without a release turns the mute off
    // again. The media and the strip's button must agree after each.
    strip->OnMidiButton(20, 0);
    EXPECT_EQ(m->IsMuted(), 0);
    EXPECT_EQ(strip->GetControl(CH_MUTE)->GetValue(), 0);
    strip->OnMidiButton(23, 0); // KILL2
    EXPECT_EQ(m->GetKillMid(), 1);
    EXPECT_EQ(strip->GetControl(CH_KMID)->GetValue(), 1);
    strip->OnMidiButton(21, 0); // LOOP: at once, nothing posted
    EXPECT_EQ(m->IsLooping(), 1);
    strip->OnMidiButton(28, 0); // BEAT4
    // Stops the test here if nothing was posted, since back() needs a non-empty record.
    ASSERT_FALSE(Recorded().empty());
    EXPECT_EQ(Recorded().back().type, CAction::kFrameBeat);
    EXPECT_FLOAT_EQ(Recorded().back().real, 4.0f);
}

} // namespace
