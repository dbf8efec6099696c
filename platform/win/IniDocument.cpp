/*
 * Parse splits text into sections and entries held in vectors, and ToText writes them back in the
 * same order. Escape and Unescape are each other's counterpart, and FindUnescaped lets Parse find
 * the real delimiters between escaped ones. Lookups go through SameName in a linear search, and
 * Parse and Set both update an existing entry instead of adding a second, so a name occurs once
 * per section. Comment lines and blank lines are not stored, so they do not come back in ToText.
 */
#include "platform/win/IniDocument.h"

#include <algorithm>

namespace {

// Folds only A to Z, independent of the locale; bytes of non-ASCII letters must match exactly.
bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The backslash itself must be doubled: C:\new is written as C:\\new, or else its \n would be read
// back as a line break. Characters in special get a backslash in front, which Unescape drops
// again.
std::string Escape(std::string_view s, std::string_view special)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\\0"; break;
        default:
            if (special.find(c) != std::string_view::npos)
                out += '\\';
            out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // Any character other than n, r and 0 stands for itself, which covers the doubled
        // backslash and the escaped delimiters.
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
    }
    return out;
}

// Position of the first character not preceded by an escaping backslash, or npos.
size_t FindUnescaped(std::string_view s, char wanted)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == wanted)
            return i;
    }
    return std::string_view::npos;
}

}

IniDocument IniDocument::Parse(std::string_view text)
{
    IniDocument doc;
    // Points into m_sections, whose push_back may move the elements, so it is set anew after each
    // push.
    Section* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Takes off the carriage return of a CRLF line end; one that belongs to a value is written
        // by Escape as \r and so survives.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // In [a\]b] the bracket at index 3 is escaped, so close is 5 and the four characters
            // between become the name a]b.
            const size_t close = FindUnescaped(line, ']');
            if (close == std::string_view::npos)
                continue;
            const std::string name = Unescape(line.substr(1, close - 1));
            // A section that appears twice in the text is merged into its first occurrence.
            current = doc.FindSection(name);
            if (!current) {
                doc.m_sections.push_back({name, {}});
                current = &doc.m_sections.back();
            }
            continue;
        }
        // Nothing is trimmed around the equals sign: "a = 1" gives the key "a " and the value "
        // 1".
        const size_t eq = FindUnescaped(line, '=');
        if (eq == std::string_view::npos)
            continue;
        // Entries ahead of the first header go into a section with an empty name, which ToText
        // writes as [].
        if (!current) {
            doc.m_sections.push_back({std::string(), {}});
            current = &doc.m_sections.back();
        }
        const std::string key = Unescape(line.substr(0, eq));
        const std::string value = Unescape(line.substr(eq + 1));
        bool replaced = false;
        for (Entry& e : current->entries) {
            // For a repeated key the last value wins, while the first one's place and spelling
            // stay.
            if (SameName(e.key, key)) {
                e.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            current->entries.push_back({key, value});
    }
    return doc;
}

std::string IniDocument::ToText() const
{
    std::string out;
    for (const Section& s : m_sections) {
        if (!out.empty())
            out += '\n';
        out += '[' + Escape(s.name, "[]") + "]\n";
        for (const Entry& e : s.entries) {
            // The key a=b with the value c=d becomes a\=b=c=d. Parse splits at the first unescaped
            // equals sign, so the value needs no escape for its own. Escaping [ ; and # keeps a
            // key from being taken for a header or a comment.
            std::string key = Escape(e.key, "=[];#");
            out += key + '=' + Escape(e.value, "") + '\n';
        }
    }
    return out;
}

IniDocument::Section* IniDocument::FindSection(std::string_view name)
{
    for (Section& s : m_sections)
        if (SameName(s.name, name))
            return &s;
    return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const
{
    // The cast is sound because the other overload changes nothing, and the result is const again
    // here.
    return const_cast<IniDocument*>(this)->FindSection(name);
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const
{
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            if (SameName(e.key, key))
                return e.value;
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value)
{
    Section* s = FindSection(section);
    if (!s) {
        m_sections.push_back({std::string(section), {}});
        s = &m_sections.back();
    }
    for (Entry& e : s->entries) {
        if (SameName(e.key, key)) {
            // Only the value changes; the key keeps the spelling and position it was first stored
            // with.
            e.value = value;
            return;
        }
    }
    s->entries.push_back({std::string(key), std::string(value)});
}

bool IniDocument::Remove(std::string_view section, std::string_view key)
{
    Section* s = FindSection(section);
    if (!s)
        return false;
    const auto it = std::find_if(s->entries.begin(), s->entries.end(),
                                 [&](const Entry& e) { return SameName(e.key, key); });
    if (it == s->entries.end())
        return false;
    // A section left without entries stays, and ToText still writes its header; RemoveSection
    // takes it out.
    s->entries.erase(it);
    return true;
}

bool IniDocument::RemoveSection(std::string_view section)
{
    const auto it = std::find_if(m_sections.begin(), m_sections.end(),
                                 [&](const Section& s) { return SameName(s.name, section); });
    if (it == m_sections.end())
        return false;
    m_sections.erase(it);
    return true;
}
