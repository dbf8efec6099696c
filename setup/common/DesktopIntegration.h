#pragma once
// What the installation leaves on the desktop: the menu folder with its three
// entries, the desktop link and the document type (a MIME package telling the
// desktop that "*.tvl" files open with the main program). Both setup programs
// use it: the installer creates, the uninstaller removes only entries that
// start something inside the installation folder.
// Contract: blocking file I/O and helper runs, the setup programs' one thread.
// Failures are not reported (a missing menu must not stop an installation).
#include <filesystem>

#include "setup/common/DesktopEntry.h"
#include "setup/common/DesktopTools.h"
#include "setup/common/SetupLists.h"
#include "setup/common/SetupRoots.h"

class DesktopIntegration {
public:
    DesktopIntegration(const SetupRoots& roots, DesktopToolRunner runTool);

    // The entry of one shortcut to a file of the installation folder.
    static DesktopEntry ShortcutEntry(const SetupLists::Shortcut& shortcut, const std::filesystem::path& installFolder);
    // True when an argument of the entry names a file directly inside the folder.
    static bool PointsInto(const DesktopEntry& entry, const std::filesystem::path& installFolder);

    // "Tavello PRO" then "Tavello help", stopping at the first failure; "UNINSTALL" always.
    void CreateStartMenuShortcuts(const std::filesystem::path& installFolder);
    bool CreateFileShortcut(const SetupLists::Shortcut& shortcut, const std::filesystem::path& installFolder);
    void CreateDesktopShortcut(const std::filesystem::path& installFolder);
    void RegisterDocumentType();

    void RemoveStartMenuShortcuts(const std::filesystem::path& installFolder);
    void RemoveDesktopShortcut(const std::filesystem::path& installFolder);
    void UnregisterDocumentType();

private:
    // Removes the entry when it is ours (a plain file starting something in the folder).
    void RemoveEntryOf(const std::filesystem::path& file, const std::filesystem::path& installFolder);
    void RefreshDatabases();

    SetupRoots m_roots;
    DesktopToolRunner m_runTool;
};
