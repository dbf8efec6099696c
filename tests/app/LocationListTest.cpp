#include "app/LocationList.h"

#include <gtest/gtest.h>

namespace {

CLocationList Slots(std::initializer_list<std::pair<int, const char*>> slots)
{
    CLocationList list;
    int i = 0;
    for (const auto& [pos, name] : slots)
        list.SetLocation(i++, pos, name);
    list.Recount();
    return list;
}

} // namespace

TEST(LocationList, ParsesFreeSlotsAndWritesTheSameTextBack)
{
    const std::string text = "1500\tIntro\n-1\t\n9000\tDrop\n";
    CLocationList list;
    list.FromText(text);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetPosition(0), 1500);
    EXPECT_EQ(list.GetName(0), "Intro");
    EXPECT_TRUE(list.At(1).IsFree());
    EXPECT_EQ(list.GetPosition(2), 9000);
    EXPECT_EQ(list.GetName(2), "Drop");
    EXPECT_EQ(list.GetName(3), "");

    std::string out;
    list.ToText(out);
    EXPECT_EQ(out, text);
}

TEST(LocationList, FromTextEdgeCases)
{
    CLocationList list;
    // A position beginning with a blank frees the slot but still takes its number.
    list.FromText(" 200\tgone\n700\tkept\n");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.At(0).IsFree());
    EXPECT_EQ(list.At(0).GetName(), "");
    EXPECT_EQ(list.GetPosition(1), 700);

    // A last line without newline, a name-less line and no number at all.
    list.FromText("100\na\tb\n-20\tneg");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetPosition(0), 100);
    EXPECT_EQ(list.GetName(0), "");
    EXPECT_EQ(list.GetPosition(1), 0);
    EXPECT_EQ(list.GetName(1), "b");
    EXPECT_EQ(list.GetPosition(2), -20);

    // Lines past the tenth are ignored.
    std::string many;
    for (int i = 0; i < 12; ++i)
        many += std::to_string(i * 100) + "\tn" + std::to_string(i) + "\n";
    list.FromText(many);
    EXPECT_EQ(list.GetCount(), 10);
    EXPECT_EQ(list.GetName(9), "n9");

    list.FromText("");
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LocationList, FieldsAreCutAtOneHundredCharacters)
{
    CLocationList list;
    // 120 digits: the first 100 are the position text (clamped), the rest of the line is the name.
    const std::string digits(120, '9');
    list.FromText(digits + "\tIntro\n");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetPosition(0), 2147483647);
    EXPECT_EQ(list.GetName(0), std::string(20, '9') + "\tIntro");

    // A name of 130 characters: its last 30 are read as the next line.
    list.FromText("5\t" + std::string(100, 'a') + "123" + std::string(27, 'b') + "\n");
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetName(0), std::string(100, 'a'));
    EXPECT_EQ(list.GetPosition(1), 123);
    EXPECT_EQ(list.GetName(1), "");
}

// The limit counts characters: a character of two, three or four UTF-8 bytes is never
// cut, and a name the reader cannot take back whole is never written.
TEST(LocationList, NamesAreCutAtOneHundredCharactersNeverInsideOne)
{
    const std::string e = "\u00e9", euro = "\u20ac", note = "\U0001D11E";
    auto times = [](const std::string& c, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += c;
        return s;
    };
    CLocationList list;
    for (const std::string& c : {e, euro, note}) {
        SCOPED_TRACE(c.size());
        list.FromText("5\t" + times(c, 100) + "\n7\tnext\n");
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetName(0), times(c, 100));
        EXPECT_EQ(list.GetPosition(1), 7);

        // A hundred and first character spills as the reader always did, but whole.
        list.FromText("5\t" + times(c, 101) + "\n");
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetName(0), times(c, 100));
        EXPECT_EQ(list.GetPosition(1), 0);
    }
    // Bytes that are no UTF-8 count one character each.
    list.FromText("5\t" + std::string(120, '\xE9') + "\n");
    EXPECT_EQ(list.GetName(0), std::string(100, '\xE9'));

    // Writing: only the first 100 characters of a name, and nothing past a line end.
    CLocationList named;
    named.SetLocation(0, 100, times(e, 150));
    named.SetLocation(1, 200, "two\nlines");
    named.Recount();
    std::string text;
    named.ToText(text);
    EXPECT_EQ(text, "100\t" + times(e, 100) + "\n200\ttwo\n");
    CLocationList back;
    back.FromText(text);
    std::string again;
    back.ToText(again);
    EXPECT_EQ(again, text);
    EXPECT_EQ(back.GetCount(), 2);
}

TEST(LocationList, AddRemoveAndFindFree)
{
    CLocationList list;
    EXPECT_EQ(list.RemoveAt(3), 3); // empty list: nothing changes
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Add(i * 1000, "x"), 1);
    EXPECT_EQ(list.FindFree(), -1);
    EXPECT_EQ(list.Add(99, "full"), 0);
    EXPECT_EQ(list.GetCount(), 10);

    EXPECT_EQ(list.RemoveAt(9), 9);
    EXPECT_EQ(list.RemoveAt(4), 9); // a hole below the count keeps the count
    EXPECT_EQ(list.RemoveAt(10), 10); // the cue position's number is not a slot
    EXPECT_EQ(list.FindFree(), 4);
    EXPECT_EQ(list.Add(4444, "back"), 1);
    EXPECT_EQ(list.GetPosition(4), 4444);
    EXPECT_EQ(list.GetCount(), 9);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.FindFree(), 0);
}

TEST(LocationList, SortMovesNamesAndFreeSlotsToTheFront)
{
    CLocationList list = Slots({{5000, "five"}, {-1, ""}, {3000, "three"}});
    list.SortByPosition();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_TRUE(list.At(0).IsFree());
    EXPECT_EQ(list.GetPosition(1), 3000);
    EXPECT_EQ(list.GetName(1), "three");
    EXPECT_EQ(list.GetPosition(2), 5000);
    EXPECT_EQ(list.GetName(2), "five");
}

TEST(LocationList, CopyRangeKeepsSlotNumbersWithoutNames)
{
    const CLocationList src = Slots({{1000, "a"}, {3000, "b"}, {5000, "c"}});
    CLocationList dest = Slots({{7, "old"}});
    EXPECT_EQ(src.CopyRange(2000, 6000, dest), 3);
    EXPECT_TRUE(dest.At(0).IsFree());
    EXPECT_EQ(dest.GetPosition(1), 3000);
    EXPECT_EQ(dest.GetPosition(2), 5000);
    EXPECT_EQ(dest.At(1).GetName(), "");

    // An empty source leaves dest as it was.
    CLocationList empty;
    EXPECT_EQ(empty.CopyRange(0, 100000, dest), 0);
    EXPECT_EQ(dest.GetCount(), 3);

    // Nothing in range clears dest.
    EXPECT_EQ(src.CopyRange(6000, 9000, dest), 0);
    EXPECT_EQ(dest.GetCount(), 0);
}

TEST(LocationList, FindInRangeSkipsFreeSlots)
{
    const CLocationList list = Slots({{-1, ""}, {3000, "b"}, {5000, "c"}});
    EXPECT_EQ(list.FindInRange(0, 10000), 1);
    EXPECT_EQ(list.FindInRange(-5, 10), -1);
    EXPECT_EQ(list.FindInRange(5000, 5000), 2);
    EXPECT_EQ(CLocationList().FindInRange(0, 10000), -1);

    CLocationList copy;
    copy.Copy(list);
    EXPECT_EQ(copy, list);
}
