/*
 * Checks how CMixSequence keeps its actions ordered by start time and how it reads and writes
 * them, both as an archive section and as a whole ".tsq" file. The expected bytes are put together
 * by hand with the Put helpers, so a mistake shared by reader and writer can't cancel itself out.
 * FakeDoc plays the owner: it holds the media that the actions point to, supplies the base id and
 * answers the questions a load may ask, and it has to be set as owner before anything is read. The
 * failure tests prepare a sequence with FillBefore, feed it bad input and call ExpectBefore to
 * prove that the old contents survived.
 */
#include "app/Action.h"
#include "app/ActionVoice.h"
#include "app/Media.h"
#include "app/MixSequence.h"
#include "platform/afx/Archive.h"
#include "platform/afx/MemoryStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using BaseId = CMixSequence::BaseId;

const BaseId kOurBase = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
// Differs from kOurBase, which FakeDoc reports by default, so a file that carries this id makes a
// load with messages ask the user first.
const BaseId kOtherBase = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8,
                           0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0};

// A document with three media (ids 11, 22, 33) that records every question
// and answers from a script (Yes when the script is empty).
class FakeDoc : public CMixSequence::Owner {
public:
    FakeDoc()
    {
        for (uint32_t id : {11u, 22u, 33u}) {
            auto media = std::make_unique<CMedia>();
            media->SetMediaId(id);
            media->SetTitle("Track " + std::to_string(id));
            // The map owns the media and its pointers stay put, so tests can compare an action's
            // GetMedia() with Media(id) by address.
            media_[id] = std::move(media);
        }
    }
    // For ids the test knows to exist: at() throws on an unknown id, while FindMediaById answers
    // null, which is how a dropped action comes about.
    CMedia* Media(uint32_t id) { return media_.at(id).get(); }

