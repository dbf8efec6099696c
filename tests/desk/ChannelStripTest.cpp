// A channel strip on a real document: its controls from the description, what
// each gesture posts (type, value, from-strip bit, mix time), the slaves, the
// selection and the transport, heard on the virtual card.
#include "StripFixture.h"

#include "app/FakeWindows.h"

#include "desk/controls/HighlightLabel.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/NumberBox.h"
#include "desk/controls/SkinOwner.h"
#include "desk/controls/SkinSlider.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <fstream>

namespace {

TEST_F(StripTest, TheBuiltInDescriptionMakesEveryListedControlAndNoneOfTheUnusedKeywords)
{
    CChannelStrip* strip = MakeStrip(1);
    for (int id : {CH_CH, CH_LEVEL, CH_VOL, CH_PAN, CH_JOG, CH_PITCH, CH_MEDIA, CH_TIME, CH_PLAYBAR, CH_BEAT16, CH_RONDEQ}) {
        ASSERT_NE(strip->GetControl(id), nullptr) << id;
        EXPECT_EQ(strip->GetControl(id)->GetId(), id);
        EXPECT_EQ(strip->GetControl(id)->parentWidget(), strip);
    }
    for (int id : {CH_EFFECTS6, CH_EFFECTSVOL6, CH_LOCATION10})
        EXPECT_EQ(strip->GetControl(id), nullptr) << id;
    EXPECT_EQ(strip->GetControl(CH_VOL)->geometry(), QRect(4, 454, 40, 110));
    EXPECT_EQ(static_cast<CSkinSlider*>(strip->GetControl(CH_PITCHBEND))->GetMinimum(), -100);
}

TEST_F(StripTest, ASectionWithoutKeywordsGivesOnlyTheAlwaysMadeControlsAndZeroOptionsAreReplaced)
{
    TempDir dir;
    {
        std::ofstream f(dir.file("bare.ini"));
        f << "<Tavello Config>\n%CHANNEL\n";
    }
    ASSERT_EQ(app->GetSkin().Load(dir.file("bare.ini")), 1);
    app->GetSkin().ReadWindowSection(SKIN_KIND_CHANNEL);
    CChannelStrip* bare = MakeStrip(1);
    for (int id = 1; id < SKIN_CHANNEL_COUNT; ++id) {
        const bool always = (id >= CH_EFFECTS1 && id < CH_EFFECTS6) || (id >= CH_LOCATION1 && id < CH_LOCATION10);
        EXPECT_EQ(bare->GetControl(id) != nullptr, always) << id;
        if (always) {
            EXPECT_TRUE(bare->GetControl(id)->geometry().isEmpty()) << id;
        }
    }

    {
        std::ofstream f(dir.file("options.ini"));
        f << "<Tavello Config>\n%CHANNEL\n"
             ":VOL 0 0 20 100 0 -1\n:PAN 0 0 100 20 0 -1\n:PITCHBEND 0 0 20 100 0 -1\n"
             ":EFFECTSVOL1 0 0 10 40 0 -1\n:EFFECTSVOL2 0 0 10 40 3 -1\n";
    }
    ASSERT_EQ(app->GetSkin().Load(dir.file("options.ini")), 1);
    app->GetSkin().ReadWindowSection(SKIN_KIND_CHANNEL);
    CChannelStrip* strip = MakeStrip(2);
    const std::pair<int, int> expected[] = {{CH_VOL, 0x11}, {CH_PAN, 0x20}, {CH_PITCHBEND, 0x37}, {CH_EFFECTSVOL1, 1}, {CH_EFFECTSVOL1 + 1, 3}};
    for (auto [id, option] : expected) {
        ASSERT_NE(strip->GetControl(id), nullptr) << id;
        EXPECT_EQ(strip->GetControl(id)->GetOptions(), option) << id;
    }
}

TEST_F(StripTest, ValueControlsPostTheirOperationsAtTheMixTimeAndAreNotMovedBack)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "v.wav", 5000);
    fakes::MixerTable table; // what the document tells the strips back
    app->m_pTableView = &table;
    Record();
    struct Case {
        int id, value, type, posted;
    };
    const Case cases[] = {
        {CH_VOL, -450, CAction::kVol, -1000}, {CH_VOL, -200, CAction::kVol, -200},
        {CH_PAN, -400, CAction::kPan, -1000}, {CH_PAN, 400, CAction::kPan, 1000}, {CH_PAN, 120, CAction::kPan, 120},
        {CH_GAIN, 25, CAction::kGain, 5},     {CH_BASS, 150, CAction::kBass, 50}, {CH_MID, 0, CAction::kMid, -100},
        {CH_TREB, 200, CAction::kTreb, 100},  {CH_EFFECTSVOL1 + 1, 70, CAction::kEffVol, 2},
    };
    int previous = -1000;
    for (const Case& c : cases) {
        ClearRecorded();
        clock.now += 1000;
        strip->OnControlNotify(SKN_VALUE, c.id, c.value);
        const auto posted = Recorded();
        ASSERT_EQ(posted.size(), 1u) << c.id << " " << c.value;
        EXPECT_EQ(posted[0].type, c.type) << c.id;
        EXPECT_EQ(posted[0].value, c.posted) << c.id << " " << c.value;
        EXPECT_EQ(posted[0].media, m);
        EXPECT_GE(posted[0].start, previous + 1000) << c.id;
        previous = posted[0].start;
    }
    // The strip's own controls carry the from-strip flag: nothing comes back to them.
    EXPECT_TRUE(table.At(0).volumes.empty());
    EXPECT_FALSE(table.At(0).pan || table.At(0).gain || table.At(0).bass || table.At(0).treble);
    // MIDI and other callers pass 0: the document moves the control.
    strip->OnControlValue(CH_VOL, -100, 0);
    EXPECT_EQ(table.At(0).volumes, (std::vector<int>{-100}));
    EXPECT_EQ(m->GetVolume(), -100);
    app->m_pTableView = nullptr;
}

