/*
 * Writes and removes the menu entries, the desktop link and the MIME package at the places
 * SetupRoots names. ShortcutEntry turns a row of SetupLists into a DesktopEntry for every shortcut
 * created here. On removal RemoveEntryOf reads the file back and lets PointsInto decide whether it
 * belongs to the given installation folder, so creation must keep an absolute target among the
 * arguments. Changes to the document type end with RefreshDatabases, which runs the helpers
 * through the injected tool runner.
 */
#include "setup/common/DesktopIntegration.h"

#include "platform/win/AtomicFile.h"
#include "setup/common/SetupPaths.h"

#include <utility>

namespace fs = std::filesystem;

namespace {

// Menu entries need only be readable; the desktop link also gets the execute bits, which desktops
// may require before starting a launcher.
constexpr fs::perms kEntryMode = fs::perms(0644);
constexpr fs::perms kLauncherMode = fs::perms(0755);

std::string MimePackageText()
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"") +
           SetupLists::DocumentMimeType + "\">\n    <comment>" + SetupLists::DocumentComment +
           "</comment>\n    <glob pattern=\"" + SetupLists::DocumentPattern +
           "\"/>\n  </mime-type>\n</mime-info>\n";
}

// Looks at the path itself without following a symbolic link, so a link counts as no plain file. A
// missing file or an error gives false as well.
bool IsPlainFile(const fs::path& file)
{
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(file, ec));
}

}

DesktopIntegration::DesktopIntegration(const SetupRoots& roots, DesktopToolRunner runTool)
    : m_roots(roots), m_runTool(std::move(runTool))
{
}

// A shortcut marked as opened names a document: the opener becomes the program and the target its
// argument. Otherwise the target itself is the program.
DesktopEntry DesktopIntegration::ShortcutEntry(const SetupLists::Shortcut& shortcut, const fs::path& installFolder)
{
    DesktopEntry entry;
    entry.name = shortcut.name;
    const std::string target = SetupPaths::JoinDirAndName(installFolder.string(), shortcut.target);
    if (shortcut.opened)
        entry.arguments = {SetupLists::DocumentOpener, target};
    else
        entry.arguments = {target};
    // Only the main program takes documents, so only its entry gets "%f" and the MIME type; the
    // ";" ends the list as the entry format expects.
    if (std::string_view(shortcut.target) == SetupLists::MainProgram) {
        entry.fieldCode = "%f";
        entry.mimeType = std::string(SetupLists::DocumentMimeType) + ";";
    }
    return entry;
}

// Checks every argument, not just the program, because an opened document stands second, behind
// the opener.
bool DesktopIntegration::PointsInto(const DesktopEntry& entry, const fs::path& installFolder)
{
    for (const std::string& arg : entry.arguments) {
        const fs::path path(arg);
        // Relative arguments, such as a bare command name, have no folder to compare. Only the
        // direct parent counts: for /opt/t, the argument /opt/t/help matches and /opt/t/doc/help
        // does not.
        if (path.is_absolute() && SetupPaths::SameFile(path.parent_path(), installFolder))
            return true;
    }
    return false;
}

bool DesktopIntegration::CreateFileShortcut(const SetupLists::Shortcut& shortcut, const fs::path& installFolder)
{
    return ShortcutEntry(shortcut, installFolder).WriteTo(m_roots.MenuFolder() / shortcut.fileId, kEntryMode);
}

void DesktopIntegration::CreateStartMenuShortcuts(const fs::path& installFolder)
{
    std::error_code ec;
    fs::create_directories(m_roots.MenuFolder(), ec);
    // Tests the result rather than the error code, so a folder that already exists is accepted.
    if (!fs::is_directory(m_roots.MenuFolder(), ec))
        return;
    const auto& list = SetupLists::Shortcuts;
    // The bound leaves out the last row, which is written after the loop whatever happened in it.
    // With three rows the loop handles 0 and 1.
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (!CreateFileShortcut(list[i], installFolder))
            break;
    CreateFileShortcut(list.back(), installFolder);
}

void DesktopIntegration::CreateDesktopShortcut(const fs::path& installFolder)
{
    std::error_code ec;
    // The desktop folder is never created here; without one there is simply no link.
    if (m_roots.desktop.empty() || !fs::is_directory(m_roots.desktop, ec))
        return;
    const fs::path link = m_roots.desktop / SetupLists::DesktopLink;
    if (!ShortcutEntry(SetupLists::Shortcuts.front(), installFolder).WriteTo(link, kLauncherMode))
        return;
    // Desktops that ask before starting an unknown launcher accept a trusted one.
    m_runTool("gio", {"set", link.string(), "metadata::trusted", "true"});
}

void DesktopIntegration::RegisterDocumentType()
{
    AtomicFile::Replace(m_roots.MimePackageFile(), MimePackageText(), kEntryMode);
    // Must follow the write, since the MIME helper builds its database from the package files it
    // finds on disk.
    RefreshDatabases();
}

// An entry that is missing, unreadable, a symbolic link or pointing elsewhere stays, so a second
// installation in another folder keeps its shortcuts under the same names.
void DesktopIntegration::RemoveEntryOf(const fs::path& file, const fs::path& installFolder)
{
    if (!IsPlainFile(file))
        return;
    const auto entry = DesktopEntry::Read(file);
    if (!entry || !PointsInto(*entry, installFolder))
        return;
    std::error_code ec;
    fs::remove(file, ec);
}

void DesktopIntegration::RemoveStartMenuShortcuts(const fs::path& installFolder)
{
    const fs::path menu = m_roots.MenuFolder();
    std::error_code ec;
    // A menu folder that is a symbolic link is left alone, so nothing is removed through it.
    if (!fs::is_directory(fs::symlink_status(menu, ec)))
        return;
    for (const auto& shortcut : SetupLists::Shortcuts)
        RemoveEntryOf(menu / shortcut.fileId, installFolder);
    // Goes only when nothing is left in it; entries kept above or files added by the user keep the
    // folder.
    if (fs::is_empty(menu, ec))
        fs::remove(menu, ec);
}

void DesktopIntegration::RemoveDesktopShortcut(const fs::path& installFolder)
{
    if (!m_roots.desktop.empty())
        RemoveEntryOf(m_roots.desktop / SetupLists::DesktopLink, installFolder);
}

void DesktopIntegration::UnregisterDocumentType()
{
    std::error_code ec;
    fs::remove(m_roots.MimePackageFile(), ec);
    // Runs after the removal so that the rebuilt database no longer contains the type.
    RefreshDatabases();
}

// Each helper runs only when its folder exists, so a missing database folder is skipped on its own
// without stopping the other.
void DesktopIntegration::RefreshDatabases()
{
    std::error_code ec;
    if (fs::is_directory(m_roots.dataRoot / "mime", ec))
        m_runTool("update-mime-database", {(m_roots.dataRoot / "mime").string()});
    if (fs::is_directory(m_roots.dataRoot / "applications", ec))
        m_runTool("update-desktop-database", {"-q", (m_roots.dataRoot / "applications").string()});
}
