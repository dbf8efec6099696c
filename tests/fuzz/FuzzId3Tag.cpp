// Fuzz target for ID3v1 tags: any bytes read as an MP3 file's tag; a tag that reads
// is written back into the file and must read back the same.
#include "FuzzSupport.h"

#include "app/Id3Tag.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteInput("input.mp3", data, size);
    std::string title, artist, album, year, comment, genre;
    float tempo = 0;
    if (!ReadId3Tag(path, title, artist, album, year, comment, genre, tempo))
        return 0;
    if (!WriteId3Tag(path, title, artist, album, year, comment, genre, tempo))
        fuzz::Fail("a tag that reads could not be written back");
    std::string t2, a2, al2, y2, c2, g2;
    float tempo2 = 0;
    if (!ReadId3Tag(path, t2, a2, al2, y2, c2, g2, tempo2))
        fuzz::Fail("a written tag does not read");
    if (t2 != title || a2 != artist || al2 != album || y2 != year || c2 != comment || g2 != genre ||
        std::memcmp(&tempo, &tempo2, sizeof tempo) != 0)
        fuzz::Fail("a tag written back reads differently");
    return 0;
}
