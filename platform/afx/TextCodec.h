#pragma once
// Byte text conversions for texts that come from files written on Windows.
// Contract: pure functions, any thread, never block.
#include <string>
#include <string_view>

namespace TextCodec {

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// Windows-1252 bytes as UTF-8. The five unassigned bytes map to the C1 controls
// of the same value, as Windows itself does.
std::string Windows1252ToUtf8(std::string_view bytes);

// UTF-8 as Windows-1252 bytes; characters without a Windows-1252 byte become
// the replacement byte. Malformed input bytes are taken as Windows-1252 already.
std::string Utf8ToWindows1252(std::string_view utf8, char replacement = '?');

// Stored text as UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
std::string StoredBytesToUtf8(std::string_view bytes);

// UTF-16 little-endian code units (count units, 2 bytes each) as UTF-8;
// unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(const unsigned char* data, size_t units);

}