    CMedia* FindMediaById(uint32_t id) override
    {
        auto it = media_.find(id);
        return it == media_.end() ? nullptr : it->second.get();
    }
    BaseId GetBaseId() const override { return baseId; }
    bool AskUser(int stringId, const std::string& text, const std::string& detail, Prompt prompt) override
    {
        // The question is recorded before the answer is chosen, so asked, texts and details also
        // cover prompts that take nothing from the script.
        asked.push_back(stringId);
        texts.push_back(text);
        details.push_back(detail);
        // An Ok prompt has no choice to make and leaves the script alone; a scripted No therefore
        // stays in the queue for the next real question.
        if (prompt == Prompt::Ok || answers.empty())
            return true;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    // Public so that a test can read or change the script and the record directly; a test that
    // loads twice clears asked in between if it wants to see the second load alone.
    BaseId baseId = kOurBase;
    std::vector<int> asked;
    std::vector<std::string> texts;
    std::vector<std::string> details;
    std::deque<bool> answers;

private:
    std::map<uint32_t, std::unique_ptr<CMedia>> media_;
};

CAction Make(int type, CMedia* media, int start, int length = 0)
{
    // The type may carry origin flags as well, such as kVol | kFromSequence. The result can be a
    // short-lived local, because the sequence stores a copy of what it is given.
    CAction a(static_cast<uint32_t>(type), media);
    a.SetStart(start);
    a.SetLength(length);
    return a;
}

std::vector<int> Starts(const CMixSequence& seq)
{
    std::vector<int> starts;
    for (int i = 0; i < seq.GetSize(); ++i)
        starts.push_back(seq.GetAt(i)->GetStart());
    return starts;
}

void Put32(Bytes& b, uint32_t v)
{
    // Low byte first: 30000 is 0x7530 and becomes 30 75 00 00.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutText(Bytes& b, const std::string& s)
{
    // One length byte, then the characters without a terminator: "TLsq\n" becomes 05 54 4C 73 71
    // 0A. Texts here must stay short, since a size above 255 would lose its high bits in the cast.
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
// The id has a fixed size, so its 16 bytes go out without a count in front.
void PutId(Bytes& b, const BaseId& id) { b.insert(b.end(), id.begin(), id.end()); }

// The fields of one schema-2 action after its object tag.
void PutActionFields(Bytes& b, uint32_t type, int32_t param0, int32_t start, int32_t length)
{
    // Seven 32-bit fields (28 bytes), two empty texts (2), two groups of nine bytes (18) and four
    // closing fields (16) make 64 bytes. The test of damaged sections relies on this size when it
    // cuts out the first action.
    Put32(b, type);
    // A negative number goes out in two's complement: -100 is 0xFFFFFF9C, so the bytes are 9C FF
    // FF FF.
    Put32(b, static_cast<uint32_t>(param0));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, static_cast<uint32_t>(start));
    Put32(b, static_cast<uint32_t>(length));
    PutText(b, "");
    PutText(b, "");
    for (int m = 0; m < 2; ++m) {
        Put32(b, 0);
        Put32(b, 0);   // 0.0f
        b.push_back(5);
    }
    for (int f = 0; f < 4; ++f)
        Put32(b, 0);
}

// An action section: a Play of media 11 at 1000 for 60000 ms at volume -100
// (the class is new here: tag 0xFFFF, schema 2, "CAction"), then a Stop of
// media 11 at 30000 (the class again: tag 0x8001, the first entry of the map).
void PutSection(Bytes& b, uint32_t secondId = 11)
{
    // The section starts with the number of entries; an entry is a media id, an object tag and the
    // action's fields. The id stands outside the object, so a reader can resolve the media apart
    // from the action.
    Put32(b, 2);
    Put32(b, 11);
    // Six bytes of tag, schema and name length plus seven letters are 13 bytes, so the first
    // action's fields run from offset 21 to 84.
    b.insert(b.end(), {0xFF, 0xFF, 0x02, 0x00, 0x07, 0x00, 'C', 'A', 'c', 't', 'i', 'o', 'n'});
    PutActionFields(b, 1, -100, 1000, 60000);
    // An id that FakeDoc doesn't know makes this Stop the one action to be dropped, while the Play
    // before it stays valid.
    Put32(b, secondId);
    b.insert(b.end(), {0x01, 0x80});
    PutActionFields(b, 2, 0, 30000, 0);
}

// A whole ".tsq" file written from the format table.
Bytes SequenceFile(const BaseId& baseId, uint32_t secondId = 11)
{
    // The parts start at fixed offsets: header 0, block 6, base id 22, texts 38, total length 66,
    // four values 70 and the section 86. Changing a text or a field moves the later ones, and the
    // cut points in RefusedFilesLeaveTheSequenceAsItWas have to move too.
    Bytes b;
    PutText(b, "TLsq\n");
    for (int i = 0; i < 16; ++i)
        b.push_back(static_cast<uint8_t>(0x40 + i));   // sequence block
    PutId(b, baseId);
    for (const char* text : {"one", "two", "three", "four", "five", "six"})
        PutText(b, text);
    // Must equal what the section below computes to, because saving calculates the length anew:
    // the Play would last until 61000, but the Stop ends it at 30000. Another number here would
    // break the byte-for-byte comparison.
    Put32(b, 30000);   // total length
    Put32(b, 101);
    Put32(b, 102);
    Put32(b, 103);
    Put32(b, 104);
    PutSection(b, secondId);
    return b;
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps the newline in the header and the raw numbers untouched. The stream closes
    // on return, so the file is complete before a test loads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields an empty vector, which then fails the comparison in the
    // calling test.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A sequence holding one Vol action of media 33 at 777 and text 1 "before".
void FillBefore(CMixSequence& seq, FakeDoc& doc)
{
    // The owner comes first because a sequence without one refuses to load. Media 33 and start 777
    // don't occur in the hand-written files, so leftovers and newly read actions can't be
    // confused.
    seq.SetOwner(&doc);
    seq.SetText(1, "before");
    CAction vol = Make(CAction::kVol, doc.Media(33), 777);
    seq.AddSorted(&vol, -1);
}

void ExpectBefore(const CMixSequence& seq, FakeDoc& doc)
{
    // Stops this helper before GetAt(0) on an empty list. An ASSERT returns from the helper alone,
    // so the calling test still goes on to its next check.
    ASSERT_EQ(seq.GetSize(), 1);
    EXPECT_EQ(seq.GetAt(0)->GetStart(), 777);
    EXPECT_EQ(seq.GetAt(0)->GetMedia(), doc.Media(33));
    EXPECT_EQ(seq.GetText(1), "before");
}

TEST(MixSequence, AddSortedPlacesByStartMinusTheOffset)
{
    struct Case {
        int start;
        int offset;
        int index;
    };
    // The new action goes in front of the first stored one whose start is at least start + offset.
    // With actions at 1000 and 2000, start 2001 and offset -1 look for 2000 and give index 1;
    // start 1000 and offset 1001 look for 2001, find none and give index 2.
    const Case cases[] = {
        // With offset -1 a new action goes before any that starts at its time or 1 ms earlier.
        {2001, -1, 1},
        {2002, -1, 2},
        {2000, -1, 1},
        // Equal starts: the new action goes first with offset 0 too.
        {1000, 0, 0},
        {999, 0, 0},
        {1500, 0, 1},
        {5000, 0, 2},
        // A positive offset puts it after actions up to that much later.
        {1000, 1000, 1},
        {1000, 1001, 2},
    };
    FakeDoc doc;
    for (const Case& c : cases) {
        CMixSequence seq;
        CAction first = Make(CAction::kVol, doc.Media(11), 1000);
        CAction second = Make(CAction::kVol, doc.Media(11), 2000);
        // The later action is added first, so index 0 for the earlier one shows that time decides
        // the place and not the order of the calls.
        EXPECT_EQ(seq.AddSorted(&second, -1), 0);
        EXPECT_EQ(seq.AddSorted(&first, -1), 0);
        // Another type and media than the two stored actions; otherwise the cases at 1000 and 2000
        // would be refused as duplicates and give -1.
        CAction added = Make(CAction::kPan, doc.Media(22), c.start);
        EXPECT_EQ(seq.AddSorted(&added, c.offset), c.index) << c.start << " " << c.offset;
        ASSERT_EQ(seq.GetSize(), 3);
        EXPECT_EQ(seq.GetAt(c.index)->GetType(), CAction::kPan);
    }
}

TEST(MixSequence, AddSortedRefusesDuplicatesAnywhereAmongEqualStarts)
{
    FakeDoc doc;
    CMixSequence seq;
    CAction first = Make(CAction::kVol, doc.Media(22), 2000);
    CAction second = Make(CAction::kVol, doc.Media(11), 2000);
    seq.AddSorted(&first, -1);
    // Offset 1 looks for a start of at least 2001, so this action lands behind the first one of
    // the same time, where the next check needs it.
    EXPECT_EQ(seq.AddSorted(&second, 1), 1);

    // Same start, media and type: refused, even behind another action of that start.
    CAction again = Make(CAction::kVol | CAction::kFromSequence, doc.Media(11), 2000);
    // Neither a different parameter nor the origin flag makes the action a new one. Its insertion
    // point is index 0, yet its twin sits at index 1, so the search has to go through the whole
    // run of equal starts.
    again.SetParam(0, -500);
    EXPECT_EQ(seq.AddSorted(&again, -1), -1);
    EXPECT_EQ(seq.GetSize(), 2);
    // Another type, media or start is not a duplicate.
    CAction pan = Make(CAction::kPan, doc.Media(11), 2000);
    EXPECT_GE(seq.AddSorted(&pan, -1), 0);
    CAction later = Make(CAction::kVol, doc.Media(11), 2001);
    EXPECT_GE(seq.AddSorted(&later, -1), 0);
    EXPECT_EQ(seq.GetSize(), 4);
    EXPECT_EQ(seq.AddSorted(nullptr, -1), -1);
}

TEST(MixSequence, StoredCopiesArePlainActionsWithoutTheMixerMark)
{
    FakeDoc doc;
    CMixSequence seq;
    // A derived action with both origin flags, to see what the stored copy keeps: the class is
    // reduced to plain CAction and the mixer flag goes, while kFromSequence remains.
    CActionVoice voice(CAction::kVoice | CAction::kFromMixer | CAction::kFromSequence, doc.Media(11));
    voice.SetStart(500);
    voice.SetMessage("hello");
    ASSERT_EQ(seq.AddSorted(&voice, -1), 0);
    const CAction* stored = seq.GetAt(0);
    ASSERT_NE(stored, &voice);
    EXPECT_EQ(stored->GetRuntimeClass(), RUNTIME_CLASS_OF(CAction));
    EXPECT_EQ(stored->GetTypeWord(), CAction::kVoice | CAction::kFromSequence);
    EXPECT_EQ(stored->GetMedia(), doc.Media(11));
    // The flag is taken off the copy; the caller's action keeps it.
    EXPECT_EQ(voice.GetTypeWord() & CAction::kFromMixer, CAction::kFromMixer);

    // The result is 1 for success and not a position. Indexes outside the list are accepted, and
    // the same action may be inserted repeatedly, since the duplicate check belongs to AddSorted.
    EXPECT_EQ(seq.InsertCopyAt(-5, &voice), 1);
    EXPECT_EQ(seq.InsertCopyAt(99, &voice), 1);
    EXPECT_EQ(seq.GetSize(), 3);
    EXPECT_EQ(seq.InsertCopyAt(0, nullptr), 0);
    EXPECT_EQ(seq.GetSize(), 3);
}

TEST(MixSequence, RemoveAtClosesTheGapOnlyWhenAsked)
{
    struct Case {
        int index;
        int closeGap;
        std::vector<int> starts;
    };
    // Actions at 0, 5000 (3000 ms long), 9000, 12000, 12000 (500 ms long).
    const Case cases[] = {
        {1, 1, {0, 5000, 8000, 8000}},     // the next action takes the removed one's start
        {1, 0, {0, 9000, 12000, 12000}},
        {0, 1, {5000, 9000, 12000, 12000}}, // no length: no shift
        {3, 1, {0, 5000, 9000, 12000}},     // the next one starts at the same time
        {4, 1, {0, 5000, 9000, 12000}},     // the last one
        {7, 1, {0, 5000, 9000, 12000, 12000}},
    };
    FakeDoc doc;
    for (const Case& c : cases) {
        CMixSequence seq;
        int media = 0;
        for (auto [start, length] : {std::pair{0, 0}, {5000, 3000}, {9000, 0}, {12000, 0}, {12000, 500}}) {
            CAction a = Make(CAction::kVol, doc.Media(media++ % 2 ? 22 : 11), start, length);
            seq.InsertCopyAt(seq.GetSize(), &a);
        }
        // Gives the first action at 12000 a length, so that case 3 stays unshifted because its
        // follower starts at the same time and not because of the rule for actions without length.
        seq.GetAt(3)->SetLength(400);
        seq.RemoveAt(c.index, c.closeGap);
        EXPECT_EQ(Starts(seq), c.starts) << c.index << "/" << c.closeGap;
    }
}

TEST(MixSequence, ShiftRemoveMediaAndOrderChecks)
{
    FakeDoc doc;
    CMixSequence seq;
    for (int start : {100, 1000, 2000, 3000}) {
        CAction a = Make(CAction::kVol, doc.Media(start == 2000 ? 22 : 11), start);
        seq.InsertCopyAt(seq.GetSize(), &a);
    }
    // The first two actions move and the others stay. Starts are held at zero: 100 - 500 gives 0,
    // while 1000 - 500 gives 500.
    seq.ShiftFrom(0, 2, -500);
    EXPECT_EQ(Starts(seq), (std::vector<int>{0, 500, 2000, 3000}));

    // A start is compared with both neighbours and may equal either. Action 1 sits between 0 and
    // 2000, so 2000 still fits and 2001 doesn't; the first and last actions are bound on one side
    // only.
    EXPECT_EQ(seq.IsOutOfOrder(1, 0), 0);
    EXPECT_EQ(seq.IsOutOfOrder(1, 2000), 0);
    EXPECT_EQ(seq.IsOutOfOrder(1, 2001), 1);
    EXPECT_EQ(seq.IsOutOfOrder(2, 499), 1);
    EXPECT_EQ(seq.IsOutOfOrder(0, 0), 0);
    EXPECT_EQ(seq.IsOutOfOrder(3, 999999), 0);

    EXPECT_EQ(seq.RemoveMediaActions(nullptr), 0);
    // The result is the number removed. Three of the four actions belong to media 11, and the one
    // at 2000 keeps its start, so no gap is closed here.
    EXPECT_EQ(seq.RemoveMediaActions(doc.Media(11)), 3);
    EXPECT_EQ(Starts(seq), (std::vector<int>{2000}));
}

TEST(MixSequence, TotalLengthEndsAPlayAtItsStop)
{
    FakeDoc doc;
    CMedia* a = doc.Media(11);
    CMedia* b = doc.Media(22);
    struct Case {
        std::vector<CAction> actions;
        int total;
    };
    // The total is the latest end among the actions, after plays have been cut short by a later
    // action on the same media. In the last case the first play ends at 45000, but the other
    // media's play runs from 40000 to 50000 and decides the total.
    const Case cases[] = {
        {{}, 0},
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kStop, a, 30000)}, 30000},
        // A Stop with a fade-out ends the play at the fade's end.
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kStop, a, 30000, 5000)}, 35000},
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kPause, a, 20000), Make(CAction::kCue, a, 25000)}, 25000},
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kStop, b, 30000)}, 60000},
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kVol, a, 30000)}, 60000},
        // A Stop after the play's end belongs to a later play.
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kStop, a, 70000)}, 70000},
        {{Make(CAction::kPlay, a, 0, 60000), Make(CAction::kPlay, b, 40000, 10000), Make(CAction::kStop, a, 45000)},
         50000},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CMixSequence seq;
        for (const CAction& action : cases[i].actions)
            seq.InsertCopyAt(seq.GetSize(), &action);
        EXPECT_EQ(seq.GetTotalLength(), cases[i].total) << "case " << i;
        // Asked after GetTotalLength, whose result is expected to remain in the stored field.
        EXPECT_EQ(seq.GetStoredTotalLength(), cases[i].total);
    }
}

