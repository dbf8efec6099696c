#pragma once
#include <string>
#include <string_view>

// The program-wide table of 256 genre names indexed by the ID3v1 genre number.
// It starts with the 148 standard names, may be extended from "genre.txt" once
// at start-up and is released at exit; in between it is only read, on the
// user-interface thread.

constexpr int kGenreTableSize = 256;
constexpr int kBuiltInGenreCount = 148;
constexpr int kDefaultGenre = 12; // "Other"

// Reads "number name" lines; 1 when the file could be opened, else 0 (table unchanged).
int LoadGenreFile(const std::string& path);
// Drops every name the genre file gave and sets the count back to the built-in one.
void FreeGenreNames();

// Entries 0 .. count - 1 are in use.
int GetGenreCount();
// The entry's name; empty when the number is outside the used entries or has no name.
std::string GetGenreName(int number);
// The number to store for a genre text: the first name equal to it ignoring case,
// else the first name that occurs within it, else kDefaultGenre (also for an empty text).
int FindGenreNumber(std::string_view text);
