#pragma once
#include <string>
#include <vector>

// The ".m3u" playlist as files on disk: a text file with one file path or URL
// per line. Reading takes lines of any length, with or without a carriage
// return, in UTF-8 or else Windows-1252; writing appends one path and a line
// feed per media. Blocking file I/O; user-interface thread.
class CPlaylistFile {
public:
    // The entries in order: comment lines ("#EXTM3U", "#EXTINF:...") and blank
    // lines left out. False when the file cannot be read.
    static bool ReadEntries(const std::string& path, std::vector<std::string>& entries);

    // The file an entry names. URLs stay as they are; backslashes separate
    // folders; a relative entry is taken from the playlist's folder (where a
    // player that wrote it looked); a Windows drive path ("C:\Music\a.mp3"),
    // which names nothing here, becomes its file name beside the playlist.
    static std::string ResolveEntry(const std::string& entry, const std::string& playlistFolder);

    // Adds the paths at the end of the file (made when missing), each followed
    // by a line feed. False when it cannot be opened or a write fails.
    static bool AppendPaths(const std::string& path, const std::vector<std::string>& paths);
};