TEST(MixSequenceSection, WritesAndReadsTheHandWrittenSection)
{
    FakeDoc doc;
    Bytes section;
    PutSection(section);

    CMixSequence seq;
    seq.SetOwner(&doc);
    MemoryStream in(section);
    {
        Archive ar(in, Archive::Loading);
        // Serialize works in both directions; the archive's mode decides whether it reads or
        // writes.
        EXPECT_EQ(seq.Serialize(ar), 1);
    }
    ASSERT_EQ(seq.GetSize(), 2);
    EXPECT_EQ(seq.GetAt(0)->GetType(), CAction::kPlay);
    EXPECT_EQ(seq.GetAt(0)->GetParam(0), -100);
    EXPECT_EQ(seq.GetAt(0)->GetMedia(), doc.Media(11));
    EXPECT_EQ(seq.GetAt(1)->GetType(), CAction::kStop);
    EXPECT_EQ(seq.GetAt(1)->GetStart(), 30000);

    MemoryStream out;
    Archive ar(out, Archive::Storing);
    EXPECT_EQ(seq.Serialize(ar), 1);
    // Closing comes before the comparison, so that whatever the archive still holds reaches the
    // stream. Equal bytes also prove that the second action refers back to the class instead of
    // naming it again.
    ar.Close();
    EXPECT_EQ(out.Data(), section);
}

