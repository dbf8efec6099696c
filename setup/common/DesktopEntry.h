#pragma once
// A freedesktop desktop entry, the Linux form of a shortcut: written for the
// menu and the desktop, and read back by the uninstaller to check that an
// entry starts something inside the installation folder before removing it.
// Exec quoting follows the Desktop Entry Specification: every argument in
// double quotes with \ " ` $ escaped, % doubled, then the value's string
// escaping. Contract: plain value type, any thread; WriteTo blocks on disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DesktopEntry {
public:
    std::string name;
    std::vector<std::string> arguments;  // program first
    std::string fieldCode;               // "%f" for a program that opens a document, else empty
    std::string mimeType;                // "type;" list, empty for none

    std::string ExecValue() const;
    std::string ToText() const;
    // Replaces the file; the mode decides whether a desktop may start it.
    bool WriteTo(const std::filesystem::path& file, std::filesystem::perms mode) const;

    // The "[Desktop Entry]" group's Name and Exec (arguments without field codes).
    static std::optional<DesktopEntry> Parse(std::string_view text);
    static std::optional<DesktopEntry> Read(const std::filesystem::path& file);
    static std::vector<std::string> ExecArguments(std::string_view value);

    static std::string QuoteArgument(std::string_view argument);
    static std::string EscapeString(std::string_view text);
    static std::string UnescapeString(std::string_view value);
};
