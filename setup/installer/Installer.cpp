/*
 * Carries out an installation in a fixed order: check and create the folder, check space, copy
 * files, then register. RunInstall sets m_target first, and the private steps all read it, so they
 * are usable only after that. Progress and messages go through the InstallerUi, while disk space
 * and helper programs are reached through the functions given to the constructor.
 */
#include "setup/installer/Installer.h"

#include "platform/win/ProfileStore.h"
#include "setup/common/DesktopIntegration.h"
#include "setup/common/MachineStore.h"
#include "setup/common/SetupLists.h"
#include "setup/common/SetupPaths.h"
#include "setup/installer/InstallerTexts.h"

#include <QStorageInfo>
#include <QString>

#include <utility>

namespace fs = std::filesystem;

namespace {

// The text with each "%s" replaced by the next argument.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A "%s" beyond the last argument stays in the text: "%s: %s" with the one argument "a"
        // gives "a: %s".
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && next != args.end()) {
            out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

bool IsDirectoryNotLink(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(path, ec));
}

// Puts a copy of the source at the destination, never through a link standing
// there and never onto the source itself.
bool ReplaceFile(const fs::path& source, const fs::path& destination)
{
    // Source and destination being one file counts as success, since the wanted content is already
    // there.
    if (SetupPaths::SameFile(source, destination))
        return true;
    std::error_code ec;
    // Removing a link deletes the link and leaves its target alone. A real folder in the way is
    // kept, and the copy then fails on it.
    if (fs::exists(fs::symlink_status(destination, ec)) && !IsDirectoryNotLink(destination))
        fs::remove(destination, ec);
    return Installer::CopyDistributionFile(source, destination);
}

// Copies a folder's files and sub-folders; links inside it are left out.
void CopyTree(const fs::path& source, const fs::path& destination)
{
    std::error_code ec;
    fs::create_directories(destination, ec);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        // The entry's own type is taken without following it, so a link to a parent folder cannot
        // cause endless recursion.
        const fs::file_status status = entry.symlink_status(ec);
        const fs::path target = destination / entry.path().filename();
        if (fs::is_directory(status))
            CopyTree(entry.path(), target);
        else if (fs::is_regular_file(status))
            ReplaceFile(entry.path(), target);
    }
}

}

// The InstallerUi is held by reference and must outlive this object.
Installer::Installer(fs::path setupFolder, SetupRoots roots, InstallerUi& ui, DesktopToolRunner runTool,
                     FreeSpaceQuery freeSpace)
    : m_setupFolder(std::move(setupFolder)), m_roots(std::move(roots)), m_ui(ui), m_runTool(std::move(runTool)),
      m_freeSpace(std::move(freeSpace))
{
}

std::string Installer::SetupFolderOf(std::string_view modulePath)
{
    // "/media/setup" gives "/media"; a path without "/" gives an empty string, and so does
    // "/setup".
    const size_t cut = modulePath.find_last_of('/');
    return cut == std::string_view::npos ? std::string() : std::string(modulePath.substr(0, cut));
}

std::optional<std::uint64_t> Installer::AvailableBytes(const fs::path& folder)
{
    QStorageInfo info(QString::fromStdString(folder.string()));
    if (!info.isValid() || info.bytesAvailable() < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.bytesAvailable());
}

bool Installer::HasFreeDiskSpace(const fs::path& folder, std::uint64_t needed, const FreeSpaceQuery& query)
{
    const auto available = query(folder);
    // Unknown space counts as too little. For 2097152 needed bytes, exactly that many free is
    // refused and one more is accepted.
    return available && needed < *available;
}

bool Installer::CopyDistributionFile(const fs::path& source, const fs::path& destination)
{
    std::error_code ec;
    // Without an overwrite option an existing destination is an error, so callers must clear it
    // first.
    if (!fs::copy_file(source, destination, fs::copy_options::none, ec))
        return false;
    // A read-only source with mode 0444 ends up as 0644, so a later installation or the user can
    // change the copy. Failing to set the mode does not fail the copy.
    const fs::perms mode = fs::status(source, ec).permissions();
    fs::permissions(destination, mode | fs::perms::owner_read | fs::perms::owner_write, ec);
    return true;
}

void Installer::SetStatusText(const std::string& text)
{
    m_ui.SetStatusText(text);
}

bool Installer::CreateTargetFolder()
{
    // This test comes before anything is created, so a refused folder leaves no trace on disk.
    if (m_target.empty() || SetupPaths::IsRootOrHome(m_target, m_roots.home)) {
        m_ui.ShowMessage(Format(InstallerTexts::NotAFolderOfItsOwn, {m_target.empty() ? "\"\"" : m_target}), true);
        return false;
    }
    std::error_code ec;
    fs::create_directories(m_target, ec);
    // What stands on disk decides, so an existing folder is accepted as well as a new one.
    if (!fs::is_directory(m_target)) {
        const std::string reason = ec ? ec.message() : "a file of that name is in the way";
        m_ui.ShowMessage(Format(InstallerTexts::CannotCreateFolder, {m_target, reason}), true);
        return false;
    }
    return true;
}

