#pragma once
// UI thread only.
#include <QDialog>

#include <string>

class QLineEdit;

// "Change path for selected media" (dialog 238): the folder the selected media
// move to, typed or chosen with "Select".
class CChangePathDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 238, IDC_SELECT = 113, IDC_FOLDER = 9310 };

    explicit CChangePathDlg(QWidget* parent);

    std::string m_folder;

    void OnSelect();
    void accept() override;

    // The new path of a media file in the folder: the folder, one "/" when it
    // has none at its end, and the file's name; an empty folder leaves the name.
    static std::string MovedPath(const std::string& folder, const std::string& path);

private:
    QLineEdit* m_folderEdit;
};
