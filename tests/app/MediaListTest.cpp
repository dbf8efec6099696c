// The document's media list and channel slots with generated WAV files on
// manual-clock virtual cards.
#include <gtest/gtest.h>

#include "MusicRig.h"

#include "app/Action.h"
#include "app/Audio.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/FakeWindows.h"
#include "app/MediaFilter.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "platform/win/SystemClock.h"

#include <cstdio>
#include <fstream>

namespace {

constexpr int kRate = 44100;

// The product is formed in 64 bits, since ms * 44100 would overflow an int from about 48.7 seconds
// on. For example, 2000 ms gives 88200 frames.
int FramesAt(int ms)
{
    return int(int64_t(ms) * kRate / 1000);
}

// Each test gets its own virtual cards, application, document and table. The tests work on the
// document and then look at its slots, the table's strips or the media, which have to agree.
class MediaListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without cards.
        ASSERT_TRUE(rig.opened);
        CDeckEngine::SetDefaultTiming(500, 50);
        app.m_pDefaultCard = &rig.card1;
        app.m_settings.channelCount = 4;
        doc = new CDeckoraDoc; // the application deletes it
        table = new CDTableView;
        table->SetChannelCount(4);
    }
    void TearDown() override
    {
        // The contents go while the table still exists. Media that a test took off the list are
        // not reached from here, so those tests delete them themselves.
        doc->DeleteContents();
        delete table;
    }

    // The length is given in milliseconds and turned into frames for the rig.
    std::string Wav(const std::string& name, int ms) { return rig.File(name, uint32_t(FramesAt(ms))); }

    // AddMediaFile returns 1 even when it takes nothing, so a caller has to look at the pointer,
    // which is then null.
    CMedia* Add(const std::string& path)
    {
        CMedia* media = nullptr;
        EXPECT_EQ(doc->AddMediaFile(path, doc->GetMediaCount(), &media, nullptr), 1);
        return media;
    }

    // A media in the list without a file, for the list and sequence rules.
    CMedia* Insert(const std::string& title, int channel)
    {
        CMedia* m = CDeckoraDoc::CreateMedia(CMedia::kMusic);
        // The title is set before the insertion because the media's id is formed from title, size
        // and time.
        m->SetTitle(title);
        m->SetChannel(channel);
        doc->InsertMedia(doc->GetMediaCount(), m);
        return m;
    }

    void AddPlay(CMedia* media, int start)
    {
        CAction play(CAction::kPlay, media);
        play.SetStart(start);
        doc->m_sequence.AddSorted(&play, 0);
    }

    // Members are destroyed in reverse order, so the application, and the document with it, goes
    // while the rig's cards still exist.
    musicrig::Rig rig;
    CDeckoraApp app;
    CDeckoraDoc* doc = nullptr;
    CDTableView* table = nullptr;
};

TEST_F(MediaListTest, AWavFileBecomesAMusicWithItsTagIdAndChannel)
{
    // With one media already listed, the new one goes to index 1 and also gets channel 1, which a
    // default of 0 could not imitate.
    Insert("first", 0);
    const std::string path = Wav("Night Drive.wav", 2000);
    CMedia* media = nullptr;
    int size = -1;
    ASSERT_EQ(doc->AddMediaFile(path, 1, &media, nullptr, &size), 1);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetKind(), CMedia::kMusic);
    EXPECT_EQ(media->GetTitle(), "Night Drive");
    EXPECT_EQ(media->GetPath(), path);
    EXPECT_EQ(media->GetLength(), 2000);
    EXPECT_EQ(media->GetEndPos(), 2000);
    EXPECT_EQ(media->GetStoredSampleRate(), kRate);
    // Four bytes a frame, for two 16-bit samples: 88200 frames make 352800 bytes.
    EXPECT_EQ(size, FramesAt(2000) * 4);
    EXPECT_EQ(media->GetStreamSize(), size);
    EXPECT_EQ(media->GetChannel(), 1); // one media before it, four channels
    EXPECT_EQ(media->GetListIndex(), 1);
    EXPECT_NE(media->GetMediaId(), 0u);
    EXPECT_EQ(media->GetOpenFlag(), 0); // probing leaves it closed
    EXPECT_EQ(doc->m_mediaList[1], media);
    EXPECT_EQ(doc->IsModified(), 1);
}

