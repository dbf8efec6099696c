// What a strip shows of its media and how it changes media: the displays per
// kind, the MEDIA list, the track spin, the mixer switches, the popups and tooltips.
#include "StripFixture.h"

#include "app/Audio.h"
#include "app/LocationList.h"
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "desk/controls/EffectSlots.h"
#include "desk/controls/ColorLabel.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/LabelKnob.h"
#include "desk/controls/SkinComboBox.h"
#include "desk/controls/SkinOwner.h"

#include "ClickCentre.h"

#include <QComboBox>
#include <QMenu>

namespace {

// Reads the entries from the combo inside the CH_MEDIA control, top to bottom, so that callers
// compare order and repeated titles as well as content. The cast is unchecked: CH_MEDIA must be a
// CSkinComboBox.
QStringList Items(CChannelStrip* strip)
{
    QStringList items;
    QComboBox* combo = static_cast<CSkinComboBox*>(strip->GetControl(CH_MEDIA))->GetCombo();
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The cast is unchecked, so id must name a control that really is a CColorLabel, as CH_TRACK and
// CH_NAME are.
QString Label(CChannelStrip* strip, int id)
{
    return static_cast<CColorLabel*>(strip->GetControl(id))->GetText();
}

TEST_F(StripTest, AssignMediaBringsEveryControlToTheMediasStateByKind)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = AddMusic("Song.wav", 5000, 0);
    m->SetTitle("Song");
    m->SetAuthor("Band");
    m->SetVolume(-120);
    m->SetBalance(300);
    m->SetGain(4);
    m->SetBass(30);
    m->SetKillMid(1);
    m->SetListIndex(41);
    ASSERT_EQ(strip->AssignMedia(m), 1);
    EXPECT_EQ(strip->GetControl(CH_VOL)->GetValue(), -120);
    EXPECT_EQ(strip->GetControl(CH_PAN)->GetValue(), 300);
    // The knobs hold shifted values: gain 4 is shown as 24 (20 added) and bass 30 as 130 (100
    // added). Their neutral positions are therefore 20 and 100, not 0.
    EXPECT_EQ(strip->GetControl(CH_GAIN)->GetValue(), 24);
    EXPECT_EQ(strip->GetControl(CH_BASS)->GetValue(), 130);
    EXPECT_EQ(strip->GetControl(CH_KMID)->GetValue(), 1);
    EXPECT_TRUE(strip->GetControl(CH_GAIN)->isEnabled());
    EXPECT_FALSE(strip->GetControl(CH_MONITOR)->isHidden());
    // The duration of 5000 ms reads as minutes, seconds and tenths.
    EXPECT_EQ(static_cast<CDigitDisplay*>(strip->GetControl(CH_DUR))->GetText(), QStringLiteral("00:05.0"));
    // Assigning puts just the media's own title in the list. The longer lists are built by
    // OnMediaDropDown, which the next test covers.
    EXPECT_EQ(Items(strip), QStringList{QStringLiteral("Song")});
    // The list index counts from 0 and the label from 1, padded to five digits: 41 becomes 00042.
    EXPECT_EQ(Label(strip, CH_TRACK), QStringLiteral("00042"));
    EXPECT_EQ(Label(strip, CH_NAME), QStringLiteral("Band - Song")); // the description's NAME option asks for both
    EXPECT_EQ(strip->GetMedia(), m);
    // A null media is refused with 0 and the strip keeps the one it has. Emptying a strip is the
    // job of ClearMedia, called at the end.
    EXPECT_EQ(strip->AssignMedia(nullptr), 0);
    EXPECT_EQ(strip->GetMedia(), m);

    // AddMusic gives a CMusic, so the plain CAudio is made and put into the document's list by
    // hand.
    auto* other = new CAudio;
    other->SetFile(rig.File("o.wav", 4410), "o", kRate, 100, 0);
    doc->m_mediaList.push_back(other);
    strip->AssignMedia(other);
    // This kind has no gain or kill switches to work on, so they are disabled, and the values the
    // song left behind go back to neutral: kill mid from 1 to 0, bass from 130 to 100.
    EXPECT_FALSE(strip->GetControl(CH_GAIN)->isEnabled());
    EXPECT_FALSE(strip->GetControl(CH_KBASS)->isEnabled());
    EXPECT_EQ(strip->GetControl(CH_KMID)->GetValue(), 0);
    EXPECT_EQ(strip->GetControl(CH_BASS)->GetValue(), 100);
    EXPECT_TRUE(strip->GetControl(CH_MONITOR)->isHidden());
    EXPECT_TRUE(strip->GetControl(CH_OUT)->isEnabled());

    // Just the path changes and the same object is assigned again. The strip must work out the
    // kind anew even for the media it already holds, or CH_OUT would stay enabled.
    other->SetPath("/x/tune.mid");
    strip->AssignMedia(other);
    EXPECT_FALSE(strip->GetControl(CH_OUT)->isEnabled());
    EXPECT_EQ(strip->GetControl(CH_OUT)->GetValue(), 0); // position 1, 0-based

    strip->ClearMedia();
    EXPECT_EQ(strip->GetMedia(), nullptr);
    EXPECT_EQ(strip->GetControl(CH_VOL)->GetValue(), 0);
}

// Strip 2 works on channel 1. Of the five media only x belongs to channel 0, so its presence tells
// a list of the whole document from a list of the strip's channel.
TEST_F(StripTest, TheMediaListOffersWhatMixerListSays)
{
    CChannelStrip* strip = MakeStrip(2);
    const char* titles[] = {"d", "b", "x", "a", "c"};
    const int channelOf[] = {1, 1, 0, 1, 1};
    CMusic* media[5];
    for (int i = 0; i < 5; ++i) {
        media[i] = AddMusic(std::string(titles[i]) + ".wav", 1000, channelOf[i]);
        media[i]->SetTitle(titles[i]);
    }
    // The strip holds c, which is left out of the sequence below; mode 2 needs such a media to
    // show that it is put in front.
    strip->AssignMedia(media[4]);
    // The sequence holds b, then a twice, then x.
    for (int i : {1, 3, 3, 2})
        doc->AddMediaToSequence(media[i], doc->GetSequence().GetSize() * 1000, nullptr, nullptr);

    // Mode 0 gives the channel's media in document order, mode 1 the same sorted by title, mode 2
    // the channel's entries in the sequence with repeats kept, and mode 3 the media of all
    // channels in document order. In mode 2 the sequence b, a, a, x loses x and gains c in front.
    const std::pair<int, QStringList> cases[] = {
        {0, {"d", "b", "a", "c"}},
        {1, {"a", "b", "c", "d"}},
        {2, {"c", "b", "a", "a"}}, // the strip's media first when the list lacks it
        {3, {"d", "b", "x", "a", "c"}},
    };
    for (const auto& [mode, expected] : cases) {
        // The setting changes between drops without a new assignment, so the list has to be
        // rebuilt from it on each OnMediaDropDown.
        app->m_settings.mixerList = mode;
        strip->OnMediaDropDown();
        EXPECT_EQ(Items(strip), expected) << mode;
        // The selection follows the media, not a row number: c sits in rows 3, 2, 0 and 4 in the
        // four modes.
        EXPECT_EQ(static_cast<CSkinComboBox*>(strip->GetControl(CH_MEDIA))->GetSelectedMedia(), media[4]) << mode;
    }
}

TEST_F(StripTest, LoadingAMediaFromAnotherChannelMovesItAndClosesThePreviousOne)
{
    // Mode 3 lists the media of all channels, so a media of channel 1 is among those offered to
    // strip 1.
    app->m_settings.mixerList = 3;
    CChannelStrip* strip = MakeStrip(1);
    MakeStrip(2);
    CMusic* mine = LoadedMusic(strip, "mine.wav", 3000);
    CMusic* theirs = AddMusic("theirs.wav", 3000, 1);
    // The media is first loaded in its own channel and shown on the second strip, so that the move
    // has a channel to empty and a strip to reset.
    ASSERT_EQ(doc->LoadMediaIntoChannel(theirs, 0), 1);
    host->strips[1]->AssignMedia(theirs);

    strip->LoadMedia(theirs, 3);
    EXPECT_EQ(doc->GetChannelMedia(1), nullptr);
    EXPECT_EQ(doc->GetChannelMedia(0), theirs);
    EXPECT_EQ(theirs->GetChannel(), 0);
    // The host is told once, with index 1, to reset the strip that lost its media; the receiving
    // strip is not reset.
    EXPECT_EQ(host->resets, (std::vector<int>{1}));
    EXPECT_EQ(strip->GetMedia(), theirs);
    // Bit 0 of the flag tells whether the media is open. Only that bit is compared, so other bits
    // may change without failing the test. The replaced media is closed while the moved one stays
    // open.
    EXPECT_EQ(mine->GetOpenFlag() & 1, 0);
    EXPECT_EQ(theirs->GetOpenFlag() & 1, 1);
}

TEST_F(StripTest, TheTrackSpinShowsTheNextEntryNoOtherChannelHoldsAndLoadsItOnRelease)
{
    CChannelStrip* strip = MakeStrip(1);
    MakeStrip(2);
    CMusic* media[4];
    for (int i = 0; i < 4; ++i) {
        media[i] = AddMusic("t" + std::to_string(i) + ".wav", 1000, 0);
        media[i]->SetTitle("t" + std::to_string(i));
    }
    // The document's channel table is what marks t1 as taken: the test never assigns it to strip 2
    // itself.
    doc->SetChannelMedia(media[0], 0);
    doc->SetChannelMedia(media[1], 1); // held by strip 2
    strip->AssignMedia(media[0]);

    // The spin is a sequence of calls: 0x1000000 comes before the first step, 1 and -1 step, and
    // 0x1000001 ends it. Between the first and the last, the start index and the list change while
    // the strip keeps its media.
    strip->OnButton(CH_TRACKSPIN, 0x1000000);
    strip->OnButton(CH_TRACKSPIN, 1); // skips t1
    EXPECT_EQ(strip->GetTrackStartIndex(), 2);
    EXPECT_EQ(Items(strip), QStringList{QStringLiteral("t2")});
    EXPECT_EQ(strip->GetMedia(), media[0]); // shown, not taken
    strip->OnButton(CH_TRACKSPIN, -1);      // back past t1 to t0
    EXPECT_EQ(strip->GetTrackStartIndex(), 0);
    // Goes from entry 0 straight to the last one, 3, instead of moving by a single free entry.
    strip->OnButton(CH_TRACKSPIN, 0x10000000);
    EXPECT_EQ(strip->GetTrackStartIndex(), 3);
    strip->OnButton(CH_TRACKSPIN, 0x1000001);
    EXPECT_EQ(strip->GetMedia(), media[3]);
    EXPECT_EQ(doc->GetChannelMedia(0), media[3]);
}

TEST_F(StripTest, KillSwitchesExcludeEachOtherAndSwitchesPostControls)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = LoadedMusic(strip, "k.wav", 3000);
    Record();
    // SetValue changes the button without posting: the three actions counted below come from the
    // two CH_KMID notifications and the mute alone.
    strip->GetControl(CH_KBASS)->SetValue(1);
    strip->GetControl(CH_KTREB)->SetValue(1);
    strip->OnControlNotify(SKN_SWITCH, CH_KMID, 1);
    EXPECT_EQ(strip->GetControl(CH_KBASS)->GetValue(), 0);
    EXPECT_EQ(strip->GetControl(CH_KTREB)->GetValue(), 0);
    // Bass is lit by hand while mid is on, to show that switching mid off leaves the other kill
    // switches as they are. Only switching one on clears the rest.
    strip->GetControl(CH_KBASS)->SetValue(1);
    strip->OnControlNotify(SKN_SWITCH, CH_KMID, 0);
    EXPECT_EQ(strip->GetControl(CH_KBASS)->GetValue(), 1);

