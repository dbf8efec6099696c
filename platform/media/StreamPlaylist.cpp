/*
 * Picks the first usable web address out of a playlist's text. firstHttpEntry skips a byte-order
 * mark and white space, tells the two formats apart by their opening word and hands the text to
 * firstPlsEntry or firstAsxEntry. Both scan in file order and pass each candidate through accept,
 * going on to the next when it returns an empty string. The views point into the caller's text;
 * only the results are copies.
 */
#include "platform/media/StreamPlaylist.h"

#include <cctype>

namespace {

constexpr size_t kMaxAddress = 2048;

char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Only the text is lowered, so the prefix must be given in lower case. The same holds for the
// needle of findNoCase.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != prefix[i])
            return false;
    return true;
}

size_t findNoCase(std::string_view text, std::string_view needle, size_t from)
{
    // Adding the needle's size on the left avoids a subtraction that would wrap around when the
    // text is shorter than the needle.
    for (size_t i = from; i + needle.size() <= text.size(); ++i)
        if (startsWithNoCase(text.substr(i), needle))
            return i;
    return std::string_view::npos;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string_view skipBomAndSpace(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    return text;
}

// A usable address: http(s), not too long, no blanks or control characters in it.
std::string accept(std::string_view value)
{
    value = trim(value);
    if (!isHttpAddress(value) || value.size() > kMaxAddress)
        return {};
    // The cast keeps bytes of 0x80 and above from being negative where char is signed, which would
    // reject them as control characters.
    for (char c : value)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return {};
    return std::string(value);
}

std::string firstPlsEntry(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack a newline. A carriage return before the newline is removed by
        // trim.
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (!startsWithNoCase(line, "file"))
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string address = accept(line.substr(eq + 1));
        if (!address.empty())
            return address;
    }
    return {};
}

// "&amp;" is the one entity station playlists put into their addresses.
std::string decodeAmpersands(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        out.push_back(s[i]);
        // The '&' is already copied, so only "amp;" is left to skip. In "a=1&amp;b=2" the match is
        // at 3, i becomes 7, and the loop's step lands on the 'b' at 8. The result is not scanned
        // again, so "&amp;amp;" becomes "&amp;".
        if (s.substr(i, 5) == "&amp;")
            i += 4;
    }
    return out;
}

// Looks for ref elements with a quoted href. An element that lacks the attribute, the equals sign
// or either quote is passed over, and the search goes on just behind its "<ref".
std::string firstAsxEntry(std::string_view text)
{
    for (size_t at = findNoCase(text, "<ref", 0); at != std::string_view::npos;
         at = findNoCase(text, "<ref", at + 4)) {
        // "<ref" must be the whole element name ("<reference" is something else).
        const size_t after = at + 4;
        if (after >= text.size() || !std::isspace(static_cast<unsigned char>(text[after])))
            continue;
        const size_t close = text.find('>', after);
        // Limits the search to this element, so an href of a later one is not taken for its own.
        // If no '>' follows, the rest of the text is used.
        const std::string_view element = text.substr(after, close == std::string_view::npos ? text.npos : close - after);
        const size_t href = findNoCase(element, "href", 0);
        if (href == std::string_view::npos)
            continue;
        size_t p = href + 4;
        while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p])))
            ++p;
        if (p >= element.size() || element[p] != '=')
            continue;
        ++p;
        while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p])))
            ++p;
        if (p >= element.size() || (element[p] != '"' && element[p] != '\''))
            continue;
        // The value ends at the same kind of quote that opened it, so the other kind may stand
        // inside.
        const char quote = element[p++];
        const size_t end = element.find(quote, p);
        if (end == std::string_view::npos)
            continue;
        std::string address = accept(decodeAmpersands(element.substr(p, end - p)));
        if (!address.empty())
            return address;
    }
    return {};
}

} // namespace

bool isHttpAddress(std::string_view text)
{
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

bool looksLikeStreamPlaylist(std::string_view text)
{
    text = skipBomAndSpace(text);
    return startsWithNoCase(text, "[playlist]") || startsWithNoCase(text, "<asx");
}

std::string firstHttpEntry(std::string_view text)
{
    // The same skipping as in looksLikeStreamPlaylist, so a text recognised there is dispatched
    // here.
    text = skipBomAndSpace(text);
    if (startsWithNoCase(text, "[playlist]"))
        return firstPlsEntry(text);
    if (startsWithNoCase(text, "<asx"))
        return firstAsxEntry(text);
    return {};
}
