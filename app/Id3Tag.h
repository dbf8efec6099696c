#pragma once
#include <string>

// The 128-byte ID3v1 tag at the end of a sound file, with this program's tempo
// in the tail of the comment ("%3.1f" text at bytes 122..126, known by the dot
// at 125). Texts are UTF-8 here and Windows-1252 in the file.

// 1 when a tag was read. Outputs change only then; tempo only when the tag holds one.
int ReadId3Tag(const std::string& path, std::string& title, std::string& artist, std::string& album,
               std::string& year, std::string& comment, std::string& genre, float& tempo);

// Overwrites the file's tag or appends one; 1 when all 128 bytes were written.
// The file must exist and hold at least 128 bytes. A tempo of 0 (or not a
// positive number), or one whose text needs more than five characters (1000 and
// up), stores no tempo and keeps the whole 30-byte comment.
int WriteId3Tag(const std::string& path, const std::string& title, const std::string& artist,
                const std::string& album, const std::string& year, const std::string& comment,
                const std::string& genre, float tempo);
