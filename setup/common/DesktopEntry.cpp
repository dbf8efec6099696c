/*
 * Builds the text of a desktop entry and reads such text back. Writing goes from QuoteArgument for
 * each argument through ExecValue, which adds the string escaping last, to ToText and WriteTo.
 * Reading undoes the layers in the opposite order: Parse picks the keys, and ExecArguments removes
 * the string escaping first, then the quotes and doubled percent signs. A change to one direction
 * needs the matching change in the other, or arguments no longer survive the round trip.
 */
#include "setup/common/DesktopEntry.h"

#include "platform/win/AtomicFile.h"

#include <sstream>

namespace {

constexpr std::string_view kGroup = "[Desktop Entry]";

// Matches exactly two characters, so "%%" and longer tokens such as "%fx" are kept as ordinary
// arguments.
bool IsFieldCode(std::string_view token)
{
    return token.size() == 2 && token[0] == '%' && std::string_view("fFuUick").find(token[1]) != std::string_view::npos;
}

// Turns each pair "%%" into one "%", so "50%%" becomes "50%". The second sign is skipped, which
// makes "%%%%" give "%%" and not a single sign; a lone "%" stays.
std::string UndoublePercent(std::string_view token)
{
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        out += token[i];
        if (token[i] == '%' && i + 1 < token.size() && token[i + 1] == '%')
            ++i;
    }
    return out;
}

}

std::string DesktopEntry::QuoteArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        // These four keep a special meaning inside double quotes, so a backslash goes before them:
        // a$b becomes "a\$b" with its quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        // A single percent sign would start a field code when the entry is launched.
        if (c == '%')
            out += '%';
    }
    return out + '"';
}

// Keeps a value on one line, since Parse and other readers take a line break as the end of the
// key. Backslashes are doubled, so those added by QuoteArgument become two in the file.
std::string DesktopEntry::EscapeString(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        switch (const char c = text[i]) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ':
            // Leading spaces would be taken as part of the "=" separator.
            out += i == 0 ? "\\s" : " ";
            break;
        default: out += c;
        }
    }
    return out;
}

std::string DesktopEntry::UnescapeString(std::string_view value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (const char c = value[i + 1]) {
        case '\\': out += '\\'; break;
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default:
            // Not a string escape: leave it for the quoting rules.
            out += '\\';
            // Keeps both characters, so an escaped dollar sign written with only one backslash is
            // still resolved by ExecArguments.
            out += c;
        }
        // Skips the character after the backslash, which was consumed above.
        ++i;
    }
    return out;
}

std::vector<std::string> DesktopEntry::ExecArguments(std::string_view value)
{
    // String escapes go first because they were applied last; only then are the backslashes the
    // ones that belong to the quoting.
    const std::string text = UnescapeString(value);
    std::vector<std::string> args;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string token;
        bool quoted = false;
        if (text[i] == '"') {
            quoted = true;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Takes the character behind a backslash literally, so an escaped quote does not
                // end the argument.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                token += text[i];
            }
            // Steps over the closing quote. When it is missing, i ends one past the size and the
            // outer loop stops.
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' ' && text[i] != '\t'; ++i)
                token += text[i];
        }
        // Only an unquoted code stands for a document supplied at launch; a quoted token is always
        // a real argument, even when empty.
        if (!quoted && IsFieldCode(token))
            continue;
        args.push_back(UndoublePercent(token));
    }
    return args;
}

std::string DesktopEntry::ExecValue() const
{
    std::string exec;
    for (const std::string& arg : arguments) {
        // A quoted argument has at least its two quotes, so exec is empty only before the first
        // one, even if that argument is empty.
        if (!exec.empty())
            exec += ' ';
        exec += QuoteArgument(arg);
    }
    // Added without quotes, because a field code inside quotes would not be expanded at launch.
    if (!fieldCode.empty())
        exec += ' ' + fieldCode;
    return EscapeString(exec);
}

std::string DesktopEntry::ToText() const
{
    std::string text = std::string(kGroup) + "\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeString(name) + "\n";
    text += "Exec=" + ExecValue() + "\n";
    if (!mimeType.empty())
        text += "MimeType=" + mimeType + "\n";
    text += "Categories=AudioVideo;Audio;\n";
    text += "Terminal=false\n";
    return text;
}

bool DesktopEntry::WriteTo(const std::filesystem::path& file, std::filesystem::perms mode) const
{
    if (!AtomicFile::Replace(file, ToText(), mode))
        return false;
    // An existing file keeps its old mode through the replacement: set it.
    std::error_code ec;
    std::filesystem::permissions(file, mode, ec);
    // On false the new content may already be in place with only its mode unchanged.
    return !ec;
}

// Reads line by line, and a repeated key overwrites the earlier value. Keys must match exactly, so
// a translated "Name[fr]" does not replace "Name". The field code is not recovered: fieldCode
// stays empty.
std::optional<DesktopEntry> DesktopEntry::Parse(std::string_view text)
{
    DesktopEntry entry;
    bool inGroup = false;
    bool sawExec = false;
    std::istringstream lines{std::string(text)};
    for (std::string read; std::getline(lines, read);) {
        std::string_view line = read;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with('[')) {
            // Any other group header ends the reading of keys, so the Exec of an additional action
            // is not mistaken for the main one.
            inGroup = line == kGroup;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inGroup || eq == std::string_view::npos || line.starts_with('#'))
            continue;
        std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ')
            key.remove_suffix(1);
        // Spaces after the "=" are not part of the value; a real leading space was written as "\s"
        // and returns in UnescapeString.
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (key == "Name")
            entry.name = UnescapeString(value);
        else if (key == "Exec") {
            entry.arguments = ExecArguments(value);
            sawExec = true;
        } else if (key == "MimeType")
            entry.mimeType = std::string(value);
    }
    // Without an Exec line there is nothing to start. An empty Exec still counts as seen and gives
    // an entry without arguments.
    if (!sawExec)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::Read(const std::filesystem::path& file)
{
    const auto text = AtomicFile::ReadAll(file);
    if (!text)
        return std::nullopt;
    return Parse(*text);
}
