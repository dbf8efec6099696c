/*
 * Tests the 128-byte tag at the end of a sound file from both sides. WriteId3Tag output is checked
 * byte by byte through LastRecord and Field, and ReadId3Tag is fed records assembled by
 * HandMadeRecord, so a mistake shared by writer and reader cannot hide. Files live in the
 * fixture's temporary directory. Genres pass through the shared genre table, which is restored
 * after each test.
 */
#include "app/Id3Tag.h"

#include "app/GenreList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns an empty string for a file under 128 bytes, which keeps the subtraction from wrapping.
std::string LastRecord(const std::string& path)
{
    const std::string all = ReadAll(path);
    return all.size() >= 128 ? all.substr(all.size() - 128) : std::string();
}

std::string Field(const std::string& record, std::size_t at, std::size_t size)
{
    return record.substr(at, size);
}

// The text must not be longer than size: the unsigned subtraction would wrap and the string
// constructor would throw.
std::string Padded(const std::string& text, std::size_t size)
{
    return text + std::string(size - text.size(), '\0');
}

// A tag record laid out by hand from the format table.
std::string HandMadeRecord(const std::string& title, const std::string& comment30, unsigned char genre)
{
    // The parts add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, with the genre last, at byte
    // 127.
    std::string r = "TAG";
    r += Padded(title, 30);
    r += Padded("Artist  ", 30); // trailing blanks are dropped on reading
    r += Padded("Album", 30);
    r += "1999";
    r += Padded(comment30, 30);
    r += static_cast<char>(genre);
    return r;
}

// The starting values "-" and -1 stand for "not written", so a test can tell an output left alone
// from one set to empty. An object used for several reads keeps earlier values wherever a read
// writes nothing.
struct TagFields {
    std::string title = "-", artist = "-", album = "-", year = "-", comment = "-", genre = "-";
    float tempo = -1.0f;

    int Read(const std::string& path)
    {
        return ReadId3Tag(path, title, artist, album, year, comment, genre, tempo);
    }
};

class Id3TagTest : public ::testing::Test {
protected:
    // The genre table is global, so a file loaded by one test would otherwise change the genre
    // names in the next.
    void TearDown() override { FreeGenreNames(); }

    std::string SoundFile(std::size_t size, const std::string& name = "song.mp3")
    {
        const std::string path = m_dir.file(name);
        // The filler never contains "TAG", so the file counts as untagged until a tag is written.
        WriteAll(path, std::string(size, '\x55'));
        return path;
    }

    TempDir m_dir;
};

} // namespace

TEST_F(Id3TagTest, AppendsThenReplaces)
{
    const std::string path = SoundFile(1000);
    ASSERT_EQ(WriteId3Tag(path, "Title", "Artist", "Album", "2001", "Comment", "Rock", 0.0f), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 1128u);
    EXPECT_EQ(ReadAll(path).substr(0, 1000), std::string(1000, '\x55')); // the sound stays

    // The size stays at 1128 because the existing tag is overwritten; appending again would give
    // 1256.
    ASSERT_EQ(WriteId3Tag(path, "Other Title", "", "", "", "", "", 0.0f), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 1128u);

    const std::string record = LastRecord(path);
    EXPECT_EQ(Field(record, 0, 3), "TAG");
    EXPECT_EQ(Field(record, 3, 30), Padded("Other Title", 30));
    // Artist, album, year and comment: 30 + 30 + 4 + 30 bytes. Empty texts must erase what the
    // first write left there.
    EXPECT_EQ(Field(record, 33, 94), std::string(94, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(record[127]), 12); // empty genre: "Other"
}

TEST_F(Id3TagTest, RecordLayoutAndTempoForms)
{
    struct {
        float tempo;
        const char* tempoBytes; // bytes 122..126
        // A written tempo takes the last five of the comment's 30 bytes, leaving 25; otherwise the
        // whole comment is kept.
        std::size_t commentSize;
        float readBack;          // -1: no tempo read
        const char* commentRead; // nullptr: the whole comment
    } const cases[] = {
        {128.0f, "128.0", 25, 128.0f, "A comment of exactly thir"},
        {98.5f, "098.5", 25, 98.5f, "A comment of exactly thir"},
        // "05.5" and a zero byte: byte 125 is no dot, so no tempo comes back
        // and the 30-byte comment takes the digits up to the zero.
        {5.5f, "05.5\0", 25, -1.0f, "A comment of exactly thir05.5"},
        {0.0f, nullptr, 30, -1.0f, nullptr},
        // Too wide for its five bytes: not written at all.
        {1000.0f, nullptr, 30, -1.0f, nullptr},
        {12345.6f, nullptr, 30, -1.0f, nullptr},
        {999.96f, nullptr, 30, -1.0f, nullptr}, // rounds up to "1000.0"
        // Not a tempo: would have spoiled the comment tail.
        {-5.0f, nullptr, 30, -1.0f, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), nullptr, 30, -1.0f, nullptr},
    };
    const std::string comment = "A comment of exactly thirty ch"; // 30 characters
    ASSERT_EQ(comment.size(), 30u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        const std::string path = SoundFile(500);
        // The title and the year are deliberately too long, to show that they are cut to 30 and 4
        // bytes without spilling into the next field.
        ASSERT_EQ(WriteId3Tag(path, "A title longer than thirty characters", "Artist", "Album", "19999",
                              comment, "Dance", c.tempo),
                  1);
        ASSERT_EQ(std::filesystem::file_size(path), 628u);
        const std::string record = LastRecord(path);
        EXPECT_EQ(Field(record, 3, 30), "A title longer than thirty cha"); // no terminator
        EXPECT_EQ(Field(record, 93, 4), "1999");
        EXPECT_EQ(Field(record, 97, c.commentSize), comment.substr(0, c.commentSize));
        if (c.tempoBytes != nullptr) {
            // The explicit length of 5 is needed for the "05.5" row, whose fifth byte is a zero
            // that would end a plain C string.
            EXPECT_EQ(Field(record, 122, 5), std::string(c.tempoBytes, 5));
        }
        EXPECT_EQ(static_cast<unsigned char>(record[127]), 3); // "Dance"

        // A new object for each row, so that -1 really means this read found no tempo.
        TagFields read;
        ASSERT_EQ(read.Read(path), 1);
        EXPECT_EQ(read.tempo, c.readBack);
        EXPECT_EQ(read.comment, c.commentRead != nullptr ? std::string(c.commentRead) : comment);
        EXPECT_EQ(read.genre, "Dance");
    }
}

