#pragma once
// What the plug-in scan decided, kept per library with the library's size and
// modification time: a library unchanged since needs no new trial, and a deck
// may host a plug-in a past scan passed without waiting for a new one. A
// library that changed (or is not in the file) counts as untried. Stored as a
// small text file beside the user's settings.
// Contract: plain data; the background scan fills a copy, the UI thread owns
// the list's one.
#include "platform/media/LadspaScanner.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct LadspaLibraryStamp {
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const LadspaLibraryStamp&) const = default;
};

class CDxPluginVerdicts {
public:
    struct Library {
        LadspaLibraryStamp stamp;
        std::vector<LadspaScanEntry> listed;
        std::vector<LadspaRefusal> refused;
    };

    // The library's size and time now; nothing when it cannot be read.
    static std::optional<LadspaLibraryStamp> StampOf(const std::string& library);

    // The verdicts of a library that has not changed since they were made, or null.
    const Library* Find(const std::string& library, const LadspaLibraryStamp& stamp) const;
    void Put(const std::string& library, Library verdict);
    bool Empty() const { return m_libraries.empty(); }

    // A missing or unreadable file gives no verdicts; a damaged line is passed over.
    void Load(const std::string& path);
    bool Save(const std::string& path) const;

private:
    std::map<std::string, Library> m_libraries;
};