    strip->OnSwitch(CH_MUTE, 1, 0); // from MIDI: the button follows
    EXPECT_EQ(strip->GetControl(CH_MUTE)->GetValue(), 1);
    EXPECT_EQ(m->IsMuted(), 1);
    const auto posted = Recorded();
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].type, CAction::kControler);
    // The value identifies the switch, 1 for CH_KMID and 5 for CH_MUTE further down, while second
    // is 1 because the switch goes on.
    EXPECT_EQ(posted[0].value, 1);
    EXPECT_EQ(posted[0].second, 1);
    EXPECT_EQ(posted[2].value, 5);
    // Index 2 is the treble kill. Bass was still lit, so this shows that the exclusion also holds
    // when just the display is set.
    strip->SetSwitchDisplay(2, 1);
    EXPECT_EQ(strip->GetControl(CH_KTREB)->GetValue(), 1);
    EXPECT_EQ(strip->GetControl(CH_KBASS)->GetValue(), 0);
    EXPECT_EQ(strip->GetControl(CH_KMID)->GetValue(), 0);
}

TEST_F(StripTest, NamesTooltipsAndPopupsFollowTheDisplayModes)
{
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = AddMusic("n.wav", 100000, 0);
    m->SetTitle("Title");
    m->SetAuthor("Author");
    m->SetRemix("Club mix");
    m->GetLocations().SetLocation(0, 62500, "");
    m->GetLocations().SetLocation(1, 1000, "Drop");
    // With a count of two, the third location is empty and its tooltip offers to store one.
    m->GetLocations().EnsureCount(2);
    strip->AssignMedia(m);

    // The tooltip puts the title first and adds the remix, whereas the label in its combined form
    // reads author, then title.
    EXPECT_EQ(strip->GetToolTipText(CH_NAME), QStringLiteral("Title - Author - Club mix"));
    // A location without a name is described by its time: 62500 ms is 1 minute, 2 seconds and 50
    // hundredths. A named one shows its name instead.
    EXPECT_EQ(strip->GetToolTipText(CH_LOCATION1), QStringLiteral("Location at 00:01:02.50"));
    EXPECT_EQ(strip->GetToolTipText(CH_LOCATION1 + 1), QStringLiteral("Drop"));
    EXPECT_EQ(strip->GetToolTipText(CH_LOCATION1 + 2), QStringLiteral("Location 3 (right click: store)"));
    app->m_settings.toolTips = 0;
    EXPECT_TRUE(strip->GetToolTipText(CH_NAME).isEmpty());

    // A right click on NAME offers the three forms with the current one ticked.
    std::vector<QString> offered;
    // The hook takes the place of the menu on screen: it receives the filled menu and returns the
    // id of the chosen command, so the test never waits for a user.
    CChannelStrip::SetMenuHookForTesting([&](QMenu& menu) {
        for (QAction* a : menu.actions())
            offered.push_back(a->text() + (a->isChecked() ? "*" : ""));
        return 32280;
    });
    QWidget* name = strip->GetControl(CH_NAME);
    // OnContextMenu takes screen coordinates and finds the control under them; two pixels in from
    // the corner is inside the control.
    const QPoint inName = name->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(strip->OnContextMenu(host.get(), inName.x(), inName.y()), 1);
    EXPECT_EQ(offered, (std::vector<QString>{"Name", "Author", "Name + Author*"}));
    // Choosing 32280 selects the title alone, and the label is redrawn at once without a new
    // assignment.
    EXPECT_EQ(strip->GetNameMode(), 0);
    EXPECT_EQ(Label(strip, CH_NAME), QStringLiteral("Title"));

    // Replaces the first hook, whose capture refers to this test's own vector.
    CChannelStrip::SetMenuHookForTesting([](QMenu&) { return 32291; });
    const QPoint inTime = strip->GetControl(CH_TIME)->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(strip->OnContextMenu(host.get(), inTime.x(), inTime.y()), 1);
    EXPECT_EQ(strip->GetTimeMode(), 1);
    // The media has not moved from its start, so time mode 1 shows all of its 100000 ms: 1 minute
    // and 40 seconds.
    EXPECT_EQ(static_cast<CDigitDisplay*>(strip->GetControl(CH_TIME))->GetText(), QStringLiteral("01:40.0"));
    const QPoint elsewhere = strip->GetControl(CH_JOG)->mapToGlobal(QPoint(2, 2));
    EXPECT_EQ(strip->OnContextMenu(host.get(), elsewhere.x(), elsewhere.y()), 0);
}