TEST_F(Id3TagTest, ReadsHandMadeRecord)
{
    // Comment tail "120.5" with the dot at byte 125 and genre 17.
    const std::string path = m_dir.file("hand.mp3");
    // The comment field starts at byte 97. After 25 padded bytes, "120.5" fills bytes 122 to 126
    // and puts its dot at 125, where the reader looks for it.
    WriteAll(path, std::string(300, '\0') + HandMadeRecord("Song", Padded("Nice one", 25) + "120.5", 17));
    TagFields read;
    ASSERT_EQ(read.Read(path), 1);
    EXPECT_EQ(read.title, "Song");
    EXPECT_EQ(read.artist, "Artist");
    EXPECT_EQ(read.album, "Album");
    EXPECT_EQ(read.year, "1999");
    EXPECT_EQ(read.comment, "Nice one");
    EXPECT_FLOAT_EQ(read.tempo, 120.5f);
    EXPECT_EQ(read.genre, "Rock");
}

TEST_F(Id3TagTest, GenreBytesBeyondTheTableReadEmpty)
{
    const std::string path = m_dir.file("g.mp3");
    // The file is exactly one record long, which shows that a tag needs no sound data before it.
    WriteAll(path, HandMadeRecord("T", "", 255));
    TagFields read;
    ASSERT_EQ(read.Read(path), 1);
    // An unknown genre number overwrites the "-" with an empty text, whereas the tempo keeps its
    // starting value.
    EXPECT_EQ(read.genre, "");
    EXPECT_EQ(read.tempo, -1.0f); // untouched without a tempo
    EXPECT_EQ(read.comment, "");

    // A genre file entry above the built-in ones is read back by its number.
    const std::string genres = m_dir.file("genre.txt");
    WriteAll(genres, "150 Hardstyle\n");
    ASSERT_EQ(LoadGenreFile(genres), 1);
    WriteAll(path, HandMadeRecord("T", "", 150));
    ASSERT_EQ(read.Read(path), 1);
    EXPECT_EQ(read.genre, "Hardstyle");
}

TEST_F(Id3TagTest, TextsAreWindows1252InTheFile)
{
    const std::string path = m_dir.file("accents.mp3");
    // One byte each for the accented letter and the euro sign in the file; they come back as two
    // and three bytes of UTF-8.
    WriteAll(path, HandMadeRecord("Caf\xE9 \x80", "", 0));
    TagFields read;
    ASSERT_EQ(read.Read(path), 1);
    EXPECT_EQ(read.title, "Caf\xC3\xA9 \xE2\x82\xAC");

    const std::string written = SoundFile(200, "w.mp3");
    ASSERT_EQ(WriteId3Tag(written, "Caf\xC3\xA9", "", "", "", "", "", 0.0f), 1);
    // The length of 5 includes the zero after the name, proving that the accented letter took one
    // byte and padding follows directly.
    EXPECT_EQ(Field(LastRecord(written), 3, 5), std::string("Caf\xE9\0", 5));
    ASSERT_EQ(read.Read(written), 1);
    EXPECT_EQ(read.title, "Caf\xC3\xA9");
}

TEST_F(Id3TagTest, FailuresLeaveFilesAndOutputsAlone)
{
    TagFields read;
    // Missing file, a file shorter than a tag, a file without a tag.
    EXPECT_EQ(WriteId3Tag(m_dir.file("absent.mp3"), "T", "", "", "", "", "", 0.0f), 0);
    // A failed write must not leave a new file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("absent.mp3")));
    EXPECT_EQ(read.Read(m_dir.file("absent.mp3")), 0);

    const std::string tiny = SoundFile(100, "tiny.mp3");
    // 100 bytes cannot hold a 128-byte record, so the write is refused and nothing is appended.
    EXPECT_EQ(WriteId3Tag(tiny, "T", "", "", "", "", "", 0.0f), 0);
    EXPECT_EQ(std::filesystem::file_size(tiny), 100u);
    EXPECT_EQ(read.Read(tiny), 0);

    const std::string untagged = SoundFile(400, "untagged.mp3");
    EXPECT_EQ(read.Read(untagged), 0);
    // A failed read leaves the outputs as they were, so a caller's defaults survive.
    EXPECT_EQ(read.title, "-");
    EXPECT_EQ(read.genre, "-");
    EXPECT_EQ(read.tempo, -1.0f);
}