TEST_F(MediaListTest, AnId3TitleOfBlanksGivesTheFileName)
{
    const std::string path = Wav("Blank Title.wav", 500);
    {
        // The inner block closes the stream, so the tag is in the file before it is read.
        std::ofstream tag(path, std::ios::binary | std::ios::app);
        // An ID3v1 tag is the last 128 bytes of a file: "TAG", then 30 bytes of title from offset
        // 3 and 30 of artist from offset 33.
        std::string t(128, '\0');
        t.replace(0, 3, "TAG");
        t.replace(3, 30, std::string(30, ' '));
        t.replace(33, 6, "Artist");
        tag << t;
    }
    CMedia* media = Add(path);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->GetTitle(), "Blank Title");
    EXPECT_EQ(media->GetAuthor(), "Artist");
}

TEST_F(MediaListTest, FilesThatAreNotTakenAddNothing)
{
    const std::string small = rig.dir.file("small.wav");
    {
        std::ofstream f(small, std::ios::binary);
        // At 99 bytes this file is refused for its size. The next three have 400 bytes and are
        // refused for what they are.
        f << std::string(99, 'x');
    }
    const std::string text = rig.dir.file("notes.txt");
    const std::string damaged = rig.dir.file("damaged.wav");
    const std::string midi = rig.dir.file("song.mid");
    for (const auto& p : {text, damaged, midi}) {
        std::ofstream f(p, std::ios::binary);
        f << std::string(400, 'x');
    }
    const std::string tiny = Wav("tiny.wav", 15); // 20 ms or less is not music

    for (const auto& p : {small, text, damaged, midi, tiny, rig.dir.file("missing.wav")}) {
        // The invalid pointer and the size of -1 show that the call itself resets both results
        // when it adds nothing.
        CMedia* media = reinterpret_cast<CMedia*>(1);
        int size = -1;
        EXPECT_EQ(doc->AddMediaFile(p, 0, &media, nullptr, &size), 1) << p;
        EXPECT_EQ(media, nullptr) << p;
        EXPECT_EQ(size, 0) << p;
    }
    EXPECT_EQ(doc->GetMediaCount(), 0);
    EXPECT_EQ(doc->IsModified(), 0);

    int length = -1, size = -1, rate = -1, time = -1;
    EXPECT_EQ(doc->ProbeMediaFile(small, &length, &size, &rate, &time), -1);
    // The size is reported even though the file is refused.
    EXPECT_EQ(size, 99);
    // A URL is never refused for its size, nor opened (that would wait on the
    // network): a sound name is music, a stream name audio, of unknown length; its time is now.
    EXPECT_EQ(doc->ProbeMediaFile("http://radio.example/live.wav", &length, &size, &rate, &time), CMedia::kMusic);
    EXPECT_EQ(length, 0);
    // A moment in 2020, in seconds since 1970; the current time lies after it, while a zero or
    // unset time would not.
    EXPECT_GT(time, 1600000000);
    EXPECT_EQ(doc->ProbeMediaFile("http://radio.example/live.pls", &length, &size, &rate, &time), CMedia::kAudio);
    EXPECT_EQ(doc->ProbeMediaFile("http://radio.example/live", &length, &size, &rate, &time), -1);
}

TEST_F(MediaListTest, AFilterKeepsOnlyMatchingMedia)
{
    CMediaFilter filter;
    filter.count = 1;
    // The searched text is given in capitals and has to match "Night Drive" in mixed case.
    filter.criteria[0] = {CMediaFilter::kTitle, "DRIVE"};
    CMedia* media = reinterpret_cast<CMedia*>(1);
    EXPECT_EQ(doc->AddMediaFile(Wav("Morning Walk.wav", 500), 0, &media, &filter), 1);
    EXPECT_EQ(media, nullptr);
    EXPECT_EQ(doc->AddMediaFile(Wav("Night Drive.wav", 500), 0, &media, &filter), 1);
    ASSERT_NE(media, nullptr);

    // With exact set, the whole title has to match; otherwise a part is enough. Several criteria
    // must all hold, so NIGHT with the genre JAZZ fails. A field number that is not known, here 9,
    // matches nothing.
    struct Case {
        int exact;
        std::vector<CMediaFilter::Criterion> criteria;
        int result;
    } cases[] = {
        {0, {{CMediaFilter::kTitle, "NIGHT"}}, 1},
        {1, {{CMediaFilter::kTitle, "NIGHT"}}, 0},
        {1, {{CMediaFilter::kTitle, "NIGHT DRIVE"}}, 1},
        {0, {{CMediaFilter::kTitle, "NIGHT"}, {CMediaFilter::kGenre, "JAZZ"}}, 0},
        // Any field decides alone, whatever follows.
        {0, {{CMediaFilter::kAnyField, "DRIVE"}, {CMediaFilter::kGenre, "JAZZ"}}, 1},
        {0, {{CMediaFilter::kAnyField, "JAZZ"}, {CMediaFilter::kTitle, "NIGHT"}}, 0},
        // Author looks at the path too.
        {0, {{CMediaFilter::kAuthor, ".WAV"}}, 1},
        {0, {{9, "NIGHT"}}, 0},
    };
    for (const auto& c : cases) {
        CMediaFilter f;
        f.exact = c.exact;
        // The criteria have a fixed place in the filter, so the count tells how many of them are
        // in use.
        f.count = int(c.criteria.size());
        for (size_t i = 0; i < c.criteria.size(); ++i)
            f.criteria[i] = c.criteria[i];
        EXPECT_EQ(CDeckoraDoc::MatchesFilter(media, f), c.result) << c.criteria[0].text;
    }
}

