/*
 * Converts text between Windows-1252 and UTF-8 and decides which of the two a text of unknown
 * origin is. One table serves both directions: it is indexed by byte on the way to UTF-8 and
 * searched by code point on the way back. The strict decoder DecodeUtf8 is shared by the
 * conversion back and by the validity test on which LegacyTextToUtf8 bases its choice.
 */
#include "app/Windows1252.h"

#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of 1252 equals Latin-1.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes at most three bytes, enough for code points up to 0xFFFF; the largest one passed here is
// 0x2122. For instance 0xE9 becomes C3 A9 and 0x2019 becomes E2 80 99.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at pos; returns its length, or 0 when it is malformed.
std::size_t DecodeUtf8(std::string_view s, std::size_t pos, char32_t& cp)
{
    // The position must lie inside the text. The code point may be partly written when the result
    // is 0, so callers check the length first.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    std::size_t len;
    char32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The minimum is the smallest code point that needs this length; it exposes overlong forms
        // such as C0 80, which would decode to 0.
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte cannot start a sequence, nor can F8 and above.
        return 0;
    }
    if (pos + len > s.size())
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // For C3 A9 this joins 3 and 0x29 into 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogates and values past the end of Unicode are malformed even when their bytes are well
    // formed.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Two bytes are enough outside 0x80..0x9F; some characters of that range take three, and the
    // string then grows.
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        // A plain char may be signed, and high bytes would then compare as negative.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(text, pos, cp);
        if (len == 0) {
            out += '?';
            ++pos;
            continue;
        }
        pos += len;
        // Code points 0x80..0x9F are left to the table, where the bytes without a meaning stand
        // for themselves and so survive a round trip.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kHighControls[i] == cp) {
                mapped = static_cast<char>(0x80 + i);
                break;
            }
        }
        out += mapped;
    }
    return out;
}

// An empty text is valid, and so is plain ASCII.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp = 0;
        const std::size_t len = DecodeUtf8(bytes, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

std::string LegacyTextToUtf8(std::string_view bytes)
{
    // UTF-8 is tested first because the other reading accepts any bytes. An E9 followed by a space
    // fails the test and is read as 1252, while the pair C3 A9 passes and stays one character.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Windows1252ToUtf8(bytes);
}