// This is the reverse of AssignMedia: values go from the controls to a media that the strip has
// not been given.
TEST_F(StripTest, LockedControlsCarryTheStripsSettingsToANewMedia)
{
    app->m_settings.controlOut = 1;
    app->m_settings.controlVol = 1;
    app->m_settings.controlEq = 1;
    CChannelStrip* strip = MakeStrip(1);
    CMusic* m = AddMusic("lc.wav", 1000, 0);
    strip->GetControl(CH_VOL)->SetValue(-300);
    strip->GetControl(CH_PAN)->SetValue(-200);
    strip->GetControl(CH_BASS)->SetValue(60);
    // The range is opened to 4 so that the knob can hold both an output that exists, 2, and one
    // past the two cards, 4.
    static_cast<CLabelKnob*>(strip->GetControl(CH_OUT))->SetRange(1, 4);
    strip->GetControl(CH_OUT)->SetValue(2);
    strip->ApplyLockedControls(m);
    EXPECT_EQ(m->GetVolume(), -300);
    EXPECT_EQ(m->GetBalance(), -200);
    // The knob shift is undone on the way to the media: 60 - 100 = -40. The output counts from 1
    // on the knob and from 0 in the media, so 2 becomes 1.
    EXPECT_EQ(m->GetBass(), -40);
    EXPECT_EQ(m->GetOutput(), 1);
    strip->GetControl(CH_OUT)->SetValue(4); // beyond the two cards: left alone
    strip->ApplyLockedControls(m);
    EXPECT_EQ(m->GetOutput(), 1);
}

} // namespace

