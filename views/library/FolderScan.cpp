/*
 * Collects media file paths by a recursive walk and builds the list of roots for a scan of all
 * drives. ScanFolder makes the start path absolute and hands it to Walk, which notes the canonical
 * folder in m_visited, lists its files, and asks IsKernelMountPoint about a sub-folder before
 * going down into it. The visited list and the mount table stay with the object, so later scans on
 * it share them. AllDrives needs no object, but filters by the same file system types.
 */
#include "views/library/FolderScan.h"

#include "audio/FileKinds.h"

#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsMediaName(const std::string& name)
{
    return IsAudioFile(name) || IsVideoOrDatFile(name) || IsMidiFile(name) || IsStreamFile(name);
}

// Kernel and memory file systems hold no music, and walking /proc never ends well.
bool IsPseudoFileSystem(const std::string& type)
{
    static const char* const kPseudo[] = {"proc",   "sysfs",    "tmpfs",  "devtmpfs", "overlay", "squashfs",
                                          "cgroup", "cgroup2",  "devpts", "mqueue",   "debugfs", "tracefs",
                                          "securityfs", "pstore", "bpf",  "autofs",   "configfs", "fusectl",
                                          "hugetlbfs", "binfmt_misc", "ramfs", "nsfs", "efivarfs", "rpc_pipefs"};
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

// A mount table field with its octal escapes ("\040" for a space) undone.
std::string UnescapeMountField(const std::string& field)
{
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // An escape needs the backslash and three octal digits; a cut-off one is copied as it
        // stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[i] == '\\' && i + 3 < field.size() && octal(field[i + 1]) && octal(field[i + 2])
            && octal(field[i + 3])) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

// The system's mount table: every file system, the kernel's own too (the
// volume list of Qt leaves those out).
std::vector<std::pair<std::string, std::string>> ReadSystemMounts()
{
    std::vector<std::pair<std::string, std::string>> mounts;
    std::ifstream in("/proc/self/mounts");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, folder, type;
        // Splitting at blanks works because blanks inside a folder name are still escaped here;
        // undoing the escapes earlier would break such a name in two. A line with fewer than three
        // fields is dropped.
        if (fields >> device >> folder >> type)
            mounts.emplace_back(UnescapeMountField(folder), type);
    }
    return mounts;
}

// Shared by all scans; a mount source given to the constructor comes before it, and the system's
// table is read when neither is set.
CFolderScan::VolumeList g_testMounts;

bool IsUnderProc(const std::string& path)
{
    // The slash in the prefix keeps a folder such as "/process" from matching.
    return path == "/proc" || path.rfind("/proc/", 0) == 0;
}

} // namespace

void CFolderScan::SetMountTableForTesting(VolumeList mounts)
{
    g_testMounts = std::move(mounts);
}

CFolderScan::CFolderScan(VolumeList mounts)
    : m_mountSource(std::move(mounts))
{
}

bool CFolderScan::IsKernelMountPoint(const std::string& realFolder)
{
    if (!m_mountsRead) {
        // Set before reading, so an empty table is not read again either. Mounts made after this
        // point go unnoticed by this object.
        m_mountsRead = true;
        const auto table = m_mountSource ? m_mountSource() : g_testMounts ? g_testMounts() : ReadSystemMounts();
        // The last mount on a folder is the one seen there (a disk over an automount point).
        std::map<std::string, std::string> top;
        for (const auto& [folder, type] : table) {
            std::error_code error;
            // Keys are made canonical because callers ask with canonical folders; a name that
            // cannot be resolved is kept as the table gives it. A later row overwrites an earlier
            // one: autofs followed by ext4 on one folder leaves ext4, and the folder is walked.
            const fs::path real = fs::weakly_canonical(folder, error);
            top[error ? folder : real.string()] = type;
        }
        // The map runs in key order, so m_kernelMounts comes out sorted, as the binary search
        // below requires.
        for (const auto& [folder, type] : top)
            if (IsPseudoFileSystem(type))
                m_kernelMounts.push_back(folder);
    }
    return std::binary_search(m_kernelMounts.begin(), m_kernelMounts.end(), realFolder);
}

std::vector<std::string> CFolderScan::ScanFolder(const std::string& folder, bool subFolders, const StopCheck& stop)
{
    std::vector<std::string> out;
    std::error_code error;
    const fs::path absolute = fs::absolute(folder, error);
    if (!error)
        Walk(absolute.lexically_normal().string(), subFolders, stop, out);
    return out;
}

void CFolderScan::Walk(const std::string& folder, bool subFolders, const StopCheck& stop, std::vector<std::string>& out)
{
    std::error_code error;
    const std::string real = fs::canonical(folder, error).string();
    // Both names are tested: the real one catches a link elsewhere that leads into /proc, the
    // given one a link inside /proc that leads out of it.
    if (error || IsUnderProc(real) || IsUnderProc(folder))
        return;
    const auto at = std::lower_bound(m_visited.begin(), m_visited.end(), real);
    if (at != m_visited.end() && *at == real)
        return;
    // Noted before the folder is read, so a link further down that points back here stops at the
    // check above. Inserting at the found place keeps the list sorted.
    m_visited.insert(at, real);

    std::vector<fs::path> files, folders;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
        // Links to folders count as folders. An entry whose kind cannot be read is treated as a
        // file and judged by its name.
        if (it->is_directory(kindError))
            folders.push_back(it->path());
        else if (IsMediaName(it->path().filename().string()))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        out.push_back(file.string());
    if (!subFolders)
        return;
    std::sort(folders.begin(), folders.end());
    for (const fs::path& sub : folders) {
        // Each level asks before each of its sub-folders, so the check has to keep answering true
        // for the levels above to end too. Files found so far stay in out.
        if (stop && stop())
            return;
        // A kernel file system met on the way is not entered; one the user
        // names (a music folder on a memory disk) is walked.
        std::error_code subError;
        const std::string subReal = fs::canonical(sub, subError).string();
        if (subError || IsKernelMountPoint(subReal))
            continue;
        Walk(sub.string(), true, stop, out);
    }
}

std::string CFolderScan::AllDrives(const VolumeList& volumes)
{
    std::vector<std::pair<std::string, std::string>> list;
    if (volumes) {
        list = volumes();
    } else {
        for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
            if (v.isValid() && v.isReady())
                list.emplace_back(v.rootPath().toStdString(), v.fileSystemType().toStdString());
    }
    std::string roots;
    bool hasRoot = false;
    for (const auto& [root, type] : list)
        if (!root.empty() && !IsPseudoFileSystem(type)) {
            roots += root + ";";
            hasRoot = hasRoot || root == "/";
        }
    // With "/" on ext4, "/proc" on proc and "/mnt/usb" on vfat the result is "/;/mnt/usb;". If "/"
    // is an overlay it is filtered out above, and "/;" is put in front here.
    return hasRoot ? roots : "/;" + roots;
}
