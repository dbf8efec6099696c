#pragma once
// Dialog 100 of the uninstaller: shows the installation folder (read-only),
// lets the user pick another with Browse, and asks to "Uninstall" or
// "Cancel". UI thread only.
#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

class CUninstallDirDlg : public QDialog {
    Q_OBJECT
public:
    using FolderChooser = std::function<QString(const QString& current)>;

    explicit CUninstallDirDlg(QWidget* parent = nullptr);

    void SetFolder(const std::string& folder);
    std::string GetFolder() const;
    // Tests answer in place of the folder browser.
    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // A chosen folder becomes the folder text, ending with "/"; a cancelled browser changes nothing.
    void OnBrowse();

    QPushButton* UninstallButton() const { return m_uninstall; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    QLineEdit* m_folder = nullptr;
    QPushButton* m_uninstall = nullptr;
    QPushButton* m_cancel = nullptr;
    FolderChooser m_chooseFolder;
};
