/*
 * Reads the entries of a text playlist, turns an entry into a path that can be opened, and appends
 * paths to a playlist. ReadEntries returns the entries as UTF-8 but otherwise as written;
 * ResolveEntry is the separate step that needs the playlist's folder.
 */
#include "app/PlaylistFile.h"

#include "app/ConsoleNote.h"
#include "app/FileNames.h"
#include "platform/afx/TextCodec.h"
#include "platform/win/RegularFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

bool IsBlank(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c); });
}

bool IsDrivePath(const std::string& path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
        && (path[2] == '/' || path[2] == '\\');
}

} // namespace

bool CPlaylistFile::ReadEntries(const std::string& path, std::vector<std::string>& entries)
{
    // A playlist is text of paths: bounded as a whole and per line, and only a regular file.
    constexpr std::size_t kMaxBytes = 16u << 20, kMaxLine = 65536;
    std::vector<char> bytes;
    std::string why;
    if (!RegularFile::Read(path, kMaxBytes, bytes, &why)) {
        WriteConsoleNote(why + "; the playlist is not read");
        return false;
    }
    std::istringstream in(std::string(bytes.data(), bytes.size()));
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.size() > kMaxLine) {
            WriteConsoleNote("a line of " + std::to_string(line.size()) + " bytes in the playlist " + path
                             + " is passed over");
            // A line passed over still counts as the first, so a byte-order mark is not looked for
            // further down.
            first = false;
            continue;
        }
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3); // the byte-order mark some players write
        first = false;
        // getline removes only the line feed, so the carriage return of a Windows line end would
        // stay in the path.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The blank test comes first because front() needs a line that is not empty.
        if (IsBlank(line) || line.front() == '#')
            continue;
        entries.push_back(TextCodec::StoredBytesToUtf8(line));
    }
    return true;
}

std::string CPlaylistFile::ResolveEntry(const std::string& entry, const std::string& playlistFolder)
{
    if (IsUrl(entry))
        return entry;
    namespace fs = std::filesystem;
    std::string path = entry;
    std::replace(path.begin(), path.end(), '\\', '/');
    // The folders of a drive path are dropped and the file is expected beside the playlist:
    // "C:\Music\a.mp3" with the folder "/lists" gives "/lists/a.mp3".
    if (IsDrivePath(path))
        return (fs::path(playlistFolder) / GetFileNamePart(path)).lexically_normal().string();
    if (path.front() == '/')
        return fs::path(path).lexically_normal().string();
    return (fs::path(playlistFolder) / path).lexically_normal().string();
}

bool CPlaylistFile::AppendPaths(const std::string& path, const std::vector<std::string>& paths)
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "ab"), &std::fclose);
    if (!file)
        return false;
    for (const std::string& p : paths) {
        // A failure part way leaves the paths already written in the file.
        if (std::fwrite(p.data(), 1, p.size(), file.get()) != p.size() || std::fputc('\n', file.get()) == EOF)
            return false;
    }
    // Flushed here because a full disk may show only now, and the result of the closing fclose is
    // not seen.
    return std::fflush(file.get()) == 0;
}