TEST(MixSequenceSection, ActionsOfUnknownMediaAreDropped)
{
    FakeDoc doc;
    for (uint32_t badId : {0u, 99u}) {
        Bytes section;
        PutSection(section, badId);
        CMixSequence seq;
        seq.SetOwner(&doc);
        MemoryStream in(section);
        Archive ar(in, Archive::Loading);
        // Zero reports that something was dropped, not that reading failed: the Play is still
        // taken over. Id 0 gets no special treatment in FakeDoc and is simply not found, like 99.
        EXPECT_EQ(seq.ReadActions(ar), 0) << badId;
        ASSERT_EQ(seq.GetSize(), 1);
        EXPECT_EQ(seq.GetAt(0)->GetType(), CAction::kPlay);
    }

    // A null object in place of an action counts as dropped.
    {
        Bytes withNull;
        PutSection(withNull);
        // Raises the low byte of the count from 2 to 3 to match the entry appended below. That
        // entry names the known media 22, so its null tag is the reason for the drop.
        withNull[0] = 3;
        Put32(withNull, 22);
        withNull.insert(withNull.end(), {0x00, 0x00});
        CMixSequence seq;
        seq.SetOwner(&doc);
        MemoryStream in(withNull);
        Archive ar(in, Archive::Loading);
        EXPECT_EQ(seq.ReadActions(ar), 0);
        EXPECT_EQ(seq.GetSize(), 2);
    }

    // Without an owner nothing is read.
    Bytes section;
    PutSection(section);
    CMixSequence seq;
    MemoryStream in(section);
    Archive ar(in, Archive::Loading);
    EXPECT_EQ(seq.ReadActions(ar), 0);
    EXPECT_EQ(seq.GetSize(), 0);
    // Not even the count has been taken from the stream.
    EXPECT_EQ(in.GetPosition(), 0u);
}

