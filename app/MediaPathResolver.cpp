/*
 * Turns a media's stored path into one that can be opened, trying looser readings until a regular
 * file turns up. The base folder is the only shared state: the setters write it under the lock,
 * and the one-argument Resolve takes a copy of it, so the disk checks run with the lock released.
 */
#include "app/MediaPathResolver.h"

#include "app/FileNames.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace {

std::mutex g_folderLock;
std::string g_baseFolder;

bool Exists(const std::string& path)
{
    // With an error code, a check that fails (no access, a broken path) counts as "not there"
    // instead of throwing.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

} // namespace

void MediaPathResolver::SetBaseFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    g_baseFolder = folder;
}

void MediaPathResolver::SetBaseFile(const std::string& basePath)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(basePath), ec);
    // When absolute() fails the path is used as given; a bare name then leaves the folder empty,
    // and Resolve skips the lookup beside the base.
    SetBaseFolder((ec ? std::filesystem::path(basePath) : absolute).parent_path().string());
}

std::string MediaPathResolver::GetBaseFolder()
{
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_baseFolder;
}

std::string MediaPathResolver::Resolve(const std::string& storedPath)
{
    return Resolve(storedPath, GetBaseFolder());
}

std::string MediaPathResolver::Resolve(const std::string& storedPath, const std::string& baseFolder)
{
    if (storedPath.empty() || IsUrl(storedPath) || Exists(storedPath))
        return storedPath;

    std::string mapped = storedPath;
    std::replace(mapped.begin(), mapped.end(), '\\', '/');
    if (Exists(mapped))
        return mapped;

    // Only the bare name is tried beside the base: a stored path never leads
    // the lookup out of the base's folder.
    const std::string name = GetFileNamePart(mapped);
    if (!baseFolder.empty() && !name.empty() && name != "." && name != "..") {
        const std::string beside = (std::filesystem::path(baseFolder) / name).string();
        if (Exists(beside))
            return beside;
    }
    return storedPath;
}
