/*
 * Remembers for each library what a scan found, together with the file's size and time, so that an
 * unchanged library need not be tried again. StampOf reads the present stamp and Find gives a
 * verdict only when it matches the stored one. Save writes an L line per library followed by its P
 * and R lines, and Load rebuilds the map by attaching those lines to the last L line read.
 */
#include "audio/DxPluginVerdicts.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/RegularFile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// The first line must equal this exactly. Any other file loads as no verdicts, and the libraries
// are then tried afresh.
constexpr const char* kHeader = "TVLSCAN 1";
constexpr std::size_t kMaxFileBytes = 4u << 20;

// Empty text is refused first, as strtoull would give 0 with end at the closing zero. "12x" fails
// because end stops at the x. "-5" passes wrapped around, and Load's cast to a signed time turns
// it back into -5.
bool Number(const std::string& text, unsigned long long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    *out = std::strtoull(text.c_str(), &end, 10);
    return !*end;
}

// For "120\t77\t/a\tb" and a count of 3 the result is "120", "77" and "/a\tb". Too few tabs give
// an empty vector, which callers detect by its size.
std::vector<std::string> Fields(const std::string& line, size_t count) {
    // The last field takes the rest of the line (it may hold tabs).
    std::vector<std::string> out;
    size_t at = 0;
    while (out.size() + 1 < count) {
        const size_t tab = line.find('\t', at);
        if (tab == std::string::npos) return {};
        out.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    out.push_back(line.substr(at));
    return out;
}

}  // namespace

std::optional<LadspaLibraryStamp> CDxPluginVerdicts::StampOf(const std::string& library) {
    struct stat st {};
    if (stat(library.c_str(), &st) != 0) return std::nullopt;
    // Seconds and nanoseconds are joined in one number: 2 s and 5 ns give 2000000005. Two writes
    // within one second can thus still differ.
    return LadspaLibraryStamp{static_cast<std::uintmax_t>(st.st_size),
                              static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// A stale verdict is treated like a missing one. The result points into the map, so it must not be
// kept across a Put for that library or a Load.
const CDxPluginVerdicts::Library* CDxPluginVerdicts::Find(const std::string& library,
                                                          const LadspaLibraryStamp& stamp) const {
    auto it = m_libraries.find(library);
    return it != m_libraries.end() && it->second.stamp == stamp ? &it->second : nullptr;
}

void CDxPluginVerdicts::Put(const std::string& library, Library verdict) { m_libraries[library] = std::move(verdict); }

void CDxPluginVerdicts::Load(const std::string& path) {
    // Cleared before reading, so a missing or unreadable file leaves no verdicts from an earlier
    // path.
    m_libraries.clear();
    std::vector<char> bytes;
    if (path.empty() || !RegularFile::Read(path, kMaxFileBytes, bytes, nullptr)) return;
    std::stringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    if (!std::getline(in, line) || line != kHeader) return;
    Library* current = nullptr;
    std::string library;
    while (std::getline(in, line)) {
        if (line.size() < 2 || line[1] != '\t') continue;
        unsigned long long a = 0, b = 0;
        if (line[0] == 'L') {
            const auto f = Fields(line.substr(2), 3);
            // Reset before the checks: when an L line is malformed, the P and R lines after it are
            // skipped instead of joining the library before.
            current = nullptr;
            if (f.size() != 3 || !Number(f[0], &a) || !Number(f[1], &b) || f[2].empty()) continue;
            library = f[2];
            // A path met a second time starts over with empty lists, so the last block for a
            // library counts.
            current = &m_libraries[library];
            *current = Library{{a, static_cast<std::int64_t>(b)}, {}, {}};
        } else if (line[0] == 'P' && current) {
            const auto f = Fields(line.substr(2), 2);
            if (f.size() == 2 && Number(f[0], &a) && !f[1].empty())
                current->listed.push_back({library, static_cast<unsigned long>(a), f[1].substr(0, 255)});
        } else if (line[0] == 'R' && current) {
            const auto f = Fields(line.substr(2), 3);
            // The name may be empty here, unlike in a P line; the id and the number of fields are
            // still checked.
            if (f.size() == 3 && Number(f[0], &a)) current->refused.push_back({library, static_cast<unsigned long>(a), f[1], f[2]});
        }
    }
}

bool CDxPluginVerdicts::Save(const std::string& path) const {
    if (path.empty()) return false;
    std::string text = std::string(kHeader) + "\n";
    for (const auto& [library, v] : m_libraries) {
        // A line break in the path would split its L line. Such a library is not saved and is
        // tried again in a later run.
        if (library.find('\n') != std::string::npos) continue;
        // The path comes last because Fields lets the last field hold tabs. The line must precede
        // its P and R lines, which do not name the library.
        text += "L\t" + std::to_string(v.stamp.size) + "\t" + std::to_string(v.stamp.modifiedNs) + "\t" + library + "\n";
        for (const LadspaScanEntry& e : v.listed) text += "P\t" + std::to_string(e.uniqueId) + "\t" + e.name + "\n";
        for (const LadspaRefusal& r : v.refused)
            text += "R\t" + std::to_string(r.uniqueId) + "\t" + r.name + "\t" + r.reason + "\n";
    }
    return AtomicFile::Replace(path, text, std::filesystem::perms(0600));
}
