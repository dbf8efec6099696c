#pragma once
#include <string>

// Where a media's file is found when it is opened. Media bases keep their
// paths as written, Windows paths included ("C:\Music\a.mp3"); only opening
// maps them, and only when the stored path does not exist:
//   1. the stored path, when it exists (or is a URL);
//   2. the path with backslashes as "/";
//   3. the file name alone, next to the media base (a base copied with its
//      media, or an auto-starting CD whose base names its files by name).
// When nothing exists the stored path comes back, so the open fails as usual.
// The folder of the open media base is set by the document; any thread may
// resolve (the folder is guarded), but it checks the disk, so not the audio path.
class MediaPathResolver {
public:
    // The folder of the media base now open; empty when none.
    static void SetBaseFolder(const std::string& folder);
    // The same from the base's own path (relative paths from the current folder).
    static void SetBaseFile(const std::string& basePath);
    static std::string GetBaseFolder();

    // The path to open for a stored path, against the open base's folder.
    static std::string Resolve(const std::string& storedPath);
    static std::string Resolve(const std::string& storedPath, const std::string& baseFolder);
};
