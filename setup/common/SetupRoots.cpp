/*
 * Builds the set of base folders in one of two shapes, chosen by the effective user.
 * FromEnvironment gathers home, desktop and profile, then hands them to ForSystem or ForUser,
 * which only combine the paths they are given.
 */
#include "setup/common/SetupRoots.h"

#include "platform/win/ProfileStore.h"
#include "setup/common/SetupLists.h"

#include <QStandardPaths>

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path HomeFolder()
{
    // A relative or empty HOME is passed over for the password database, and "/" is the last
    // resort.
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

}

fs::path SetupRoots::MenuFolder() const
{
    return dataRoot / "applications" / SetupLists::ProductFolder;
}

fs::path SetupRoots::MimePackageFile() const
{
    return dataRoot / "mime" / "packages" / SetupLists::MimePackage;
}

SetupRoots SetupRoots::ForUser(const fs::path& home, const fs::path& dataHome, const fs::path& desktop,
                               const fs::path& userProfile)
{
    // The values follow the order of the struct's fields; all are paths, so a swap would still
    // compile.
    return {home, dataHome, dataHome / SetupLists::ProductFolder, desktop, userProfile};
}

SetupRoots SetupRoots::ForSystem(const fs::path& home, const fs::path& installRoot, const fs::path& dataRoot,
                                 const fs::path& desktop, const fs::path& userProfile)
{
    return {home, dataRoot, installRoot / SetupLists::ProductFolder, desktop, userProfile};
}

SetupRoots SetupRoots::FromEnvironment()
{
    const fs::path home = HomeFolder();
    const fs::path desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    const fs::path profile = ProfileStore::ForUser().GetPath();
    // The effective user decides, since it governs what the process may write.
    if (::geteuid() == 0)
        return ForSystem(home, "/opt", "/usr/local/share", desktop, profile);
    fs::path dataHome;
    // A relative XDG_DATA_HOME is ignored; with home "/home/u" the default target is then
    // "/home/u/.local/share/TavelloPro".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        dataHome = xdg;
    else
        dataHome = home / ".local" / "share";
    return ForUser(home, dataHome, desktop, profile);
}
