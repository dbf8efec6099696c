// Fuzz target for ID3v1 tags: any bytes read as an MP3 file's tag; a tag that reads
// is written back into the file and must read back the same, but where the tag's
// own rules lose something: a genre number without a name (255 is "none") comes
// back as "Other", and a tempo whose text is not "ddd.d" (below 10, negative, or
// not a number) is not written, so its comment comes back at full length.
#include "FuzzSupport.h"

#include "app/Id3Tag.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Whether a tempo read from a tag is written back in the form a read takes back.
bool TempoSurvives(float tempo)
{
    if (!std::isfinite(tempo) || tempo <= 0.0f)
        return false;
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(tempo));
    return length == 4 || length == 5;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("input.mp3", data, size);
    std::string title, artist, album, year, comment, genre;
    float tempo = 0;
    if (!ReadId3Tag(path, title, artist, album, year, comment, genre, tempo))
        return 0;
    const bool hadTempo = data[size - 128 + 125] == '.';
    if (!WriteId3Tag(path, title, artist, album, year, comment, genre, tempo))
        fuzz::Fail("a tag that reads could not be written back");
    std::string t2, a2, al2, y2, c2, g2;
    float tempo2 = 0;
    if (!ReadId3Tag(path, t2, a2, al2, y2, c2, g2, tempo2))
        fuzz::Fail("a written tag does not read");
    if (t2 != title || a2 != artist || al2 != album || y2 != year)
        fuzz::Fail("a tag's texts written back read differently");
    if ((!hadTempo || TempoSurvives(tempo)) && (c2 != comment || std::memcmp(&tempo, &tempo2, sizeof tempo) != 0))
        fuzz::Fail("a tag's comment or tempo written back reads differently");
    if (!genre.empty() && g2 != genre)
        fuzz::Fail("a tag's genre written back reads differently");
    return 0;
}
