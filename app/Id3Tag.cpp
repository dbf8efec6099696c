/*
 * Reads and writes the tag held in the last 128 bytes of a sound file. Both functions load those
 * bytes into one record and look for the "TAG" marker; the reader then cuts the fields out, while
 * the writer clears the record, fills it anew and puts it back. The tempo shares the space of the
 * comment, so both sides must agree on where its dot stands.
 */
#include "app/Id3Tag.h"

#include "app/GenreList.h"
#include "platform/afx/TextCodec.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// Signed, because fseek needs the negative offset -kTagSize to count back from the end.
constexpr long kTagSize = 128;
constexpr std::size_t kTitleAt = 3, kArtistAt = 33, kAlbumAt = 63, kYearAt = 93, kCommentAt = 97;
constexpr std::size_t kTempoAt = 122, kGenreAt = 127;
constexpr std::size_t kTextSize = 30, kYearSize = 4, kTempoCommentSize = 25, kTempoSize = 5;

using TagRecord = std::array<char, kTagSize>;

// Closes the file on every way out of a function. It needs a non-null file, so both callers test
// fopen first.
class FileCloser {
public:
    explicit FileCloser(std::FILE* file) : m_file(file) {}
    ~FileCloser() { std::fclose(m_file); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    std::FILE* m_file;
};

bool ReadLastRecord(std::FILE* file, TagRecord& record)
{
    return std::fseek(file, -kTagSize, SEEK_END) == 0
        && std::fread(record.data(), 1, record.size(), file) == record.size();
}

bool HasMarker(const TagRecord& record)
{
    return std::memcmp(record.data(), "TAG", 3) == 0;
}

// A field up to its first zero byte, without trailing white space, as UTF-8.
std::string ReadField(const TagRecord& record, std::size_t at, std::size_t size)
{
    std::string_view field(record.data() + at, size);
    // A full field has no zero byte; find then gives npos and substr keeps all of it.
    field = field.substr(0, field.find('\0'));
    while (!field.empty() && std::strchr(" \t\r\n\v\f", field.back()) != nullptr)
        field.remove_suffix(1);
    return TextCodec::Windows1252ToUtf8(field);
}

void PutField(TagRecord& record, std::size_t at, std::size_t size, const std::string& text)
{
    const std::string bytes = TextCodec::Utf8ToWindows1252(text);
    // Windows-1252 has one byte per character, so the cut at size never splits one. No padding is
    // written: the record must be zeroed before.
    std::memcpy(record.data() + at, bytes.data(), std::min(size, bytes.size()));
}

// The tempo as stored: "%3.1f" with a "0" in front of a short text; empty when it
// needs more than the five bytes before the genre.
std::string TempoText(float tempo)
{
    char text[64];
    std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(tempo));
    const std::size_t length = std::strlen(text);
    if (length > kTempoSize)
        return {};
    // 128 gives "128.0"; 99.5 gives "99.5" and then "099.5", both with the dot in fourth place,
    // where the reader looks. 1000 gives six characters and so returned empty above.
    return length < kTempoSize ? std::string("0") + text : std::string(text);
}

} // namespace

int ReadId3Tag(const std::string& path, std::string& title, std::string& artist, std::string& album,
               std::string& year, std::string& comment, std::string& genre, float& tempo)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return 0;
    FileCloser closer(file);
    TagRecord record{};
    if (!ReadLastRecord(file, record) || !HasMarker(record))
        return 0;

    title = ReadField(record, kTitleAt, kTextSize);
    artist = ReadField(record, kArtistAt, kTextSize);
    album = ReadField(record, kAlbumAt, kTextSize);
    year = ReadField(record, kYearAt, kYearSize);
    if (record[kTempoAt + 3] == '.') {
        // The copy ends in a zero byte, which strtof needs; in the record the genre byte follows
        // directly.
        const std::string text(record.data() + kTempoAt, kTempoSize);
        tempo = std::strtof(text.c_str(), nullptr);
        comment = ReadField(record, kCommentAt, kTempoCommentSize);
    } else {
        comment = ReadField(record, kCommentAt, kTextSize);
    }
    genre = GetGenreName(static_cast<unsigned char>(record[kGenreAt]));
    return 1;
}

int WriteId3Tag(const std::string& path, const std::string& title, const std::string& artist,
                const std::string& album, const std::string& year, const std::string& comment,
                const std::string& genre, float tempo)
{
    const int genreNumber = FindGenreNumber(genre);

    std::FILE* file = std::fopen(path.c_str(), "r+b");
    if (file == nullptr)
        return 0;
    FileCloser closer(file);
    TagRecord record{};
    if (!ReadLastRecord(file, record))
        return 0;
    // A stream open for update needs a seek between reading and writing, even for appending, where
    // the read has already stopped at the end of the file.
    const int seek = HasMarker(record) ? std::fseek(file, -kTagSize, SEEK_END) : std::fseek(file, 0, SEEK_END);
    if (seek != 0)
        return 0;

    // Clears the bytes just read, or the tail of an old, longer text would show behind a shorter
    // new one.
    record.fill('\0');
    std::memcpy(record.data(), "TAG", 3);
    PutField(record, kTitleAt, kTextSize, title);
    PutField(record, kArtistAt, kTextSize, artist);
    PutField(record, kAlbumAt, kTextSize, album);
    PutField(record, kYearAt, kYearSize, year);
    // Only a real tempo goes in: NaN or a negative value would only spoil the comment.
    const bool hasTempo = std::isfinite(tempo) && tempo > 0.0f;
    const std::string tempoText = hasTempo ? TempoText(tempo) : std::string();
    if (!tempoText.empty()) {
        PutField(record, kCommentAt, kTempoCommentSize, comment);
        std::memcpy(record.data() + kTempoAt, tempoText.data(), tempoText.size());
    } else {
        PutField(record, kCommentAt, kTextSize, comment);
    }
    record[kGenreAt] = static_cast<char>(genreNumber);

    const std::size_t written = std::fwrite(record.data(), 1, record.size(), file);
    // fflush brings out write errors while they can still be returned; FileCloser ignores the
    // result of fclose.
    return written == record.size() && std::fflush(file) == 0 ? 1 : 0;
}
