#pragma once
// The text form of a profile: "[section]" lines followed by "key=value"
// lines. Backslash escapes keep any byte of a name or value intact
// ("\\", "\n", "\r", "\0", and a backslash before "=", "[", "]", ";", "#").
// Contract: plain value type, no I/O, any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string ToText() const;

    // Sections and keys match without regard to ASCII case.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool Remove(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };

    Section* FindSection(std::string_view name);
    const Section* FindSection(std::string_view name) const;

    std::vector<Section> m_sections;
};
