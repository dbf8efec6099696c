/*
 * Runs the removal as a loop of confirming and checking, so Remove only gets a path
 * CheckInstallation returned. Without a recorded folder the dialog is skipped and just the closing
 * message appears.
 */
#include "setup/uninstaller/TavelloremoveApp.h"

CTavelloremoveApp::CTavelloremoveApp(const Uninstaller& uninstaller, UninstallUi& ui)
    : m_uninstaller(uninstaller), m_ui(ui)
{
}

bool CTavelloremoveApp::InitInstance()
{
    std::string folder = m_uninstaller.RecordedFolder();
    if (!folder.empty()) {
        for (;;) {
            // The dialog may change the folder, and a refused choice is what it shows next.
            if (!m_ui.ConfirmFolder(folder))
                return false;
            if (const auto installation = m_uninstaller.CheckInstallation(folder)) {
                m_uninstaller.Remove(*installation);
                break;
            }
            m_ui.ShowMessage(folder + NotInstallationText);
        }
    }
    m_ui.ShowMessage(DoneText);
    return false;
}
