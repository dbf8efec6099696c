// The seventeen orders of the media list and its column settings.
#include "app/Media.h"
#include "platform/win/ProfileStore.h"
#include "support/TempDir.h"
#include "views/library/ListColumns.h"
#include "views/library/MediaListSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of test data. MakeMedia spreads the few texts over more members, so the genre and
// comment orders reuse the author and the album and remix orders reuse the title.
struct Fields {
    const char* title;
    const char* author;
    float bpm;
    const char* path;
    const char* year;
    int end;
    int channel;
    unsigned lastPlay;
    const char* pick;
    int length;
};

// Ties in every key, mixed case, a negative end (an unsigned key), a NaN tempo.
const Fields kFields[] = {
    {"beta", "Moby", 128.0f, "/m/b.mp3", "1999", 200000, 2, 50, "YY", 1000},
    {"Alpha", "moby", 120.0f, "/m/a.wav", "1999", -1, 0, 0, "", 3000},
    {"alpha", "Air", 128.0f, "/m/c.MP3", "b", 200000, 1, 50, "YYY", 2000},
    {"Gamma", "MOBY", 90.0f, "/m/noext", "B", 5000, 2, 10, "Y", 3000},
    {"delta", "air", std::numeric_limits<float>::quiet_NaN(), "/m.d/e", "2001", 0, 3, 90, "", 500},
    {"Beta", "Zero", 140.0f, "/m/f.wav", "", 5000, 0, 10, "YY", 2000},
};

// The returned vector owns the media. The tests sort plain pointers into it, so it has to outlive
// them.
std::vector<std::unique_ptr<CMedia>> MakeMedia()
{
    std::vector<std::unique_ptr<CMedia>> media;
    for (const Fields& f : kFields) {
        auto m = std::make_unique<CMedia>();
        m->SetTitle(f.title);
        m->SetAuthor(f.author);
        m->SetGenre(f.author);
        m->SetAlbum(f.title);
        m->SetComment(f.author);
        m->SetRemix(f.title);
        m->SetTagTempo(f.bpm);
        m->SetPath(f.path);
        m->SetYear(f.year);
        m->SetEnd(f.end);
        // Integer division rounds towards zero, so the end of -1 gives a start of 0 and not
        // another negative value.
        m->SetStart(f.end / 2);
        m->SetChannel(f.channel);
        m->SetLastPlayTime(f.lastPlay);
        m->SetPick(f.pick);
        m->SetLength(f.length);
        media.push_back(std::move(m));
    }
    return media;
}

std::string Titles(const std::vector<CMedia*>& order)
{
    std::string s;
    for (const CMedia* m : order)
        s += std::string(s.empty() ? "" : " ") + m->GetTitle();
    return s;
}

} // namespace

// Runs each command from kFile to kFileLength with four switch settings over all 216 triples of
// the six media. A comparison that breaks these rules would make a standard sort undefined, so
// they are checked before the sort's result is.
TEST(MediaListSort, EveryOrderIsAStrictWeakOrderingWithBothSwitches)
{
    const auto media = MakeMedia();
    for (int command = CMediaListSort::kFile; command <= CMediaListSort::kFileLength; ++command)
        for (int increase : {0, 1})
            for (int bpm : {0, 1}) {
                SCOPED_TRACE(testing::Message() << command << " increase " << increase << " bpm " << bpm);
                CMediaListSort sort;
                sort.m_command = command;
                sort.m_increase = increase;
                sort.m_bpmIncrease = bpm;
                for (const auto& a : media)
                    for (const auto& b : media) {
                        const int ab = sort.Compare(*a, *b);
                        // Swapping the arguments must negate the result exactly. When a and b are
                        // the same media this also forces 0, since only 0 equals its own negative.
                        ASSERT_EQ(ab, -sort.Compare(*b, *a));
                        for (const auto& c : media) {
                            const int bc = sort.Compare(*b, *c), ac = sort.Compare(*a, *c);
                            // If a precedes b and b precedes c, a must precede c.
                            if (ab < 0 && bc < 0) {
                                ASSERT_LT(ac, 0);
                            }
                            // Being equal must carry over too. A tempo compared with a plain
                            // less-than would fail here: NaN would tie with both 90 and 140,
                            // although those two differ.
                            if (ab == 0 && bc == 0) {
                                ASSERT_EQ(ac, 0);
                            }
                        }
                    }
                // The sort's result agrees with the comparison, and equal media keep their order.
                std::vector<CMedia*> rows;
                for (const auto& m : media)
                    rows.push_back(m.get());
                // Keeps the order from before the sort, against which the order of ties is judged.
                const std::vector<CMedia*> before = rows;
                sort.Sort(rows, 1);
                // Looking at neighbours is enough, because the loops above have shown that the
                // comparison carries over from pair to pair.
                for (std::size_t i = 1; i < rows.size(); ++i) {
                    const int r = sort.Compare(*rows[i - 1], *rows[i]);
                    ASSERT_LE(r, 0);
                    if (r == 0) {
                        // Gives a media's place in the unsorted list. Of two equal neighbours, the
                        // earlier one must also have come first there.
                        const auto at = [&](const CMedia* m) { return std::find(before.begin(), before.end(), m); };
                        ASSERT_LT(at(rows[i - 1]), at(rows[i]));
                    }
                }
            }
}

