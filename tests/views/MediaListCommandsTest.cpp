// The media list's commands on a real document: media made from WAV files
// play on manual-clock virtual cards, live moves are recorded into the mix,
// and the commands that fill the mix sequence place their events.
#include "MediaListFixture.h"
#include "app/MusicRig.h"

#include "app/Action.h"
#include "app/Fade.h"
#include "app/MediaWnd.h"
#include "app/MixClock.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "desk/DTableView.h"
#include "views/library/MediaListCommands.h"
#include "views/library/MediaListDrag.h"

#include <QWidget>

#include <string>
#include <vector>

namespace {

// The mixer table as the list's strip drop tells it things, in order.
class LoggingTable : public CDTableView {
public:
    // The object is logged as its low four bits. A slot number passed in place of a pointer prints
    // as itself, while null or a 16-byte aligned address prints as 0, so the expected text is the
    // same from run to run.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override
    {
        if (hint == 28 || hint == 27)
            log.push_back("hint " + std::to_string(hint) + " " + std::to_string(reinterpret_cast<std::intptr_t>(object) & 0xF));
        // The hint is logged before the base class handles it, so calls made during that handling
        // come later in the log.
        CDTableView::OnUpdate(sender, hint, object);
    }
    // Recorded without a call to the base class, as in UpdateStripState, so the order of the calls
    // is seen without the base strip code running.
    void ShowStripMedia(CMedia* media, int slot) override
    {
        log.push_back("show " + media->GetTitle() + " " + std::to_string(slot));
    }
    void UpdateStripState(int state, int slot) override
    {
        log.push_back("state " + std::to_string(state) + " " + std::to_string(slot));
    }
    std::vector<std::string> log;
};

class StepClock : public CMixClock {
public:
    // Time stands still until a test adds to now, which makes the gaps between recorded events
    // exact.
    std::uint32_t Milliseconds() const override { return now; }
    std::uint32_t now = 1000000;
};

class Wave : public CMediaWnd {
public:
    // Counts the call and destroys nothing: the tests make these windows as locals, which end with
    // their scope. A count of 1 shows one close, not two.
    int DestroyWindow() override
    {
        ++destroyed;
        return 1;
    }
    int destroyed = 0;
};

class MusicListTest : public MediaListFixture {
public:
    MusicListTest()
    {
        CDeckEngine::SetDefaultTiming(500, 50);
        app.m_pDefaultCard = &rig.card1;
        app.m_settings.channelCount = 4;
        app.m_settings.autoCue = 0;
        table = std::make_unique<LoggingTable>();
        table->SetChannelCount(4);
    }
    // The document comes from the base fixture, which outlives clock, table and rig. Its media are
    // deleted while the cards and the table still exist, and the clock is taken out before the
    // object it points to ends.
    ~MusicListTest() override
    {
        doc->DeleteContents();
        doc->SetMixClock(nullptr);
        table.reset();
    }

    // Media of one-second WAV files, one per letter, the list reloaded.
    void FillMusic(const std::string& titles)
    {
        doc->DeleteContents();
        // A failed ASSERT in this loop returns from the helper alone; the calling test runs on
        // with fewer media than it asked for.
        for (char c : titles) {
            CMedia* media = nullptr;
            ASSERT_NE(doc->AddMediaFile(rig.File(std::string(1, c) + ".wav", 44100), doc->GetMediaCount(), &media,
                                        nullptr),
                      0);
            ASSERT_NE(media, nullptr);
            // The bare letter as title lets Order() be compared with a short string such as "AC".
            media->SetTitle(std::string(1, c));
        }
        doc->UpdateAllViews(nullptr, 0, nullptr);
    }

    // Null when the entry is not a CMusic; the index must lie within the list.
    CMusic* Music(int i) const { return dynamic_cast<CMusic*>(doc->m_mediaList[static_cast<std::size_t>(i)]); }