TEST_F(MediaListTest, MediaIdsStayUniqueWhenTitlesCollide)
{
    // Same title, size and time: the same first id for all of them, more than
    // the ten neighbours and ten random tries can always settle.
    std::set<uint32_t> ids;
    for (int i = 0; i < 40; ++i)
        ids.insert(Insert("Same", 0)->GetMediaId());
    // A set drops duplicates, so 40 entries mean 40 different ids.
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(0u), 0u);

    // An id summing to 0 is taken as used.
    CMedia* zero = Insert("", 0);
    EXPECT_NE(zero->GetMediaId(), 0u);
    EXPECT_EQ(doc->IsMediaIdUsed(0), 1);
    EXPECT_EQ(doc->FindMediaById(zero->GetMediaId()), zero);
}

TEST_F(MediaListTest, ChannelCountAndSlots)
{
    // A count outside the range is ignored and the old one stays; 16 is still accepted.
    for (int bad : {1, 17, -3}) {
        doc->SetChannelCount(bad);
        EXPECT_EQ(doc->GetChannelCount(), 4) << bad;
    }
    doc->SetChannelCount(16);
    EXPECT_EQ(doc->GetChannelCount(), 16);
    doc->SetChannelCount(4);

    CMedia* m = Insert("nine", 9);
    // Channel numbers wrap around the slots: with four channels, 9 falls on slot 1.
    EXPECT_EQ(doc->GetMediaChannel(m), 1);
    EXPECT_EQ(doc->SetChannelMedia(m, 9), 1);
    EXPECT_EQ(doc->GetChannelMedia(1), m);
    EXPECT_EQ(doc->FindChannelOfMedia(m), 1);
    EXPECT_EQ(doc->GetChannelMedia(16), nullptr);
    // One media is in the list, so the next one would go to channel 1.
    EXPECT_EQ(doc->GetNewMediaChannel(), 1);

    table->AssignStripMedia(m, 1);
    // Clearing has to empty the document's slot and the strip in the table together.
    doc->ClearChannel(1);
    EXPECT_EQ(doc->GetChannelMedia(1), nullptr);
    EXPECT_EQ(table->GetStripMedia(1), nullptr);

    // A deleted media leaves the strips that showed it.
    table->AssignStripMedia(m, 3);
    doc->NotifyMediaDeleted(nullptr, m);
    EXPECT_EQ(table->GetStripMedia(3), nullptr);
}

TEST_F(MediaListTest, SequenceChannelsRunUpAndDownWithoutRepeatingTheEnds)
{
    std::vector<CMedia*> media;
    for (int i = 0; i < 6; ++i) {
        media.push_back(Insert("m" + std::to_string(i), 0));
        AddPlay(media.back(), 1000 * i);
    }
    AddPlay(media[0], 9000); // a media met again keeps its channel
    doc->AssignSequenceChannels();
    // The channels run 0 to 3 and back, without 3 or 0 twice in a row, so neighbours in the
    // sequence get different channels.
    const int expected[] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(media[size_t(i)]->GetChannel(), expected[i]) << i;
    EXPECT_EQ(doc->HasChannelConflict(0), 0);

    // Channel numbers are compared, not slots: 0 and 4 share slot 0 but do not conflict...
    media[1]->SetChannel(4);
    EXPECT_EQ(doc->HasChannelConflict(0), 0);
    // ...while two neighbours with the same number do.
    media[1]->SetChannel(0);
    EXPECT_EQ(doc->HasChannelConflict(0), 1);
    // Row 1 compares channel 0 with the 2 of the next media, so the conflict belongs to row 0
    // alone.
    EXPECT_EQ(doc->HasChannelConflict(1), 0);

    // The second media was just set to channel 0, yet it ends up in slot 1, so filling does not go
    // by that number.
    doc->FillChannelsFromSequence();
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(doc->GetChannelMedia(slot), media[size_t(slot)]);
        EXPECT_EQ(table->GetStripMedia(slot), media[size_t(slot)]);
    }
}

