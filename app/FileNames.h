#pragma once
#include <string>
#include <string_view>

// Taking paths apart and putting them together. Both "/" and the backslash
// count as separators, because media bases and lists written on Windows carry
// backslash paths; nothing here touches the file system.

// The name after the last separator, cut before its last dot unless that dot starts the name.
std::string GetFileTitleNoExt(std::string_view path);
// Up to and including the last separator; the whole path when it has none.
std::string GetDirectoryPart(std::string_view path);
// After the last separator; the whole path when it has none.
std::string GetFileNamePart(std::string_view path);
// Adds no separator when the directory's first separator is its last character
// (a root such as "C:\" or "/"); otherwise adds one, even after a final separator
// further in. The added separator is the backslash for backslash-only directories, else "/".
std::string JoinPath(std::string_view directory, std::string_view name);

// 1 when the text holds "http://", "https://" or "ftp://" (case matters), else 0.
int IsUrl(std::string_view text);

// Dots counted from the front; a dot at the start of what is left ends the count.
int CountDots(std::string_view text);