    std::vector<int> SequenceTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < doc->m_sequence.GetSize(); ++i)
            types.push_back(doc->m_sequence.GetAt(i)->GetType());
        return types;
    }

    // Declared before the table and the clock, so it is destroyed after both.
    musicrig::Rig rig;
    std::unique_ptr<LoggingTable> table;
    StepClock clock;
};

} // namespace

TEST_F(MusicListTest, PlayForwardAndStopFromTheListAreRecordedIntoTheMix)
{
    // The manual clock goes in before recording starts, so the recorded times follow the steps
    // made below.
    doc->SetMixClock(&clock);
    FillMusic("AB");
    doc->ToggleSequenceRecording();
    ASSERT_EQ(doc->m_recording, 1);
    Focus(1);
    // One command every half second of mix time, each run by the next tick.
    for (int command : {8033, 8036, 8034}) {
        // By the checks below, 8033 plays, 8036 moves forward and 8034 closes. The clock advances
        // between the command and the tick, so the tick finds half a second gone.
        view->OnCommand(command);
        clock.now += 500;
        doc->ActionTick(0);
        if (command == 8033) {
            ASSERT_TRUE(Music(1)->IsPlaying());
            EXPECT_EQ(view->GetModel().GetIcon(1), 1);
        }
    }
    EXPECT_FALSE(Music(1)->GetOpenFlag() & 1);
    EXPECT_EQ(view->GetModel().GetIcon(1), 0);
    const std::vector<int> types = SequenceTypes();
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0], CAction::kPlay);
    EXPECT_EQ(types[1], CAction::kMove);
    EXPECT_EQ(types[2], CAction::kClose);
    for (int i = 0; i < doc->m_sequence.GetSize(); ++i)
        EXPECT_EQ(doc->m_sequence.GetAt(i)->GetMedia(), Music(1));
    EXPECT_EQ(doc->m_sequence.GetAt(1)->GetParam(0), app.m_settings.avance);
    // Play and close are two commands apart, so two steps of 500 ms lie between their events.
    EXPECT_EQ(doc->m_sequence.GetAt(2)->GetStart() - doc->m_sequence.GetAt(0)->GetStart(), 1000);
}

TEST_F(MusicListTest, DeleteWalksTheSelectionAndLeavesNoWindowOnAFreedMedia)
{
    FillMusic("ABCD");
    ASSERT_EQ(doc->LoadMediaIntoChannel(Music(1), 1), 1);
    Wave wave;
    Music(1)->SetAttachedWindow(&wave);
    QWidget sheet;
    sheet.show();
    Music(3)->SetEffectsWindow(&sheet);
    // An event on D, which is about to be deleted: it has to leave the sequence with its media.
    CAction play(CAction::kPlay, Music(3));
    doc->m_sequence.AddSorted(&play, 0);
    Select({1, 3});
    view->OnCommand(8032);
    EXPECT_EQ(Order(), "AC");
    ExpectInSync();
    EXPECT_EQ(wave.destroyed, 1);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(doc->m_sequence.GetSize(), 0);
    // A slot may hold a pointer to deleted memory if the delete missed it, so the pointer is
    // looked up in the list and not read through.
    for (int slot = 0; slot < CDeckoraDoc::kChannelSlots; ++slot)
        if (CMedia* m = doc->GetChannelMedia(slot)) {
            EXPECT_GE(doc->FindMediaIndex(m), 0) << "slot " << slot << " holds a freed media";
        }

    // Emptying the base (New, Open) closes them too.
    Wave other;
    Music(0)->SetAttachedWindow(&other);
    doc->DeleteContents();
    EXPECT_EQ(other.destroyed, 1);
    EXPECT_EQ(view->GetRowCount(), 0);
}