TEST(MixSequenceSection, DamagedSectionsLeaveTheSequenceAsItWas)
{
    FakeDoc doc;
    Bytes whole;
    PutSection(whole);

    // A second entry that names the first action again (object index 2) would
    // give it two owners, or, when the first was dropped, use it after freeing.
    std::vector<Bytes> damaged;
    for (uint32_t firstId : {11u, 99u}) {
        Bytes twice;
        Put32(twice, 2);
        Put32(twice, firstId);
        // Skips the count and the media id (8 bytes) and copies the first action alone: 13 bytes
        // of tag and 64 of fields.
        twice.insert(twice.end(), whole.begin() + 8, whole.begin() + 8 + 13 + 64);
        Put32(twice, 11);
        // Tag 0x0002 without the class bit refers to an object already read. The class took index
        // 1 in the archive's map and the first action index 2.
        twice.insert(twice.end(), {0x02, 0x00});
        CMixSequence seq;
        FillBefore(seq, doc);
        MemoryStream in(twice);
        Archive ar(in, Archive::Loading);
        // A plain EXPECT_THROW would accept other archive errors too; catching the exception
        // allows a check that the cause is the bad index and not, for instance, the end of the
        // data.
        try {
            seq.ReadActions(ar);
            ADD_FAILURE() << "an action named twice was read";
        } catch (const ArchiveException& e) {
            EXPECT_EQ(e.GetCause(), ArchiveException::BadIndex);
        }
        ExpectBefore(seq, doc);
    }

    // The cuts fall inside the count, inside the class tag, inside the first action's fields and
    // one byte before the end. In the last case one whole action has been read already and must
    // still not show up in the sequence.
    for (size_t cut : {size_t(2), size_t(10), size_t(40), whole.size() - 1})
        damaged.emplace_back(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    for (const Bytes& bytes : damaged) {
        CMixSequence seq;
        FillBefore(seq, doc);
        MemoryStream in(bytes);
        Archive ar(in, Archive::Loading);
        EXPECT_THROW(seq.ReadActions(ar), ArchiveException) << bytes.size();
        ExpectBefore(seq, doc);
    }
}

TEST(SequenceFile, LoadsTheHandWrittenFileAndSavesItByteForByte)
{
    TempDir dir;
    FakeDoc doc;
    const std::string path = dir.file("party_seq1.tsq");
    const Bytes fixture = SequenceFile(kOurBase);
    WriteFile(path, fixture);

    CMixSequence seq;
    // Starts from a filled sequence, so the checks below also prove that a load replaces the old
    // action and text instead of adding to them.
    FillBefore(seq, doc);
    EXPECT_EQ(seq.LoadFile(path, 1), CMixSequence::kLoadOk);
    EXPECT_TRUE(doc.asked.empty());
    ASSERT_EQ(seq.GetSize(), 2);
    EXPECT_EQ(seq.GetAt(0)->GetMedia(), doc.Media(11));
    EXPECT_EQ(seq.GetAt(1)->GetStart(), 30000);
    const char* texts[] = {"one", "two", "three", "four", "five", "six"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(seq.GetText(i), texts[i - 1]);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(seq.GetValue(i), 100 + i);
    EXPECT_EQ(seq.GetStoredTotalLength(), 30000);
    EXPECT_EQ(seq.GetSequenceBlock()[0], 0x40);
    EXPECT_EQ(seq.GetFileBaseId(), kOurBase);
    // The reader does not take the path; the document does on success.
    EXPECT_EQ(seq.GetFilePath(), "");

    const std::string copy = dir.file("copy.tsq");
    // The block, base id, texts and values have to survive the load unchanged for the copy to
    // match; the length is computed again and comes to the same 30000.
    EXPECT_EQ(seq.SaveFile(copy), 1);
    EXPECT_EQ(ReadFile(copy), fixture);
}

TEST(SequenceFile, RoundTripWritesTheOwnersBaseIdAndTheComputedLength)
{
    TempDir dir;
    FakeDoc doc;
    CMixSequence seq;
    seq.SetOwner(&doc);
    seq.SetText(5, "kept");
    CAction play = Make(CAction::kPlay, doc.Media(22), 2000, 90000);
    // -3.5 has an exact binary form, so the value can be compared for equality after the trip
    // through the file.
    play.SetParamFloat(3, -3.5f);
    seq.AddSorted(&play, -1);
    CAction stop = Make(CAction::kStop, doc.Media(22), 62000, 3000);
    seq.AddSorted(&stop, -1);
    seq.SetValue(1, 5); // stale total length must not be what is written

    const std::string path = dir.file("mix.tsq");
    ASSERT_EQ(seq.SaveFile(path), 1);
    const Bytes saved = ReadFile(path);
    // Guards the comparison below, which reads 16 bytes after the header (6) and the block (16).
    ASSERT_GT(saved.size(), 6u + 32u);
    EXPECT_TRUE(std::equal(kOurBase.begin(), kOurBase.end(), saved.begin() + 6 + 16));

    CMixSequence back;
    back.SetOwner(&doc);
    ASSERT_EQ(back.LoadFile(path, 1), 0);
    // The play alone would last until 92000; the stop at 62000 with its 3000 ms ends it at 65000.
    // Value 1 is a field of its own and comes back as 5.
    EXPECT_EQ(back.GetStoredTotalLength(), 65000);
    EXPECT_EQ(back.GetText(5), "kept");
    EXPECT_EQ(back.GetValue(1), 5);
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetAt(0)->GetParamFloat(3), -3.5f);
    EXPECT_EQ(back.GetAt(1)->GetLength(), 3000);
    EXPECT_EQ(back.GetAt(1)->GetMedia(), doc.Media(22));

    // Saving again over the file replaces it whole.
    back.RemoveAll();
    ASSERT_EQ(back.SaveFile(path), 1);
    CMixSequence empty;
    empty.SetOwner(&doc);
    EXPECT_EQ(empty.LoadFile(path, 0), 0);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(SequenceFile, RefusedFilesLeaveTheSequenceAsItWas)
{
    TempDir dir;
    const Bytes good = SequenceFile(kOurBase);
    Bytes foreign = good;
    // Index 0 holds the length byte, so index 4 is the "q" of the header.
    foreign[4] = 'x';   // "TLsx\n"
    Bytes longer = good;
    // The reader now takes the first block byte, 0x40, into the header text. The first five
    // characters still match, so the text has to be compared as a whole.
    longer[0] = 6;      // "TLsq\n" plus one more letter
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
        int message;
    };
    // A wrong or absent header means "not a sequence", even for an empty file. Once the header
    // matches, running out of data counts as a bad file, with a different result and message.
    std::vector<Case> cases = {
        {"foreign.tsq", foreign, CMixSequence::kLoadNotSequence, CMixSequence::kMsgNotSequence},
        {"longer.tsq", longer, CMixSequence::kLoadNotSequence, CMixSequence::kMsgNotSequence},
        {"empty.tsq", {}, CMixSequence::kLoadNotSequence, CMixSequence::kMsgNotSequence},
        {"base.tvl", {5, 'S', 'b', 'q', 'x', '2'}, CMixSequence::kLoadNotSequence, CMixSequence::kMsgNotSequence},
    };
    // Cut inside the block, the base id, the texts, the values and the actions.
    for (size_t cut : {size_t(10), size_t(30), size_t(45), size_t(75), size_t(90), good.size() - 1})
        cases.push_back({"cut.tsq", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)),
                         CMixSequence::kLoadCannotOpen, CMixSequence::kMsgBadFile});

    for (const Case& c : cases) {
        FakeDoc doc;
        const std::string path = dir.file(c.name);
        WriteFile(path, c.bytes);
        CMixSequence seq;
        FillBefore(seq, doc);
        EXPECT_EQ(seq.LoadFile(path, 1), c.result) << c.name << " " << c.bytes.size();
        // Exactly one message per failed load: comparing the whole vector would also catch a
        // second one.
        EXPECT_EQ(doc.asked, std::vector<int>{c.message}) << c.name << " " << c.bytes.size();
        if (c.result == CMixSequence::kLoadCannotOpen && !doc.details.empty()) {
            EXPECT_NE(doc.details[0].find("unexpected end of file"), std::string::npos) << doc.details[0];
        }
        ExpectBefore(seq, doc);

        // Cleared so that the quiet load is judged by its own questions; it must give the same
        // result as the loud one.
        doc.asked.clear();
        EXPECT_EQ(seq.LoadFile(path, 0), c.result);
        EXPECT_TRUE(doc.asked.empty());
        ExpectBefore(seq, doc);
    }

    FakeDoc doc;
    CMixSequence seq;
    FillBefore(seq, doc);
    EXPECT_EQ(seq.LoadFile(dir.file("missing.tsq"), 1), CMixSequence::kLoadCannotOpen);
    EXPECT_EQ(doc.asked, std::vector<int>{CMixSequence::kMsgBadFile});
    EXPECT_EQ(doc.texts, std::vector<std::string>{"Bad sequence file"});
    ExpectBefore(seq, doc);

    // Without a document nothing is read.
    CMixSequence orphan;
    // The file doesn't exist either, yet the result is kLoadRefused and not kLoadCannotOpen, so
    // the owner is checked before the file is opened.
    EXPECT_EQ(orphan.LoadFile(dir.file("missing.tsq"), 1), CMixSequence::kLoadRefused);
}