// Every case gets a new strip and a new media under its own number, so a switch lit in one case
// cannot pass for the result of the next.
TEST_F(StripTest, TheSfxBoxShowsAndSwitchesTheEffectsOfSlotsOneToThree)
{
    struct Case {
        int slot;
        int on;
    };
    const Case cases[] = {{1, 1}, {1, 0}, {2, 1}, {2, 0}, {3, 1}, {3, 0}};
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("slot " + std::to_string(c.slot) + (c.on ? " on" : " off"));
        CChannelStrip* strip = MakeStrip(number);
        CMusic* m = AddMusic("sfx" + std::to_string(number) + ".wav", 2000, strip->GetSlot());
        ++number;
        CEffects* echo = CreateEffect(CEffects::typeEcho);
        // Effect slots count from 1 and the switches of the box from 0, which is why slot - 1
        // appears in the checks below.
        echo->m_slot = c.slot;
        echo->m_enabled = c.on;
        m->AddEffect(echo);
        ASSERT_EQ(doc->LoadMediaIntoChannel(m, 0), 1);
        strip->AssignMedia(m);
        auto* box = dynamic_cast<CEffectSlots*>(strip->GetControl(CH_EFFECTS));
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isHidden());
        for (int i = 0; i < 3; ++i) {
            // A switch is enabled by the presence of an effect in its slot, not by the effect
            // being on. Otherwise an effect that is off could not be clicked on again. For slot 2,
            // only the switch at index 1 is enabled.
            EXPECT_EQ(box->GetSlot(i).isEnabled(), i == c.slot - 1) << "switch " << i + 1;
            EXPECT_EQ(box->GetSlot(i).GetValue(), i == c.slot - 1 ? c.on : 0) << "switch " << i + 1;
        }
        // A click on the switch turns the effect the other way.
        ClickCentre(&box->GetSlot(c.slot - 1));
        // Both ends are checked, since the click has to reach the media's effect and come back to
        // the switch.
        EXPECT_EQ(m->IsEffectEnabled(c.slot), c.on ? 0 : 1);
        EXPECT_EQ(box->GetSlot(c.slot - 1).GetValue(), c.on ? 0 : 1);
    }
}
