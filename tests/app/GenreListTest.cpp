#include "app/GenreList.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Tests that load a genre file put the built-in table back afterwards.
class GenreListTest : public ::testing::Test {
protected:
    void TearDown() override { FreeGenreNames(); }

    std::string WriteGenreFile(const std::string& content)
    {
        const std::string path = m_dir.file("genre.txt");
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    TempDir m_dir;
};

} // namespace

TEST_F(GenreListTest, BuiltInTable)
{
    struct {
        int number;
        const char* name;
    } const known[] = {
        {0, "Blues"}, {12, "Other"}, {17, "Rock"}, {79, "Hard Rock"}, {80, "Folk"},
        {92, "Progressive Rock"}, {140, "Contemporary C"}, {147, "Synthpop"},
    };
    EXPECT_EQ(GetGenreCount(), 148);
    for (const auto& k : known)
        EXPECT_EQ(GetGenreName(k.number), k.name) << k.number;
    EXPECT_EQ(GetGenreName(148), "");
    EXPECT_EQ(GetGenreName(255), "");
    EXPECT_EQ(GetGenreName(-1), "");
    // Every built-in entry has a name, and none repeats (a slip in the table would).
    for (int i = 0; i < 148; ++i) {
        ASSERT_FALSE(GetGenreName(i).empty()) << i;
        for (int j = 0; j < i; ++j)
            ASSERT_NE(GetGenreName(i), GetGenreName(j)) << i << " vs " << j;
    }
}

TEST_F(GenreListTest, FindGenreNumber)
{
    struct {
        const char* text;
        int number;
    } const cases[] = {
        {"", 12},
        {"Rock", 17},
        {"rOcK", 17},                      // exact match ignores case
        {"progressive rock", 92},          // exact, ignoring case
        {"Progressive Rock Live Set", 17}, // lowest contained name wins
        {"Deep House", 35},
        {"deep house", 12},                // containment respects case
        {"Polka", 75},
        {"Nothing known", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindGenreNumber(c.text), c.number) << '"' << c.text << '"';
}

TEST_F(GenreListTest, GenreFileExtendsAndOverrides)
{
    const std::string path = WriteGenreFile(
        "150 Hardstyle\n"
        "  \t151\tSpeed Garage  \r\n"  // blanks before the number, trailing blanks kept
        "300 Too Far\n"                // out of range: skipped
        "-3 Negative\n"                // skipped
        "152\n"                        // no name: skipped
        "\n"
        "Nameless Line\n"              // no number: the name of entry 0
        "13 Pop Music\n"               // replaces a built-in name
        "00000000000000000000000099 Long Zeros\n"
        "99999999999999999999999 Huge\n");
    ASSERT_EQ(LoadGenreFile(path), 1);
    EXPECT_EQ(GetGenreCount(), 152);
    EXPECT_EQ(GetGenreName(150), "Hardstyle");
    EXPECT_EQ(GetGenreName(151), "Speed Garage  ");
    EXPECT_EQ(GetGenreName(152), "");
    EXPECT_EQ(GetGenreName(0), "Nameless Line");
    EXPECT_EQ(GetGenreName(13), "Pop Music");
    EXPECT_EQ(GetGenreName(99), "Long Zeros");
    EXPECT_EQ(FindGenreNumber("hardstyle"), 150);

    FreeGenreNames();
    EXPECT_EQ(GetGenreCount(), 148);
    EXPECT_EQ(GetGenreName(0), "Blues");
    EXPECT_EQ(GetGenreName(150), "");
}

TEST_F(GenreListTest, LongLinesAreReadInChunksOf511)
{
    // 511 characters make the first chunk; the rest is a line of its own.
    std::string first = "160 " + std::string(507, 'a');
    ASSERT_EQ(first.size(), 511u);
    const std::string path = WriteGenreFile(first + "161 Tail\n");
    ASSERT_EQ(LoadGenreFile(path), 1);
    EXPECT_EQ(GetGenreName(160), std::string(507, 'a'));
    EXPECT_EQ(GetGenreName(161), "Tail");
}

TEST_F(GenreListTest, LegacyNamesBecomeUtf8)
{
    const std::string path = WriteGenreFile("170 M\xFAsica\n171 Caf\xC3\xA9\n");
    ASSERT_EQ(LoadGenreFile(path), 1);
    EXPECT_EQ(GetGenreName(170), "M\xC3\xBAsica");
    EXPECT_EQ(GetGenreName(171), "Caf\xC3\xA9");
}

TEST_F(GenreListTest, MissingFileChangesNothing)
{
    EXPECT_EQ(LoadGenreFile(m_dir.file("absent.txt")), 0);
    EXPECT_EQ(GetGenreCount(), 148);
}