TEST_F(MediaListTest, LoadingFillsTheSlotAndTellsTheTableLater)
{
    CMedia* media = Add(Wav("load.wav", 1000));
    ASSERT_NE(media, nullptr);
    media->SetChannel(6); // slot 2
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 0), 1);
    EXPECT_EQ(media->GetOpenFlag(), 1);
    EXPECT_EQ(static_cast<CMusic*>(media)->GetOutputCard(), &rig.card1);
    // The media points into the document's own filters, so the document has to outlive a loaded
    // media.
    EXPECT_EQ(media->GetBassKillDesign(), &doc->m_filters[0]);
    EXPECT_EQ(media->GetTrebleDesign(), &doc->m_filters[5]);
    EXPECT_EQ(doc->GetChannelMedia(2), media);
    // Posted, not sent: the strip learns of it from the message (WM_USER+24).
    EXPECT_EQ(table->GetStripMedia(2), nullptr);
    // There is no running event loop in the test, so the posted message is delivered by hand.
    QCoreApplication::sendPostedEvents(table);
    EXPECT_EQ(table->GetStripMedia(2), media);
    // Loading again changes nothing.
    EXPECT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);

    // With views updated the strip is told at once; the music it replaces is closed.
    CMedia* next = Add(Wav("next.wav", 1000));
    // Channel 2 shares its slot with the channel 6 of the first media, so this load has to replace
    // it.
    next->SetChannel(2);
    ASSERT_EQ(doc->LoadMediaIntoChannel(next, 1), 1);
    EXPECT_EQ(table->GetStripMedia(2), next);
    EXPECT_EQ(doc->GetChannelMedia(2), next);
    EXPECT_EQ(media->GetOpenFlag(), 0);
    EXPECT_EQ(media->GetState(), CMedia::kUnloaded);
    EXPECT_EQ(static_cast<CMusic*>(media)->GetEngine(), nullptr);
}

TEST_F(MediaListTest, AnAudioMediaInTheSlotIsNotClosed)
{
    auto* audio = new CAudio;
    audio->SetChannel(0);
    doc->InsertMedia(0, audio);
    // The slot is filled directly, without loading, and the state below is set by hand, so a later
    // change of state can only come from the replacement.
    doc->m_channelSlots[0] = audio;
    audio->SetState(CMedia::kPlaying);
    CMedia* music = Add(Wav("m.wav", 500));
    music->SetChannel(0);
    ASSERT_EQ(doc->LoadMediaIntoChannel(music, 1), 1);
    EXPECT_EQ(doc->GetChannelMedia(0), music);
    EXPECT_EQ(audio->GetState(), CMedia::kPlaying);
}

TEST_F(MediaListTest, AMediaThatCannotOpenStaysOutOfTheSlots)
{
    CMedia* media = Add(Wav("gone.wav", 500));
    // The file goes after it was read for the list, so only the opening can fail.
    std::remove(media->GetPath().c_str());
    EXPECT_EQ(doc->LoadMediaIntoChannel(media, 1), 0);
    // The flag tells three states apart: 0 for closed, 1 for open and 2 for a failed opening.
    EXPECT_EQ(media->GetOpenFlag(), 2);
    EXPECT_EQ(doc->FindChannelOfMedia(media), -1);
    // A kind that does not exist gives null, not a default media.
    CMedia* other = CDeckoraDoc::CreateMedia(5);
    EXPECT_EQ(other, nullptr);
}