TEST_F(StripTest, AnOperationIsRepeatedForTheSlavesAtTheSameTimeInWalkOrder)
{
    for (int n = 1; n <= 6; ++n)
        MakeStrip(n);
    CChannelStrip* master = host->strips[2];
    CMusic* media[6];
    for (int n = 1; n <= 6; ++n)
        media[n - 1] = AddMusic("s" + std::to_string(n) + ".wav", 3000, n - 1);
    master->AssignMedia(media[2]);
    doc->SetMasterChannel(1, 3);
    doc->SetMasterChannel(5, 3);
    doc->SetMasterChannel(4, 2); // another master's slave
    Record();
    master->OnControlNotify(SKN_VALUE, CH_VOL, -300);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].media, media[2]);
    EXPECT_EQ(posted[1].media, media[4]);
    EXPECT_EQ(posted[2].media, media[0]);
    for (const Posted& p : posted) {
        EXPECT_EQ(p.start, posted[0].start);
        EXPECT_EQ(p.value, -300);
    }

    // Strip 1 never wraps: a slave below it is not reached.
    int cursor = 2;
    doc->SetMasterChannel(1, 0);
    doc->SetMasterChannel(3, 1);
    host->strips[0]->AssignMedia(media[0]);
    EXPECT_EQ(host->strips[0]->NextSlaveMedia(cursor), media[2]);
    EXPECT_EQ(host->strips[0]->NextSlaveMedia(cursor), nullptr);
    cursor = 0;
    EXPECT_EQ(master->NextSlaveMedia(cursor), nullptr);
}

TEST_F(StripTest, TheSlaveBoxCyclesThroughTheChannelsAndBackToNone)
{
    app->m_settings.channelCount = 4;
    CChannelStrip* strip = MakeStrip(2);
    auto* box = static_cast<CNumberBox*>(strip->GetControl(CH_SLAVE));
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        strip->OnControlNotify(SKN_NUMBERBOX, CH_SLAVE, -1);
        seen.push_back(doc->GetMasterChannel(2));
        EXPECT_EQ(box->GetNumber(), seen.back());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
    strip->OnSlaveClick(3);
    EXPECT_EQ(doc->GetMasterChannel(2), 3);
    strip->OnSlaveClick(4); // at or above the count: ignored
    EXPECT_EQ(doc->GetMasterChannel(2), 3);
}

TEST_F(StripTest, AButtonPressSelectsTheStripAndUnlightsThePreviousOne)
{
    CChannelStrip* first = MakeStrip(1);
    CChannelStrip* second = MakeStrip(2);
    first->OnControlNotify(SKN_BUTTON, CH_PLAY, 0);
    EXPECT_EQ(first->GetSelectionState(), 0);
    EXPECT_EQ(static_cast<CHighlightLabel*>(first->GetControl(CH_CH))->GetHighlight(), 1);
    second->OnControlNotify(SKN_BUTTON, CH_STOP, 2);
    EXPECT_EQ(host->selected, (std::vector<int>{1, 2}));
    EXPECT_EQ(first->GetSelectionState(), -1);
    EXPECT_EQ(static_cast<CHighlightLabel*>(first->GetControl(CH_CH))->GetHighlight(), 0);
    EXPECT_EQ(static_cast<CHighlightLabel*>(second->GetControl(CH_CH))->GetHighlight(), 1);
}

