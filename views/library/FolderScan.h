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
// be read lists nothing. A walk does not enter a kernel or memory file system
// it meets as a mount point, and nothing under /proc is ever walked or listed
// (its links lead into other processes' folders, gone when they end).
class CFolderScan {
public:
    // Asked between folders: true ends the walk (the scan's Cancel).
    using StopCheck = std::function<bool()>;
    // Mounted file systems as (mount folder, file system type).
    using VolumeList = std::function<std::vector<std::pair<std::string, std::string>>()>;

    // mounts: the mount table the walk keeps out of; none = the system's own.
    explicit CFolderScan(VolumeList mounts = {});

    // Folders already walked by this object are not listed again.
    std::vector<std::string> ScanFolder(const std::string& folder, bool subFolders, const StopCheck& stop = {});

    // The roots "All Drives" stands for: mounted volumes with a real file
    // system, each followed by ";", the root folder always among them (a chroot
    // or a container may have no real volume of its own). Tests give their own list.
    static std::string AllDrives(const VolumeList& volumes = {});

    // Tests: the mount table every scan made without one of its own reads.
    static void SetMountTableForTesting(VolumeList mounts);

private:
    void Walk(const std::string& folder, bool subFolders, const StopCheck& stop, std::vector<std::string>& out);
    bool IsKernelMountPoint(const std::string& realFolder);

    VolumeList m_mountSource;
    bool m_mountsRead = false;
    std::vector<std::string> m_kernelMounts; // mount folders of kernel file systems, sorted
    std::vector<std::string> m_visited;      // canonical folders, sorted
};