TEST_F(MusicListTest, InitPositionLeavesAPausedMediaAndScalesTheEndByThePitch)
{
    FillMusic("AB");
    CMusic* a = Music(0);
    CMusic* b = Music(1);
    b->SetStart(200);
    b->SetEnd(600);
    // B gets a narrowed range as well as a pitch, so both ends have to change when the position is
    // initialised.
    b->SetPitch(25.0, 1, 0);
    ASSERT_EQ(doc->LoadMediaIntoChannel(a, 1), 1);
    a->SetStart(300);
    a->SetEnd(700);
    a->Play();
    a->Pause();
    ASSERT_TRUE(a->IsPaused());
    Select({0, 1});
    EXPECT_FALSE(view->GetCommandState(8042).enabled); // the focused media is paused
    // The command is sent although its state is disabled, which shows that the handler itself
    // passes over the paused A and still goes on to B.
    view->OnCommand(8042);
    EXPECT_EQ(a->GetStartPos(), 300);
    EXPECT_EQ(a->GetEndPos(), 700);
    EXPECT_EQ(b->GetStartPos(), 0);
    // 1000 ms played at 1.25 times the speed last 1000 / 1.25 = 800 ms.
    EXPECT_EQ(b->GetEndPos(), 800); // a second at +25 %
}

TEST_F(MusicListTest, AStripDropClearsTheOldSlotClosesTheStripsMediaThenLoads)
{
    FillMusic("ABC");
    CMusic* a = Music(0);
    CMusic* c = Music(2);
    // A is booked on slot 1 without being loaded, while the opened C is put in slot 2, the one the
    // drop aims at.
    doc->SetChannelMedia(a, 1);
    a->SetChannel(1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(c, 1), 1);
    doc->SetChannelMedia(c, 2);
    table->log.clear();
    view->GetDrag().DropOnStrip(0, 2);
    // The old slot 1 is given up first, then strip 2 gets its state while C is closed, then A is
    // shown there. Hint 27 comes last, its object reduced to the low four bits.
    const std::vector<std::string> expected = {"hint 28 1", "state 13 2", "show A 2", "hint 27 0"};
    EXPECT_EQ(table->log, expected);
    EXPECT_EQ(doc->GetChannelMedia(1), nullptr);
    EXPECT_EQ(doc->GetChannelMedia(2), a);
    EXPECT_EQ(a->GetChannel(), 2);
    EXPECT_TRUE(a->GetOpenFlag() & 1);
    EXPECT_FALSE(c->GetOpenFlag() & 1);
    EXPECT_EQ(view->GetModel().GetIcon(0), 2);

    // Onto the strip that holds it already: nothing.
    table->log.clear();
    view->GetDrag().DropOnStrip(0, 2);
    EXPECT_TRUE(table->log.empty());
}

namespace {

struct MixCase {
    const char* name;
    int fadeOut[3];     // each media's own fade-out length (on), 0 none
    int fadeIn[3];      // each media's own fade-in length (on), 0 none
    bool overrides;     // the auto mix's fades given (off)
    int range;          // each media's range
    int start;
    // Listed in row order, which need not be time order, so the test sorts both sides before
    // comparing.
    std::vector<int> playStarts;
};

} // namespace