TEST_F(StripTest, PlayIsHeardAndTheFaderAtTheBottomIsSilence)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "p.wav", 10000);
    strip->OnControlNotify(SKN_BUTTON, CH_PLAY, 0);
    EXPECT_EQ(m->IsPlaying(), 1);
    int heard = 0;
    for (int i = 0; i < 6; ++i)
        heard += Audible(Step(m));
    EXPECT_GT(heard, FramesAt(200));

    strip->OnControlNotify(SKN_VALUE, CH_VOL, -450);
    EXPECT_EQ(m->GetVolume(), -1000);
    for (int i = 0; i < 3; ++i)
        Step(m); // the ramp to silence
    heard = 0;
    for (int i = 0; i < 6; ++i)
        heard += Audible(Step(m));
    EXPECT_EQ(heard, 0);
}

// A flick: the mouse runs down the VOL fader faster than its throttle takes
// moves, and lets go at the bottom. The fader ends there, and the card falls silent.
TEST_F(StripTest, AFlickToTheBottomOfTheFaderEndsInSilence)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "flick.wav", 10000);
    strip->OnControlNotify(SKN_BUTTON, CH_PLAY, 0);
    for (int i = 0; i < 4; ++i)
        Step(m);
    auto* vol = static_cast<CSkinSlider*>(strip->GetControl(CH_VOL));
    ASSERT_NE(vol, nullptr);
    const CSliderGeometry& g = vol->GetGeometry();
    auto send = [&](QEvent::Type type, int y) {
        const QPoint at(vol->width() / 2, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, vol->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(vol, &e);
    };
    send(QEvent::MouseButtonPress, g.track.top);
    const int top = vol->GetValue();
    // Ten moves 4 ms apart: the throttle takes the first and drops the rest.
    for (int i = 1; i <= 10; ++i) {
        CControlClock::AdvanceForTesting(4);
        send(QEvent::MouseMove, g.track.top + (g.track.bottom - g.track.top) * i / 10);
    }
    EXPECT_GT(vol->GetValue(), vol->GetMinimum()) << "the throttle held the last moves back";
    send(QEvent::MouseButtonRelease, g.track.bottom + 3);
    EXPECT_NE(top, vol->GetMinimum());
    EXPECT_EQ(vol->GetValue(), vol->GetMinimum());
    EXPECT_EQ(m->GetVolume(), -1000); // the bottom, -450, is silence
    for (int i = 0; i < 3; ++i)
        Step(m); // the ramp to silence
    int heard = 0;
    for (int i = 0; i < 6; ++i)
        heard += Audible(Step(m));
    EXPECT_EQ(heard, 0);
}

// RECINT thins a gesture's moves but keeps where the control came to rest: a
// fader pulled to silence just after a recorded move is recorded at silence.
TEST_F(StripTest, TheSpacingOfRecordedMovesKeepsTheValueAControlRestsAt)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "rest.wav", 10000);
    app->m_settings.recInt = 100;
    Record();
    strip->OnControlNotify(SKN_VALUE, CH_VOL, -100); // recorded
    clock.now += 20;
    strip->OnControlNotify(SKN_VALUE, CH_VOL, -300); // within RECINT: held, then replaced
    clock.now += 30;
    strip->OnControlNotify(SKN_VALUE, CH_VOL, -450); // within RECINT: held, the last value
    EXPECT_EQ(m->GetVolume(), -1000);
    std::vector<int> volumes;
    for (const Posted& p : Recorded())
        if (p.type == CAction::kVol)
            volumes.push_back(p.value);
    EXPECT_EQ(volumes, (std::vector<int>{-100}));
    for (int i = 0; i < 4; ++i)
        Step(m); // the ticks go on: the fader has rested
    volumes.clear();
    int restStart = 0;
    for (const Posted& p : Recorded())
        if (p.type == CAction::kVol) {
            volumes.push_back(p.value);
            restStart = p.start;
        }
    EXPECT_EQ(volumes, (std::vector<int>{-100, -1000}));
    EXPECT_LT(restStart - Recorded().front().start, 100) << "at the time of the move, not of the tick";
}