void Installer::CopyDistributionFiles()
{
    for (const char* file : SetupLists::DistributionFiles) {
        const fs::path source = m_setupFolder / file;
        const fs::path destination = fs::path(m_target) / file;
        // A copy that is the source itself (a link, a second name) must survive.
        if (!SetupPaths::SameFile(source, destination)) {
            std::error_code ec;
            // The old file has to go because CopyDistributionFile does not overwrite. A failed
            // copy is reported and the loop continues with the next file.
            fs::remove(destination, ec);
            if (!CopyDistributionFile(source, destination))
                m_ui.ShowMessage(InstallerTexts::FileNotFound, false);
        }
        SetStatusText(Format(InstallerTexts::CopyingFile, {file}));
    }
}

void Installer::CopySkinFolder()
{
    const fs::path source = m_setupFolder / SetupLists::SkinFolder;
    const fs::path destination = fs::path(m_target) / SetupLists::SkinFolder;
    // When installing into the setup folder itself, both names reach the same skin folder and
    // nothing is copied.
    if (IsDirectoryNotLink(source) && !SetupPaths::SameFile(source, destination))
        CopyTree(source, destination);
}

int Installer::CopyInterfaceFiles()
{
    bool failed = false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(m_setupFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // Here links are followed, so a link to a regular .ini file is copied as a file with that
        // content.
        if (!SetupPaths::HasExtensionIgnoringCase(name, ".ini") || !entry.is_regular_file(ec))
            continue;
        if (!ReplaceFile(entry.path(), fs::path(m_target) / name))
            failed = true;
    }
    if (failed)
        m_ui.ShowMessage(InstallerTexts::FileNotFound, true);
    // One failure does not stop the other copies; they share a single message after the loop. The
    // -1 becomes RunInstall's result.
    return failed ? -1 : 0;
}

void Installer::WriteUninstallEntry()
{
    // Each write opens its own MachineStore on m_target, so the folder must already exist.
    MachineStore(m_target).WriteUninstallEntry(SetupLists::UninstallSection, SetupLists::DisplayName,
                                                SetupPaths::JoinDirAndName(m_target, SetupLists::Uninstaller));
}

void Installer::WriteCurrentVersionKey(const std::string& programPath)
{
    MachineStore(m_target).WriteDefaultValue(SetupLists::ProgramSection, programPath);
}

void Installer::WriteAppPathKey(const std::string& programPath)
{
    MachineStore(m_target).WriteDefaultValue(SetupLists::AppPathSection, programPath);
}

void Installer::SetProductValue()
{
    // Unlike the machine entries, this goes to the user's profile, recording the folder as cleaned
    // rather than as typed.
    ProfileStore(m_roots.userProfile).WriteProfileString(SetupLists::ProductSection, SetupLists::DirKey, m_target);
}

void Installer::Register()
{
    WriteUninstallEntry();
    const std::string program = SetupPaths::JoinDirAndName(m_target, SetupLists::MainProgram);
    WriteCurrentVersionKey(program);
    WriteAppPathKey(program);
    // Shortcuts and document type work from the same roots and tool runner as the installer, so
    // tests can redirect them.
    DesktopIntegration desktop(m_roots, m_runTool);
    desktop.CreateStartMenuShortcuts(m_target);
    desktop.CreateDesktopShortcut(m_target);
    desktop.RegisterDocumentType();
    SetProductValue();
}

int Installer::RunInstall(std::string_view typedTarget)
{
    // From here on only the cleaned path is used; GetTargetFolder returns it even when the
    // installation is refused.
    m_target = SetupPaths::CleanFolder(typedTarget, m_roots.home);
    SetStatusText(InstallerTexts::CreatingDirectory);
    const bool created = CreateTargetFolder();
    SetStatusText({});
    if (!created)
        return FolderRefused;

    // SameFile is true only for existing folders, so this must follow CreateTargetFolder. When the
    // setup folder is the target, the distribution is already in place, and both the space check
    // and its copying are skipped.
    const bool sameFolder = SetupPaths::SameFile(m_target, m_setupFolder);
    SetStatusText(InstallerTexts::CheckingSpace);
    if (!sameFolder) {
        if (!HasFreeDiskSpace(m_target, SetupLists::NeededBytes, m_freeSpace)) {
            SetStatusText({});
            m_ui.ShowMessage(InstallerTexts::NotEnoughSpace, true);
            return NotEnoughSpace;
        }
        SetStatusText({});
        SetStatusText(InstallerTexts::CopyingFiles);
        CopyDistributionFiles();
    }

    SetStatusText({});
    SetStatusText(InstallerTexts::CopyBitmaps);
    CopySkinFolder();
    SetStatusText({});
    SetStatusText(InstallerTexts::CopySkins);
    const int result = CopyInterfaceFiles();
    SetStatusText({});
    SetStatusText(InstallerTexts::CreatingShortcuts);
    // Registration also runs when some descriptions failed to copy; only m_installed and the
    // result reflect that failure.
    Register();
    SetStatusText({});
    if (result >= 0)
        m_installed = true;
    return result;
}