TEST_F(MediaListFixture, AddRowsToMixPlacesEachMediaByTheOverlap)
{
    app.m_settings.autoArrange = 0;
    // A start is the previous start plus its range less the overlap. In the second case A has no
    // fade-out, so B's fade-in counts: 1000 + 60000 - 4000 = 57000. B's own fade-out then gives
    // 57000 + 60000 - 3000 = 114000. In the last case 2000 + 3000 - 10000 is below zero and
    // becomes 0.
    const MixCase cases[] = {
        {"three media with 5 s fades, no overrides", {5000, 5000, 5000}, {5000, 5000, 5000}, false, 60000, 0,
         {0, 55000, 110000}},
        {"the previous fade-out, else the next fade-in", {0, 3000, 0}, {0, 4000, 0}, false, 60000, 1000,
         {1000, 57000, 114000}},
        {"no fades: the transition", {0, 0, 0}, {0, 0, 0}, false, 60000, 0, {0, 50000, 100000}},
        {"with overrides always the transition", {5000, 5000, 5000}, {5000, 5000, 5000}, true, 60000, 0,
         {0, 50000, 100000}},
        {"a short media clamps the start at 0", {0, 0, 0}, {0, 0, 0}, false, 3000, 2000, {2000, 0, 0}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fill("ABC");
        doc->m_sequence.RemoveAll();
        for (int i = 0; i < 3; ++i) {
            CMedia* m = doc->m_mediaList[static_cast<std::size_t>(i)];
            m->SetEnd(c.range);
            // A length of 0 makes a fade that is switched off, which the placing must treat as no
            // fade and not as an overlap of 0.
            m->GetFadeOut() = CFade(1, c.fadeOut[i], 0, c.fadeOut[i] > 0);
            m->GetFadeIn() = CFade(0, c.fadeIn[i], 0, c.fadeIn[i] > 0);
        }
        // Both are off, yet passing them replaces the media's own fades. The 5 s fades then no
        // longer count and the 10000 ms transition sets the overlap.
        const CFade in(0, 0, 0, 0), out(1, 0, 0, 0);
        view->GetCommands().AddRowsToMix(c.start, 10000, 0, c.overrides ? &in : nullptr, c.overrides ? &out : nullptr,
                                         false);
        std::vector<int> starts;
        for (int i = 0; i < doc->m_sequence.GetSize(); ++i)
            if (doc->m_sequence.GetAt(i)->GetType() == CAction::kPlay)
                starts.push_back(doc->m_sequence.GetAt(i)->GetStart());
        std::sort(starts.begin(), starts.end());
        std::vector<int> expected = c.playStarts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(starts, expected);
        // Placing the events must also bring the displayed length up to date with the sequence.
        EXPECT_EQ(doc->m_shownMixLength, static_cast<std::uint32_t>(doc->m_sequence.GetTotalLength()));
    }
}

TEST_F(MediaListFixture, AddToMixAutoMixAndASequencerDropStartWhereTheyShould)
{
    Fill("ABC");
    // Add to mix on an empty sequence: the frozen time when later than the length less MIXDUREE.
    doc->m_frozenClock = 30000;
    Select({1});
    view->OnCommand(8061);
    ASSERT_EQ(doc->m_sequence.GetSize(), 1);
    EXPECT_EQ(doc->m_sequence.GetAt(0)->GetStart(), 30000);
    EXPECT_EQ(doc->m_sequence.GetAt(0)->GetMedia(), doc->m_mediaList[1]);

    // A row dropped into an empty sequence starts it at 0, AUTOARRANGE untouched after.
    doc->m_sequence.RemoveAll();
    app.m_settings.autoArrange = 1;
    Select({2});
    // Row 2 goes onto item 0 of a sequence that has no items, with auto arrange on, so the setting
    // has to come out as it went in.
    view->GetDrag().DropOnSequencer(2, 0);
    ASSERT_EQ(doc->m_sequence.GetSize(), 1);
    EXPECT_EQ(doc->m_sequence.GetAt(0)->GetStart(), 0);
    EXPECT_EQ(app.m_settings.autoArrange, 1);

    // Auto mix: offered "All List" with one row selected, the frozen time and MIXDUREE in seconds.
    doc->m_sequence.RemoveAll();
    doc->m_frozenClock = 65000;
    dialogs->autoMix.allList = 1;
    dialogs->autoMix.startText = "";
    dialogs->autoMix.intervalSeconds = 5;
    dialogs->autoMix.fadeOutOn = 1;
    dialogs->autoMix.fadeOutMs = 2000;
    view->OnCommand(8062);
    // The proposal is kept in offered, apart from the answer in autoMix. The interval proposed is
    // 10, although the answer holds 5.
    EXPECT_EQ(dialogs->offered.allList, 1);
    EXPECT_EQ(dialogs->offered.startText, "1:05.000");
    EXPECT_EQ(dialogs->offered.intervalSeconds, 10);
    std::vector<int> plays;
    for (int i = 0; i < doc->m_sequence.GetSize(); ++i)
        if (doc->m_sequence.GetAt(i)->GetType() == CAction::kPlay)
            plays.push_back(doc->m_sequence.GetAt(i)->GetStart());
    // The interval given back is the overlap: 60000 - 5000 = 55000 from one start to the next. The
    // 2000 ms fade-out doesn't shorten it.
    EXPECT_EQ(plays, (std::vector<int>{0, 55000, 110000}));
    EXPECT_EQ(app.m_settings.autoArrange, 1);
}

TEST_F(MediaListFixture, DialogCommandsApplyWhatTheirWindowsGiveBack)
{
    Fill("ABC");
    // Edit walks the selection until a sheet is cancelled.
    dialogs->cancelEditAt = 2;
    // Three rows are selected, but the second sheet is cancelled, so the third is not opened.
    Select({0, 1, 2});
    view->OnCommand(8030);
    EXPECT_EQ(dialogs->edited.size(), 2u);

    // Manual beat count: the counted tempo taken back to pitch 0.
    CMedia* a = doc->m_mediaList[0];
    // The beat is counted at the pitched speed: 120 / 1.2 = 100 is stored as the tag tempo, and
    // the tempo at +20 % reads 120 again.
    a->SetPitch(20.0, 1, 0);
    dialogs->bpm = 120.0;
    Select({0});
    view->OnCommand(8040);
    EXPECT_FLOAT_EQ(a->GetTagTempo(), 100.0f);
    EXPECT_FLOAT_EQ(a->GetTempo(), 120.0f);
    // A cancelled count must change nothing; had 60 been applied, the tag tempo would be 50.
    dialogs->beatAnswer = IDCANCEL;
    dialogs->bpm = 60.0;
    view->OnCommand(8040);
    EXPECT_FLOAT_EQ(a->GetTagTempo(), 100.0f);

    // Beat matching: the text with the selected count, the first media's tempo proposed.
    dialogs->beatAnswer = IDOK;
    dialogs->bpm = 110.0;
    doc->m_mediaList[1]->SetTagTempo(100.0f);
    Select({0, 1});
    view->OnCommand(8041);
    EXPECT_EQ(dialogs->matchText, "beat match the 2 selected media with the bpm :");
    // The first media still has its pitch of 20, so the proposal is its tag tempo of 100 and not
    // the 120 it plays at.
    EXPECT_DOUBLE_EQ(dialogs->proposedBpm, 100.0);
    // From a tag tempo of 100 to 110 takes a pitch of +10 %.
    EXPECT_NEAR(doc->m_mediaList[1]->GetPitch(), 10.0, 1e-9);

    // Locations: the edited copy comes back sorted by position.
    Select({2});
    view->OnCommand(8046);
    EXPECT_EQ(dialogs->locationRuns, 1);
    const CLocationList& places = doc->m_mediaList[2]->GetLocations();
    EXPECT_EQ(places.GetCount(), 2);
    EXPECT_EQ(places.GetPosition(0), 1000);
    EXPECT_EQ(places.GetPosition(1), 9000);

    // Add Music asks the frame's sheet for a new music on the document's channel.
    view->OnCommand(8016);
    ASSERT_EQ(dialogs->added.size(), 1u);
    EXPECT_EQ(dialogs->added[0], std::make_pair(1, -1));
}

TEST_F(MediaListFixture, AHeaderClickedTwiceReversesAndAnotherSortsAscending)
{
    Fill("BCA");
    // The authors run against the order of the rows, so a sort by author can't be mistaken for one
    // by title: x is A, y is C and z is B, hence "ACB".
    doc->m_mediaList[0]->SetAuthor("z");
    doc->m_mediaList[1]->SetAuthor("y");
    doc->m_mediaList[2]->SetAuthor("x");
    view->OnHeaderItemClick(0, Qt::LeftButton);
    EXPECT_EQ(Order(), "ABC");
    view->OnHeaderItemClick(0, Qt::LeftButton);
    EXPECT_EQ(Order(), "CBA");
    view->OnHeaderItemClick(1, Qt::LeftButton);
    EXPECT_EQ(Order(), "ACB");
    EXPECT_EQ(view->GetCommandState(31943).checked, 1);
    ExpectInSync();
    // Sorting reorders the document's own list and not just the view, so it counts as a change to
    // the document.
    EXPECT_EQ(doc->IsModified(), 1);
}