// A recording keeps how each track was started: a kill switched on a second
// into the track and left on is switched off again at its Play, so a replay
// and a render start the track without it.
TEST_F(StripTest, ARecordingStartsEachTrackWithTheSettingsItHadAtItsPlay)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "start.wav", 10000);
    doc->ToggleSequenceRecording();
    strip->OnControlNotify(SKN_BUTTON, CH_PLAY, 0);
    for (int i = 0; i < 20; ++i)
        Step(m);
    strip->OnControlNotify(SKN_SWITCH, CH_KBASS, 1);
    strip->OnControlNotify(SKN_VALUE, CH_GAIN, 26); // +6 dB
    for (int i = 0; i < 4; ++i)
        Step(m);
    doc->ToggleSequenceRecording();
    ASSERT_EQ(m->GetKillBass(), 1);

    int playStart = -1;
    for (const Posted& p : Recorded())
        if (p.type == CAction::kPlay)
            playStart = p.start;
    ASSERT_GE(playStart, 0);
    // What was recorded at the Play's start: the kill off, and the gain as it was.
    std::vector<std::vector<int>> atPlay, later;
    for (const Posted& p : Recorded()) {
        if (p.type == CAction::kPlay)
            continue;
        auto& list = p.start - playStart < 50 ? atPlay : later;
        list.push_back({p.type, p.value, p.type == CAction::kControler ? p.second : 0});
    }
    EXPECT_EQ(atPlay, (std::vector<std::vector<int>>{{CAction::kGain, 0, 0}, {CAction::kControler, 0, 0}}));
    EXPECT_EQ(later, (std::vector<std::vector<int>>{{CAction::kControler, 0, 1}, {CAction::kGain, 6, 0}}));
}

TEST_F(StripTest, StopStopsThenRewindsAndADoubleClickAtTheStartCloses)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "t.wav", 10000);
    strip->Play();
    for (int i = 0; i < 10; ++i)
        Step(m);
    Record();
    strip->OnButton(CH_STOP, 1); // a double click away from the start does nothing
    EXPECT_TRUE(Recorded().empty());
    strip->OnButton(CH_STOP, 0);
    EXPECT_EQ(m->IsPlaying(), 0);
    EXPECT_GT(m->GetPosition(), 0);
    strip->OnButton(CH_STOP, 0);
    EXPECT_EQ(m->GetPosition(), 0);
    EXPECT_EQ(RecordedTypes(), (std::vector<int>{CAction::kStop, CAction::kSeek}));
    strip->OnButton(CH_STOP, 1); // queued for the next tick while the clock runs
    Step(m);
    EXPECT_EQ(m->GetOpenFlag() & 1, 0);
}

TEST_F(StripTest, WithoutAMediaOnlyAddTrackSpinAndBeatsAct)
{
    CChannelStrip* strip = MakeStrip(1);
    Record();
    for (int id : {CH_PLAY, CH_PLAYPAUSE, CH_CUE, CH_STOP, CH_FWD, CH_PITCHRESET, CH_LOCATION1})
        strip->OnButton(id, 0);
    strip->OnControlValue(CH_VOL, -100, 1);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(strip->OnKey(0x1B), 1); // Escape returns 1 and changes nothing
    strip->OnButton(CH_BEAT4, 0);
    EXPECT_EQ(strip->GetControl(CH_BEAT4)->GetValue(), 1);
    strip->OnButton(CH_BEAT4, 2);
    EXPECT_EQ(strip->GetControl(CH_BEAT4)->GetValue(), 0);
}

TEST_F(StripTest, ANeedleLevelMeterDrawsTheDescriptionsDialPictures)
{
    TempDir dir;
    QImage dial(30, 30, QImage::Format_RGB888);
    dial.fill(QColor(200, 30, 40));
    ASSERT_TRUE(dial.save(QString::fromStdString(dir.file("dial.bmp")), "BMP"));
    {
        std::ofstream f(dir.file("needle.ini"));
        f << "<Tavello Config>\n%BITMAPDEF\n:BMVueMeter \"dial.bmp\"\n%CHANNEL\n:LEVEL 0 0 60 30 2 -1\n";
    }
    CSkinConfig& skin = app->GetSkin();
    ASSERT_EQ(skin.Load(dir.file("needle.ini")), 1);
    ASSERT_EQ(skin.ReadBitmapDefs(), 1);
    skin.LoadSkinBitmaps(1.0);
    skin.ReadWindowSection(SKIN_KIND_CHANNEL);
    CChannelStrip* strip = MakeStrip(1);
    auto* meter = dynamic_cast<CLevelMeter*>(strip->GetControl(CH_LEVEL));
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->GetMode(), CLevelMeter::Needles);
    const QImage shot = meter->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(60, 30));
    // Both dials, left and right, in their corners above the needles.
    for (const QPoint p : {QPoint(2, 2), QPoint(57, 2)})
        EXPECT_EQ(shot.pixelColor(p), QColor(200, 30, 40)) << p.x();
}

} // namespace
