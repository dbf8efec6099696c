/*
 * Maps genre numbers to names and genre texts back to numbers over one shared table. The table
 * fills itself with the built-in names on first use; LoadGenreFile then feeds the file line by
 * line to ApplyGenreLine, which replaces or adds entries and may raise the count. The lookups read
 * only entries below that count. FreeGenreNames undoes what the file did, so the table stays
 * usable afterwards. Nothing here locks, so loading and freeing must not overlap with lookups.
 */
#include "app/GenreList.h"

#include "platform/afx/TextCodec.h"

#include <array>
#include <cstdio>
#include <optional>

namespace {

// The ID3v1 genres 0-79 and their common extension 80-147.
constexpr const char* kBuiltInNames[kBuiltInGenreCount] = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
    "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream",
    "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
    "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival",
    "Celtic", "Bluegrass", "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam",
    "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass",
    "Club-House", "Hardcore", "Terror", "Indie", "BritPop", "Negerpunk", "Polsk Punk", "Beat",
    "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover", "Contemporary C", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop",
};

// The loaded flag marks a name that came from the genre file, so freeing can tell it from an
// untouched built-in one; name stays unset for a number that has none.
struct GenreEntry {
    std::optional<std::string> name;
    bool loaded = false;
};

struct GenreTable {
    std::array<GenreEntry, kGenreTableSize> entries;
    int count = kBuiltInGenreCount;

    GenreTable() { ResetBuiltIn(); }

    void ResetBuiltIn()
    {
        for (int i = 0; i < kGenreTableSize; ++i) {
            entries[i].name.reset();
            entries[i].loaded = false;
            if (i < kBuiltInGenreCount)
                entries[i].name = kBuiltInNames[i];
        }
        count = kBuiltInGenreCount;
    }
};

GenreTable& Table()
{
    // Built at the first call, so no other static object can meet an unfilled table.
    static GenreTable table;
    return table;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only A to Z are folded; the bytes of accented UTF-8 letters must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

// One line of the genre file: "number name". A line that does not start with a
// number counts as 0 with the name where the number would have been.
void ApplyGenreLine(std::string_view line)
{
    std::size_t pos = 0;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    long number = 0;
    // A sign is taken only when a digit follows: "+5 Funk" names entry 5, while "+Funk" stays
    // whole as the name of entry 0.
    std::size_t digits = pos;
    if (digits < line.size() && (line[digits] == '+' || line[digits] == '-'))
        ++digits;
    if (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        const bool negative = line[pos] == '-';
        for (pos = digits; pos < line.size() && line[pos] >= '0' && line[pos] <= '9'; ++pos) {
            // The cap holds the value below 1000000, so a long run of digits cannot overflow,
            // while pos still moves past all of them.
            if (number < 100000) // far past 255: the line is skipped anyway
                number = number * 10 + (line[pos] - '0');
        }
        if (negative)
            number = -number;
    }
    if (number < 0 || number >= kGenreTableSize)
        return;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    // A number alone, or a blank line, leaves the entry as it was.
    if (pos >= line.size())
        return;
    GenreTable& table = Table();
    GenreEntry& entry = table.entries[number];
    entry.name = TextCodec::StoredBytesToUtf8(line.substr(pos));
    entry.loaded = true;
    // "200 Polka" raises the count to 201; entries 148 to 199 then lie within it without a name
    // unless other lines give one.
    if (number + 1 > table.count)
        table.count = static_cast<int>(number + 1);
}

} // namespace

int LoadGenreFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    // Lines come in chunks of at most 511 characters, each taken as a line of its own.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string_view line(buffer); // ends at a stray zero byte too
        const std::size_t end = line.find_first_of("\r\n");
        if (end != std::string_view::npos)
            line = line.substr(0, end);
        ApplyGenreLine(line);
    }
    std::fclose(file);
    return 1;
}

void FreeGenreNames()
{
    GenreTable& table = Table();
    // Loaded entries all lie below the count, because ApplyGenreLine raises it past each one.
    for (int i = 0; i < table.count; ++i) {
        GenreEntry& entry = table.entries[i];
        if (entry.loaded) {
            // A built-in name overridden by the file comes back with the table.
            entry.name.reset();
            if (i < kBuiltInGenreCount)
                entry.name = kBuiltInNames[i];
            entry.loaded = false;
        }
    }
    table.count = kBuiltInGenreCount;
}

int GetGenreCount()
{
    return Table().count;
}

std::string GetGenreName(int number)
{
    const GenreTable& table = Table();
    // A number within the count can still lack a name, hence the last test.
    if (number < 0 || number >= table.count || !table.entries[number].name)
        return {};
    return *table.entries[number].name;
}

int FindGenreNumber(std::string_view text)
{
    if (text.empty())
        return kDefaultGenre;
    const GenreTable& table = Table();
    // Equality goes first over the whole table: "Hard Rock" must give 79, though the search below
    // would stop at 17, the "Rock" inside it.
    for (int i = 0; i < table.count; ++i) {
        const auto& name = table.entries[i].name;
        if (name && EqualsIgnoringCase(*name, text))
            return i;
    }
    for (int i = 0; i < table.count; ++i) {
        const auto& name = table.entries[i].name;
        // This pass minds case, and the lowest number wins: with the built-in names "Punk Rock
        // Live" gives 17 for "Rock", not 121, and "rock live" falls through to 12. An empty name
        // would be found in every text, so it is passed over.
        if (name && !name->empty() && text.find(*name) != std::string_view::npos)
            return i;
    }
    return kDefaultGenre;
}
