#pragma once
// UI thread (the drive scan); touches only the file system.
#include <functional>
#include <string>
#include <vector>

// The media files below a folder, for the drive scan: every file whose name
// has a sound, video, MIDI or stream extension, the folder's own files before
// those of its sub-folders (walked in name order when asked). Absolute paths
// are walked and each real folder is visited once, so a symbolic link that
// loops ends and a folder reached twice is listed once. A folder that cannot
// be read lists nothing.
class CFolderScan {
public:
    // Asked between folders: true ends the walk (the scan's Cancel).
    using StopCheck = std::function<bool()>;

    // Folders already walked by this object are not listed again.
    std::vector<std::string> ScanFolder(const std::string& folder, bool subFolders, const StopCheck& stop = {});

    // The roots "All Drives" stands for: mounted volumes with a real file
    // system, each followed by ";". Tests give their own volume list.
    using VolumeList = std::function<std::vector<std::pair<std::string, std::string>>()>; // root, file system
    static std::string AllDrives(const VolumeList& volumes = {});

private:
    void Walk(const std::string& folder, bool subFolders, const StopCheck& stop, std::vector<std::string>& out);

    std::vector<std::string> m_visited; // canonical folders, sorted
};