TEST_F(MediaListTest, PlayingToTheEndReachesTheMainFrame)
{
    CMedia* media = Add(Wav("end.wav", 400));
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    // The cue lies away from both the start and the end, so going back to it cannot be confused
    // with a plain stop or rewind.
    media->SetCuePosition(100);
    ASSERT_EQ(media->Play(), 1);
    rig.PlayFed(*static_cast<CMusic*>(media)->GetEngine(), uint32_t(FramesAt(50)), 20);
    ASSERT_EQ(rig.Delivered(), 1);
    EXPECT_EQ(rig.window.media, static_cast<void*>(media));
    EXPECT_EQ(media->IsPlaying(), 0);

    // The frame receives what the card's window got: the music goes back to its cue.
    CMainFrame frame;
    CEndOfPlayEvent::Post(&frame, 0, rig.window.media);
    QCoreApplication::sendPostedEvents(&frame);
    EXPECT_EQ(media->GetPosition(), 100) << media->GetPositionField();

    // A media taken off the list meanwhile is left alone.
    doc->RemoveMedia(media);
    // Position 50 differs from the cue at 100, so a frame that still acted on the removed media
    // would be noticed.
    media->Seek(50);
    CEndOfPlayEvent::Post(&frame, 0, media);
    QCoreApplication::sendPostedEvents(&frame);
    EXPECT_EQ(media->GetPositionField(), 50);
    // Once off the list, the media belongs to the test.
    delete media;
}

TEST_F(MediaListTest, RemovingAMediaClearsItsActionsSlotAndPlayer)
{
    CMedia* keep = Insert("keep", 0);
    CMedia* media = Add(Wav("r.wav", 1000));
    media->SetChannel(1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(media, 1), 1);
    media->Play();
    AddPlay(media, 0);
    AddPlay(keep, 500);
    doc->m_sequence.SetOwnSequence(1);
    // The media is placed in the sequence, the pending list and the running list, since an action
    // left in one of them would point at a media about to be deleted.
    doc->m_pendingList.push_back(new CAction(CAction::kPlay, media));
    doc->m_runningList.push_back(new CAction(CAction::kPlay, media));
    // Cleared here so that the flag checked below can only come from the removal.
    doc->SetModifiedFlag(0);

    doc->RemoveMedia(media);
    EXPECT_EQ(doc->GetMediaCount(), 1);
    EXPECT_EQ(doc->FindMediaIndex(media), -1);
    // Only the action of the other media remains.
    EXPECT_EQ(doc->m_sequence.GetSize(), 1);
    EXPECT_TRUE(doc->m_pendingList.empty());
    EXPECT_TRUE(doc->m_runningList.empty());
    EXPECT_EQ(doc->GetChannelMedia(1), nullptr);
    EXPECT_EQ(media->GetOpenFlag(), 0);
    EXPECT_EQ(doc->IsModified(), 1);
    delete media;
}

TEST_F(MediaListTest, TempoMatchingStaysInsideThePitchRange)
{
    CMedia* media = Insert("a", 0);
    CMedia* reference = Insert("b", 1);
    media->SetTagTempo(100.0f);

    // The pitch is the difference in percent: 120 over 100 gives +20. +125 and -95 are still
    // accepted, while +130 and -96 are refused. A refused case keeps the pitch of the case before
    // it, so the order of the rows matters.
    struct Case {
        float referenceBpm;
        int result;
        double pitch;
    } cases[] = {
        {120.0f, 1, 20.0},
        {230.0f, 0, 20.0}, // +130 %: refused, the pitch stays
        {225.0f, 1, 125.0},
        {4.0f, 0, 125.0},  // -96 %
        {5.0f, 1, -95.0},
    };
    for (const auto& c : cases) {
        reference->SetTagTempo(c.referenceBpm);
        // The tag alone is not enough; the tempo in use has to be brought up to date before
        // matching.
        reference->UpdateBpm();
        EXPECT_EQ(doc->MatchBpm(media, reference), c.result) << c.referenceBpm;
        EXPECT_NEAR(media->GetPitch(), c.pitch, 1e-4) << c.referenceBpm;
    }
    // A tag tempo of 100 at -95 % plays at 5 bpm.
    EXPECT_NEAR(media->GetTempo(), 5.0f, 1e-3);

    // No tempo on either side: nothing.
    reference->SetTagTempo(0.0f);
    reference->UpdateBpm();
    EXPECT_EQ(doc->MatchBpm(media, reference), 0);

    EXPECT_EQ(doc->SetPitchForBpm(media, 100.0), 0); // a ratio of exactly 1
    // The ratio is taken from the tag tempo of 100, not from the 5 bpm now in use: 110 / 100 gives
    // +10 %.
    EXPECT_EQ(doc->SetPitchForBpm(media, 110.0), 1);
    EXPECT_NEAR(media->GetPitch(), 10.0, 1e-9);
    EXPECT_EQ(doc->SetPitchForBpm(media, 300.0), 0);
}

