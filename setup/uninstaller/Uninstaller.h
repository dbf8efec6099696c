#pragma once
// The removal itself, without its window: checks that a folder really holds
// an installation, then deletes what the installer and the main program left
// there by name, the machine store's entries, the menu entries, the desktop
// link, the document type and the user's profile. The folder itself, the
// running "uninstall" and the user's own files stay.
// Contract: the uninstaller's one thread; blocking disk I/O. Nothing is ever
// removed through a symbolic link: a link is removed as the link it is.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "setup/common/DesktopTools.h"
#include "setup/common/SetupRoots.h"

class Uninstaller {
public:
    Uninstaller(SetupRoots roots, DesktopToolRunner runTool);

    // The installation folder the user's profile remembers (DIR), empty when none.
    std::string RecordedFolder() const;

    // The folder, resolved, when it is an installation: absolute, neither "/" nor
    // home, holding a machine store whose uninstall entry names it or the main
    // program. Anything else gets nullopt and must not be touched.
    std::optional<std::filesystem::path> CheckInstallation(std::string_view folder) const;

    // Removes everything of the installation in a folder CheckInstallation accepted.
    void Remove(const std::filesystem::path& folder) const;

private:
    SetupRoots m_roots;
    DesktopToolRunner m_runTool;
};
