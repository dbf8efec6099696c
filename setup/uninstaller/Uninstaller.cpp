/*
 * Decides whether a folder is an installation and removes the known parts of one.
 * CheckInstallation returns a resolved path, and Remove expects exactly that path, since it does
 * not check again. Removal works from lists of names, then clears the store, the desktop entries
 * and the profile. File errors are swallowed, so one stubborn file does not stop the rest.
 */
#include "setup/uninstaller/Uninstaller.h"

#include "platform/win/ProfileStore.h"
#include "setup/common/DesktopIntegration.h"
#include "setup/common/MachineStore.h"
#include "setup/common/SetupLists.h"
#include "setup/common/SetupPaths.h"

#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Removes a file or a link standing under the name; folders are left alone.
void RemoveFile(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder counts as a link and is
    // removed, and a dangling one is still found.
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        fs::remove(path, ec);
}

bool IsInterfaceFile(std::string_view name)
{
    for (const char* known : SetupLists::InterfaceFiles)
        if (SetupPaths::EqualsIgnoringCase(name, known))
            return true;
    return false;
}

}

Uninstaller::Uninstaller(SetupRoots roots, DesktopToolRunner runTool)
    : m_roots(std::move(roots)), m_runTool(std::move(runTool))
{
}

std::string Uninstaller::RecordedFolder() const
{
    return ProfileStore(m_roots.userProfile).GetProfileString(SetupLists::ProductSection, SetupLists::DirKey);
}

std::optional<fs::path> Uninstaller::CheckInstallation(std::string_view folder) const
{
    const fs::path given{std::string(folder)};
    // A relative path would depend on the current directory, so it is refused before anything is
    // resolved.
    if (!given.is_absolute() || SetupPaths::IsRootOrHome(given, m_roots.home))
        return std::nullopt;
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(SetupPaths::CleanFolder(given.string(), m_roots.home), ec);
    // weakly_canonical also accepts paths that do not exist; this test turns those away, along
    // with plain files.
    if (ec || !fs::is_directory(fs::symlink_status(resolved, ec)))
        return std::nullopt;
    const std::string command = MachineStore(resolved).UninstallString();
    // An entry of "/opt/t/uninstall" vouches for "/opt/t" only. When it names another place, the
    // main program can still decide below.
    if (!command.empty() && SetupPaths::SameFile(fs::path(command).parent_path(), resolved))
        return resolved;
    if (fs::is_regular_file(fs::symlink_status(resolved / SetupLists::MainProgram, ec)))
        return resolved;
    return std::nullopt;
}

void Uninstaller::Remove(const fs::path& folder) const
{
    const auto& files = SetupLists::DistributionFiles;
    // The last entry is left in place, so the order of the list matters. Adding 1 to i avoids the
    // wrap-around that size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < files.size(); ++i)
        RemoveFile(folder / files[i]);
    RemoveFile(folder / SetupLists::PluginListCache);

    std::error_code ec;
    // Names are collected first, because deleting entries while a directory_iterator runs makes it
    // unspecified what it still returns.
    std::vector<fs::path> descriptions;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (IsInterfaceFile(entry.path().filename().string()))
            descriptions.push_back(entry.path());
    for (const fs::path& file : descriptions)
        RemoveFile(file);

    // remove_all takes a link away as a link and never descends through one.
    const fs::path skin = folder / SetupLists::SkinFolder;
    if (fs::exists(fs::symlink_status(skin, ec)))
        fs::remove_all(skin, ec);

    MachineStore(folder).Remove();

    DesktopIntegration desktop(m_roots, m_runTool);
    desktop.RemoveStartMenuShortcuts(folder);
    desktop.RemoveDesktopShortcut(folder);
    desktop.UnregisterDocumentType();

    ProfileStore(m_roots.userProfile).RemoveProfile();
}
