#pragma once
#include <string>

// Search criteria of a drive scan: media are kept only when they match. The
// texts are upper-cased by whoever fills the filter.
struct CMediaFilter {
    static constexpr int kMaxCriteria = 8;

    // Field codes.
    enum Field { kAnyField = 0, kTitle = 1, kAuthor = 2, kAlbum = 3, kGenre = 4, kComment = 5, kYear = 6 };

    struct Criterion {
        int field = kAnyField;
        std::string text;
    };

    int exact = 0; // the whole field must equal the text
    int mode = 0;  // always 0: every criterion must match
    int count = 0;
    Criterion criteria[kMaxCriteria];
};