TEST_F(MediaListTest, AddingToTheSequenceMakesAPlayAndAFadeOutStop)
{
    // With arranging off, the times below come from this one addition alone.
    app.m_settings.autoArrange = 0;
    CMedia* media = Insert("s", 0);
    media->SetLength(12000);
    media->SetEnd(11000);
    media->SetStart(1000);
    media->ApplyPitch(25.0);
    media->SetVolume(-100);
    CFade in(0, 2000, 0, 1);
    CFade out(1, 3000, 0, 1);
    doc->m_sequence.SetOwnSequence(1);
    doc->AddMediaToSequence(media, 5000, &in, &out);

    ASSERT_EQ(doc->m_sequence.GetSize(), 2);
    const CAction* play = doc->m_sequence.GetAt(0);
    EXPECT_EQ(play->GetType(), CAction::kPlay);
    EXPECT_EQ(play->GetStart(), 5000);
    // From 1000 to 11000 is 10000 ms, which at a speed of 1.25 lasts 8000 ms.
    EXPECT_EQ(play->GetLength(), 8000); // 10 s at +25 %
    EXPECT_EQ(play->GetParam(0), -100);
    EXPECT_FLOAT_EQ(play->GetParamFloat(3), 25.0f);
    EXPECT_EQ(play->GetFade().GetLength(), 2000);
    EXPECT_EQ(play->GetFade().GetDirection(), 0);
    const CAction* stop = doc->m_sequence.GetAt(1);
    EXPECT_EQ(stop->GetType(), CAction::kStop);
    // The fade-out ends with the media: 5000 + 8000 - 3000 = 10000.
    EXPECT_EQ(stop->GetStart(), 10000);
    EXPECT_EQ(stop->GetLength(), 3000);
    EXPECT_EQ(stop->GetFade().GetDirection(), 1);
    EXPECT_EQ(doc->m_recordedActions, 2);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_TRUE(doc->m_pendingList.empty()); // the mix is not playing

    // The transition point moves to the Stop and lies MIXDUREE before its end.
    app.m_settings.mixDuree = 2000;
    int index = 0, time = -1;
    // The index goes in as the row to start from and comes back as the row found, which is why it
    // is reset before the next call.
    EXPECT_EQ(doc->GetTransitionPoint(&index, &time), stop);
    EXPECT_EQ(index, 1);
    // The Stop ends at 10000 + 3000 = 13000, and 2000 ms before that is 11000.
    EXPECT_EQ(time, 11000);
    // Limited to the action's length.
    app.m_settings.mixDuree = 99999;
    index = 0;
    doc->GetTransitionPoint(&index, &time);
    // The setting is cut to the Stop's 3000 ms, so the point cannot lie before its start at 10000.
    EXPECT_EQ(time, 10000);
}

} // namespace

namespace {

TEST_F(MediaListTest, AddingWhileTheMixPlaysQueuesThePlayAndArrangesWhatFollows)
{
    app.m_settings.autoArrange = 1;
    app.m_settings.mixDuree = 1000;
    CMedia* later = Insert("later", 1);
    AddPlay(later, 6000);
    CMedia* media = Insert("now", 0);
    media->SetLength(5000);
    media->SetEnd(5000);
    // Only the flag is set and no mix really runs, so the queued action stays in the list to be
    // examined.
    doc->m_mixPlaying = 1;
    doc->AddMediaToSequence(media, 2000, nullptr, nullptr);

    ASSERT_EQ(doc->m_sequence.GetSize(), 2);
    EXPECT_EQ(doc->m_sequence.GetAt(0)->GetMedia(), media);
    // The follower moves by the length less MIXDUREE (no fade): 6000 + 4000.
    EXPECT_EQ(doc->m_sequence.GetAt(1)->GetStart(), 10000);
    ASSERT_EQ(doc->m_pendingList.size(), 1u);
    const CAction* queued = doc->m_pendingList.front();
    EXPECT_EQ(queued->GetType(), CAction::kPlay);
    EXPECT_EQ(queued->GetMedia(), media);
    EXPECT_EQ(queued->GetStart(), 2000);
    // The flag and the row tie the queued copy to its place in the sequence.
    EXPECT_NE(queued->GetTypeWord() & CAction::kFromSequence, 0u);
    EXPECT_EQ(queued->GetRow(), 0);
    doc->m_mixPlaying = 0;
    // The list holds plain pointers, so the actions are deleted before it is cleared.
    for (CAction* a : doc->m_pendingList)
        delete a;
    doc->m_pendingList.clear();
}

} // namespace

