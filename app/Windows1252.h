#pragma once
#include <string>
#include <string_view>

// Conversions between the single-byte Windows-1252 texts that files written on
// Windows carry (tags, legacy lists) and the UTF-8 texts used everywhere else.

// Every byte becomes one character; bytes with no 1252 meaning map to the C1 control of the same value.
std::string Windows1252ToUtf8(std::string_view bytes);

// Characters that 1252 cannot hold become '?'; broken UTF-8 sequences too.
std::string Utf8ToWindows1252(std::string_view text);

bool IsValidUtf8(std::string_view bytes);

// Text that is valid UTF-8 stays as it is; anything else is read as Windows-1252.
std::string LegacyTextToUtf8(std::string_view bytes);
