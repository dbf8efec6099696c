// tavelloremove (installed as "uninstall"): removes the Tavello PRO installation.
#include "setup/common/DesktopTools.h"
#include "setup/common/SetupLook.h"
#include "setup/common/SetupRoots.h"
#include "setup/uninstaller/TavelloremoveApp.h"
#include "setup/uninstaller/UninstallDirDlg.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// Answers the removal's questions with real windows; each call blocks until the user closes its
// dialog.
class DialogUi : public UninstallUi {
public:
    bool ConfirmFolder(std::string& folder) override
    {
        CUninstallDirDlg dialog;
        dialog.SetFolder(folder);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The caller's folder is written only after Uninstall was pressed, so Cancel leaves it as
        // it was.
        folder = dialog.GetFolder();
        return true;
    }

    void ShowMessage(const std::string& text) override
    {
        QMessageBox::information(nullptr, "Tavello PRO", QString::fromStdString(text));
    }
};

}

// There is no app.exec(): the modal dialogs run their own event loops, and the program ends after
// InitInstance. The application object keeps references, so the uninstaller and the UI are named
// locals that outlive it.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SetupLook::Apply(app);
    const Uninstaller uninstaller(SetupRoots::FromEnvironment(), DesktopTools::RunQuietly);
    DialogUi ui;
    CTavelloremoveApp(uninstaller, ui).InitInstance();
    return 0;
}
