#pragma once
// The folder page: the installation folder with Browse, the read-me, Back,
// and Next that installs; after a completed installation Next reads
// "&Finish". States: ready, busy (Next and Cancel ignored) and installed.
// Ends with 0 (Finish), 2 (Back), -1 (Cancel) or a negative result of the
// installation. UI thread only; the installation runs on it, showing each
// step in the status line.
#include <QDialog>

#include <functional>

#include "setup/installer/Installer.h"

class QLabel;
class QLineEdit;
class QPushButton;

class MasterPage : public QDialog, private InstallerUi {
    Q_OBJECT
public:
    using MessageSink = std::function<void(const QString& text, bool error)>;
    using FolderChooser = std::function<QString(const QString& current)>;

    MasterPage(const std::filesystem::path& setupFolder, const SetupRoots& roots, DesktopToolRunner runTool,
               Installer::FreeSpaceQuery freeSpace, QWidget* parent = nullptr);

    // Tests answer in place of message boxes and the folder browser.
    void SetMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    QLineEdit* FolderEdit() const { return m_folder; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* StatusLine() const { return m_status; }
    QLabel* InstalledText() const { return m_installedText; }
    bool IsBusy() const { return m_busy > 0; }
    const Installer& GetInstaller() const { return m_installer; }

    void reject() override;

private:
    void OnNext();
    void OnBrowse();
    void ShowReadMe();
    void ShowInstalled();
    void SetStatusText(const std::string& text) override;
    void ShowMessage(const std::string& text, bool error) override;

    std::filesystem::path m_setupFolder;
    Installer m_installer;
    MessageSink m_messageSink;
    FolderChooser m_chooseFolder;
    int m_busy = 0;

    QLabel* m_folderLabel = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_installedText = nullptr;
    QPushButton* m_readMe = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_cancel = nullptr;
};