// Pins the exact order for chosen commands, where the test above accepts any consistent one.
TEST(MediaListSort, KeysAndTheTempoTieBreak)
{
    const auto media = MakeMedia();
    std::vector<CMedia*> base;
    for (const auto& m : media)
        base.push_back(m.get());
    // Each case holds the command, its two switches and the expected titles. For kAuthor with both
    // switches on, Air and air form one group in which the NaN tempo of delta precedes 128. The
    // three Moby spellings follow as 90, 120 and 128, which gives Gamma, Alpha, beta, and Zero
    // comes last.
    struct Case {
        int command, increase, bpm;
        const char* titles;
    } cases[] = {
        // Case-insensitive names; equal ones stay in list order.
        {CMediaListSort::kName, 1, 0, "Alpha alpha beta Beta delta Gamma"},
        // The tempo's NaN sorts first; descending without "&Increase".
        {CMediaListSort::kBpm, 1, 0, "delta Gamma Alpha beta alpha Beta"},
        {CMediaListSort::kBpm, 0, 0, "Beta beta alpha Alpha Gamma delta"},
        // One author's media by tempo, rising, or falling with the whole order.
        {CMediaListSort::kAuthor, 1, 1, "delta alpha Gamma Alpha beta Beta"},
        {CMediaListSort::kAuthor, 0, 1, "Beta beta Alpha Gamma alpha delta"},
        // The year is compared as it is written: capitals before small letters.
        {CMediaListSort::kYear, 1, 0, "Beta beta Alpha delta Gamma alpha"},
        // The end point counts as unsigned: -1 is the largest.
        {CMediaListSort::kDuration, 1, 0, "delta Gamma Beta beta alpha Alpha"},
        // The text after the path's last dot, also when it lies in a folder name.
        {CMediaListSort::kFileExtension, 1, 0, "Gamma alpha delta beta Alpha Beta"},
        {CMediaListSort::kPick, 1, 0, "Alpha delta Gamma beta Beta alpha"},
        {CMediaListSort::kFileLength, 1, 0, "delta beta alpha Beta Alpha Gamma"},
    };
    for (const Case& c : cases) {
        CMediaListSort sort;
        sort.m_command = c.command;
        sort.m_increase = c.increase;
        sort.m_bpmIncrease = c.bpm;
        // Each case starts from the unsorted list, because ties keep the order they came in with.
        std::vector<CMedia*> rows = base;
        // A falling order is not the rising one read backwards. beta and alpha both have 128 BPM,
        // and beta stays ahead of alpha in both directions because it comes first in the list.
        sort.Sort(rows, 1);
        // In the extension case "MP3" precedes "d/e", which precedes "mp3", so letter case counts
        // there although it does not for names.
        EXPECT_EQ(Titles(rows), c.titles) << c.command << " " << c.increase << " " << c.bpm;
    }
    // Random: a shuffle of the same media, none lost or doubled.
    CMediaListSort random;
    random.m_command = CMediaListSort::kRandom;
    std::vector<CMedia*> shuffled = base;
    random.Sort(shuffled, 12345);
    std::vector<CMedia*> sorted = shuffled;
    // Sorting both lists by address removes the shuffled order, so the comparison shows that the
    // same pointers are present, each as often as before. It does not check that the order
    // changed.
    std::sort(sorted.begin(), sorted.end());
    std::vector<CMedia*> expected = base;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

// Uses one profile throughout, so the later parts build on what the earlier ones stored.
TEST(MediaListColumns, SettingsRoundTripAndBadStoredValuesAreRepaired)
{
    TempDir dir;
    ProfileStore profile(dir.path() / "profile.ini");
    const char* S = ProfileStore::SettingsSection;

    CListColumns defaults;
    // The profile is still empty, so this load has to supply the defaults.
    defaults.Load(profile);
    EXPECT_EQ(defaults.GetShownCount(), 7);
    EXPECT_EQ(defaults.At(0).caption, "Title");
    EXPECT_EQ(defaults.At(13).caption, "Ch");
    EXPECT_EQ(defaults.At(4).format, 1);
    EXPECT_EQ(defaults.At(0).width, 320);
    EXPECT_EQ(defaults.FindColumn(CListColumn::kLastPlay), 6);
    // A hidden column is reported as -1: its position lies beyond the seven shown.
    EXPECT_EQ(defaults.FindColumn(CListColumn::kStart), -1);

    CListColumns edited = defaults;
    // Moves a hidden column into the first position and hides the title column. The stored
    // settings now have id 7 at position 0 and id 0 at position 7, which the repair part below
    // relies on.
    std::swap(edited.At(0), edited.At(7));
    edited.At(3).width = 111;
    edited.SetShownCount(9);
    edited.Save(profile);
    CListColumns read;
    read.Load(profile);
    EXPECT_EQ(read.GetShownCount(), 9);
    for (int i = 0; i < CListColumns::kCount; ++i) {
        EXPECT_EQ(read.At(i).id, edited.At(i).id) << i;
        EXPECT_EQ(read.At(i).format, edited.At(i).format) << i;
        EXPECT_EQ(read.At(i).width, edited.At(i).width) << i;
    }

    // The shown count is held between 1 and 14, so at least one column stays visible and no
    // position past the last is used.
    struct Bad {
        int count;
        int expectedCount;
    } counts[] = {{0, 1}, {-3, 1}, {15, 14}, {14, 14}};
    for (const Bad& b : counts) {
        // Only the count is rewritten; the stored ids, formats and widths remain those of the
        // edited columns.
        profile.WriteProfileInt(S, "FNBCOL", b.count);
        CListColumns c;
        c.Load(profile);
        EXPECT_EQ(c.GetShownCount(), b.expectedCount) << b.count;
    }
    // Ids out of range or used twice take the ids no position holds; a bad
    // format is left-aligned and a negative width takes its position's default.
    profile.WriteProfileInt(S, "FID2", 99);
    profile.WriteProfileInt(S, "FID5", 0); // position 7 holds id 0 too: the later one gives way
    profile.WriteProfileInt(S, "FID9", -1);
    profile.WriteProfileInt(S, "FFORMAT1", 7);
    profile.WriteProfileInt(S, "FWIDTH4", -20);
    // Positions 2, 5 and 9 now store 99, 0 and -1. Position 5 keeps id 0 as its first holder, so
    // position 7 loses it along with the two bad entries. The unused ids 2, 5 and 9 then fill
    // positions 2, 7 and 9 in rising order.
    CListColumns repaired;
    repaired.Load(profile);
    // With 14 positions, ids in range and none repeated mean that each column occurs exactly once.
    bool seen[CListColumns::kCount] = {};
    for (int i = 0; i < CListColumns::kCount; ++i) {
        const int id = repaired.At(i).id;
        ASSERT_GE(id, 0);
        ASSERT_LT(id, CListColumns::kCount);
        EXPECT_FALSE(seen[id]) << "id " << id << " twice";
        seen[id] = true;
        // The caption has to belong to the repaired id, not to the one that was stored.
        EXPECT_EQ(repaired.At(i).caption, CListColumn::ForId(id).caption);
    }
    EXPECT_EQ(repaired.At(5).id, 0);
    EXPECT_EQ(repaired.At(2).id, 2);
    EXPECT_EQ(repaired.At(7).id, 5);
    EXPECT_EQ(repaired.At(9).id, 9);
    EXPECT_EQ(repaired.At(1).format, 0);
    EXPECT_EQ(repaired.At(4).width, 84);
}

TEST(MediaListColumns, CellTexts)
{
    CMedia m;
    m.SetTitle("Song");
    m.SetTagTempo(127.46f);
    m.SetEnd(61500);
    m.SetStart(0);
    m.SetLength(3723000);
    m.SetPick("YYY");
    m.SetChannel(3);
    // Holds the media by reference, so calls after a later setter see the new value.
    auto text = [&m](int id) {
        CListColumn c = CListColumn::ForId(id);
        return c.GetCellText(m);
    };
    EXPECT_EQ(text(CListColumn::kTitle), "Song");
    // One decimal, rounded: 127.46 becomes 127.5.
    EXPECT_EQ(text(CListColumn::kBpm), "127.5");
    EXPECT_EQ(text(CListColumn::kPick), "3");
    // Channels are stored from 0 and shown from 1.
    EXPECT_EQ(text(CListColumn::kChannel), "4");
    EXPECT_EQ(text(CListColumn::kLastPlay), "");
    // 61500 ms are 1 minute, 1 second and 500 ms. The hours appear only when needed, as in the
    // next check, where 3723000 ms are 1 h 2 min 3 s.
    EXPECT_EQ(text(CListColumn::kEnd), "1:01.500");
    EXPECT_EQ(text(CListColumn::kFileDuration), "1:02:03.000");
    m.SetPick("");
    EXPECT_EQ(text(CListColumn::kPick), "");
    CListColumn none;
    // The valid ids are 0 to 13, so 14 is the first one without a column, and its text is empty.
    none.id = 14;
    EXPECT_EQ(none.GetCellText(m), "");
    // Played once: the time of day; three times: the time and "-3".
    m.SetLastPlayTime(1700000000u);
    m.SetPlayCount(1);
    const std::string once = text(CListColumn::kLastPlay);
    // The hour depends on the machine's time zone, so only the length and a colon are checked. The
    // same text then serves as the prefix for the repeated play.
    ASSERT_EQ(once.size(), 8u);
    EXPECT_EQ(once[2], ':');
    m.SetPlayCount(3);
    EXPECT_EQ(text(CListColumn::kLastPlay), once + "-3");
}
