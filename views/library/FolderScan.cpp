#include "views/library/FolderScan.h"

#include "audio/FileKinds.h"

#include <QStorageInfo>

#include <algorithm>
#include <filesystem>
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

} // namespace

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
    if (error)
        return;
    const auto at = std::lower_bound(m_visited.begin(), m_visited.end(), real);
    if (at != m_visited.end() && *at == real)
        return;
    m_visited.insert(at, real);

    std::vector<fs::path> files, folders;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code kindError;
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
        if (stop && stop())
            return;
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
    for (const auto& [root, type] : list)
        if (!root.empty() && !IsPseudoFileSystem(type))
            roots += root + ";";
    return roots;
}
