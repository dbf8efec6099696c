#pragma once
// UI thread only.
#include <string>

class CDeckoraView;
class CMedia;
struct CMediaFindState;

// The media list's search: a match of the find state's text in a media's
// fields, and the walk to the next matching row after the current one, round
// the list back to the row the search started from.
class CMediaFind {
public:
    // The value holds the pattern (or equals it, with whole text); both
    // compared in capitals unless the case must match.
    static bool MatchText(const std::string& pattern, const std::string& value, int matchCase, int wholeText);
    // Field 0 tests title, author, genre, album and comment; 1..5 one of them;
    // any other field matches nothing.
    static bool MatchesFind(const CMediaFindState& state, const CMedia& media);
    // Selects the next matching row, or tells in the status bar that there is none.
    static void FindNext(CDeckoraView& view);
    // After the find dialog's OK: the search starts after the first selected row.
    static void StartSearch(CDeckoraView& view);
};
