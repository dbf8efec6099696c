#pragma once
// The uninstaller's application: one pass from start to end. Reads the
// recorded installation folder, asks for confirmation in dialog 100, removes
// the installation and says "Uninstall Tavello Done". A folder that is not an
// installation is refused with a message and the dialog asks again.
// UI thread only.
#include <string>

#include "setup/uninstaller/Uninstaller.h"

// What the removal asks and tells its user.
class UninstallUi {
public:
    virtual ~UninstallUi() = default;
    // Shows dialog 100 with the folder; false on "Cancel". The folder may change (Browse).
    virtual bool ConfirmFolder(std::string& folder) = 0;
    virtual void ShowMessage(const std::string& text) = 0;
};

class CTavelloremoveApp {
public:
    static constexpr const char* DoneText = "Uninstall Tavello Done";
    // Follows the folder in the refusal.
    static constexpr const char* NotInstallationText = " is not a Tavello PRO installation";

    CTavelloremoveApp(const Uninstaller& uninstaller, UninstallUi& ui);

    // The whole removal; false always, as the program then ends.
    bool InitInstance();

private:
    const Uninstaller& m_uninstaller;
    UninstallUi& m_ui;
};