TEST(SequenceFile, AnotherBasesSequenceIsLoadedOnlyWhenTheUserAgrees)
{
    TempDir dir;
    const std::string path = dir.file("other.tsq");
    WriteFile(path, SequenceFile(kOtherBase));

    FakeDoc doc;
    CMixSequence seq;
    FillBefore(seq, doc);
    doc.answers = {false};
    // The question comes before the contents are taken over, which is why a No leaves the old
    // sequence whole.
    EXPECT_EQ(seq.LoadFile(path, 1), CMixSequence::kLoadOtherBase);
    EXPECT_EQ(doc.asked, std::vector<int>{CMixSequence::kMsgOtherBase});
    ExpectBefore(seq, doc);

    doc.answers = {true};
    EXPECT_EQ(seq.LoadFile(path, 1), 0);
    EXPECT_EQ(seq.GetSize(), 2);
    // The loaded sequence remembers the file's base id, not the owner's; saving it would write the
    // owner's id.
    EXPECT_EQ(seq.GetFileBaseId(), kOtherBase);

    // Quietly, the file is read without a question.
    CMixSequence quiet;
    FillBefore(quiet, doc);
    doc.asked.clear();
    EXPECT_EQ(quiet.LoadFile(path, 0), 0);
    EXPECT_TRUE(doc.asked.empty());
    EXPECT_EQ(quiet.GetSize(), 2);
}

