// tavellosetup: installs Tavello PRO from the folder this program lies in.
#include "setup/common/DesktopTools.h"
#include "setup/common/SetupLook.h"
#include "setup/common/SetupRoots.h"
#include "setup/installer/Installer.h"
#include "setup/installer/InstallerPages.h"
#include "setup/installer/LicensePage.h"
#include "setup/installer/MasterPage.h"

#include <QApplication>

// The QApplication must exist before applicationFilePath() is asked and before any page is built.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetupLook::Apply(app);
    const std::filesystem::path setupFolder =
        Installer::SetupFolderOf(QCoreApplication::applicationFilePath().toStdString());
    const SetupRoots roots = SetupRoots::FromEnvironment();
    // Each call builds a new page and returns its exec() code, so a page shown a second time
    // starts from its defaults, not from what was typed before.
    InstallerPages::Run(
        [&] { return LicensePage(setupFolder).exec(); },
        [&] { return MasterPage(setupFolder, roots, DesktopTools::RunQuietly, Installer::AvailableBytes).exec(); });
    return 0;
}