namespace {

TEST_F(MediaListTest, HaltingTheLastRunningMediaFreezesTheMixClock)
{
    CMedia* a = Add(Wav("a.wav", 2000));
    CMedia* b = Add(Wav("b.wav", 2000));
    b->SetChannel(1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(a, 1), 1);
    ASSERT_EQ(doc->LoadMediaIntoChannel(b, 1), 1);
    a->Play();
    b->Play();
    doc->m_runningList.push_back(new CAction(CAction::kPlay, a));
    doc->m_runningList.push_back(new CAction(CAction::kPlay, b));
    doc->m_clockRunning = 1;
    // The base lies 7000 ms in the past, so the clock reads as if the mix had run for seven
    // seconds.
    doc->m_clockBase = SystemClock::Milliseconds() - 7000;

    // Another media still runs: the clock goes on.
    doc->HaltMedia(a, 1);
    EXPECT_EQ(a->IsPlaying(), 0);
    EXPECT_EQ(doc->m_clockRunning, 1);
    // Halting does not take the action out of the running list, so the test does it, which leaves
    // the second media as the last one running.
    delete doc->m_runningList.front();
    doc->m_runningList.erase(doc->m_runningList.begin());

    // Without clock update nothing changes; with it the clock stops where it was.
    doc->HaltMedia(b, 0);
    EXPECT_EQ(doc->m_clockRunning, 1);
    doc->HaltMedia(b, 1);
    EXPECT_EQ(doc->m_clockRunning, 0);
    EXPECT_GE(doc->m_frozenClock, 7000u);
    // The upper limit leaves two seconds for a slow machine, while the lower one catches a clock
    // that was reset.
    EXPECT_LT(doc->m_frozenClock, 9000u);
    for (CAction* e : doc->m_runningList)
        delete e;
    doc->m_runningList.clear();
}

} // namespace

namespace {

// A media list that notes the hints it gets.
class HintSpy : public fakes::MediaList {
public:
    // The application finds the list through this pointer, so it must exist before the spy. The
    // destructor clears the pointer, or the application would keep one to a destroyed object.
    HintSpy() { CDeckoraApp::Get()->m_pMediaView = this; }
    ~HintSpy() override { CDeckoraApp::Get()->m_pMediaView = nullptr; }
    void OnUpdate(CDocumentView* sender, long hint, void* object) override
    {
        // The hint is only noted, so a test can check who sent it, what it was and how many came.
        hints.push_back({sender, hint, object});
    }
    struct Hint {
        CDocumentView* sender;
        long hint;
        void* object;
    };
    std::vector<Hint> hints;
};

TEST_F(MediaListTest, AnAddedMediaIsShownInTheListOnlyWhileTheMixerIsLocked)
{
    HintSpy list;
    CMedia* m = Insert("x", 0);
    app.m_settings.tmode = 1; // "Allow change in mixer" off: the list alone
    doc->NotifyMediaAdded(nullptr, m);
    ASSERT_EQ(list.hints.size(), 1u);
    EXPECT_EQ(list.hints[0].hint, CDeckoraDoc::kHintMediaAdded);
    EXPECT_EQ(list.hints[0].object, m);
    doc->NotifyMediaAdded(&list, m); // never back to the sender
    EXPECT_EQ(list.hints.size(), 1u);

    app.m_settings.tmode = 0;
    // The strip is set by hand so that the deletion below has something to clear.
    table->AssignStripMedia(m, 0);
    doc->NotifyMediaAdded(nullptr, m);
    EXPECT_EQ(list.hints.size(), 2u);
    doc->NotifyMediaDeleted(nullptr, m);
    EXPECT_EQ(list.hints.back().hint, CDeckoraDoc::kHintMediaDeleted);
    // One notice reaches the list as a hint and also empties the strip.
    EXPECT_EQ(table->GetStripMedia(0), nullptr);
}

} // namespace