TEST(SequenceFile, DroppedActionsAreReportedAndKeptWhenDeclined)
{
    TempDir dir;
    const std::string path = dir.file("dropped.tsq");
    // Our own base id keeps the other question away, and media 99 makes the Stop unknown, so the
    // dropped action is the one thing to ask about.
    WriteFile(path, SequenceFile(kOurBase, 99));

    for (bool answer : {true, false}) {
        FakeDoc doc;
        CMixSequence seq;
        FillBefore(seq, doc);
        doc.answers = {answer};
        // Unlike the other refusals, this one comes after the contents have been taken over. A
        // caller that gets kLoadRefused here holds the file's Play and texts, not what the
        // sequence had before.
        EXPECT_EQ(seq.LoadFile(path, 1), answer ? 0 : CMixSequence::kLoadRefused);
        EXPECT_EQ(doc.asked, std::vector<int>{CMixSequence::kMsgActionsDropped});
        ASSERT_EQ(seq.GetSize(), 1);
        EXPECT_EQ(seq.GetAt(0)->GetType(), CAction::kPlay);
        EXPECT_EQ(seq.GetText(1), "one");
    }
}

TEST(SequenceFile, FileNamesForTheDialogs)
{
    TempDir dir;
    CMixSequence seq;
    seq.SetOwnSequence(1);
    // The second argument selects the form: 0 gives a search pattern, 1 and 2 give the first free
    // numbered name in the folder.
    EXPECT_EQ(seq.GetSequenceFileName("party.tvl", 0, dir.path().string()), "party_*.tsq");
    EXPECT_EQ(seq.GetSequenceFileName("party.tvl", 1, dir.path().string()), "party_seq1.tsq");
    // Existence alone counts, so empty files are enough. With 1 and 3 taken, the gap at 2 is used
    // rather than 4.
    WriteFile(dir.file("party_seq1.tsq"), {});
    WriteFile(dir.file("party_seq3.tsq"), {});
    EXPECT_EQ(seq.GetSequenceFileName("party.tvl", 1, dir.path().string()), "party_seq2.tsq");
    // Just the last extension is cut off, and numbering starts again at 1 because no file has this
    // base name yet.
    EXPECT_EQ(seq.GetSequenceFileName("my.party.tvl", 2, dir.path().string()), "my.party_seq1.tsq");
    EXPECT_EQ(seq.GetSequenceFileName("Untitled", 1, dir.path().string()), "Untitled_seq1.tsq");

    seq.SetOwnSequence(0);
    // A sequence that isn't the document's own keeps its path when a name is asked for, while the
    // search pattern still follows the document's name.
    seq.SetFilePath("/music/sets/friday.tsq");
    EXPECT_EQ(seq.GetSequenceFileName("party.tvl", 1, dir.path().string()), "/music/sets/friday.tsq");
    EXPECT_EQ(seq.GetSequenceFileName("party.tvl", 0, dir.path().string()), "party_*.tsq");
}

TEST(MixSequence, ResetKeepsTextsFiveAndSixAndTheActions)
{
    FakeDoc doc;
    CMixSequence seq;
    FillBefore(seq, doc);
    seq.SetOwnSequence(1);
    for (int i = 1; i <= 6; ++i)
        seq.SetText(i, "t" + std::to_string(i));
    seq.SetValue(4, 9);
    seq.SetFilePath("a.tsq");
    // The owner goes too, so SetOwner is needed again before the next load. The actions stay;
    // emptying the list takes RemoveAll.
    seq.Reset();
    EXPECT_EQ(seq.GetOwner(), nullptr);
    EXPECT_EQ(seq.IsOwnSequence(), 0);
    EXPECT_EQ(seq.GetText(4), "");
    EXPECT_EQ(seq.GetText(5), "t5");
    EXPECT_EQ(seq.GetText(6), "t6");
    EXPECT_EQ(seq.GetValue(4), 0);
    EXPECT_EQ(seq.GetFilePath(), "");
    EXPECT_EQ(seq.GetSize(), 1);
}

} // namespace
