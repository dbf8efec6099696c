// Fuzz target for the genre list ("genre.txt"): any bytes read as the list, then
// every number looked up and every name found again.
#include "FuzzSupport.h"

#include "app/GenreList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!LoadGenreFile(fuzz::WriteInput("genre.txt", data, size)))
        fuzz::Fail("the written genre list could not be read");
    const int count = GetGenreCount();
    if (count < kBuiltInGenreCount || count > kGenreTableSize)
        fuzz::Fail("genre count outside the table");
    for (int n = -1; n <= kGenreTableSize; ++n) {
        const std::string name = GetGenreName(n);
        const int found = FindGenreNumber(name);
        if (found < 0 || found >= count)
            fuzz::Fail("a genre name found outside the table");
    }
    FreeGenreNames();
    return 0;
}
