#pragma once
// The licence page: the first 9999 bytes of the setup folder's licence file
// and the question whether the user accepts it. Ends with 1 ("&Accept") or
// -1 ("&No Accept"). UI thread only.
#include <QDialog>

#include <filesystem>
#include <string>

class QPushButton;

class LicensePage : public QDialog {
    Q_OBJECT
public:
    explicit LicensePage(const std::filesystem::path& setupFolder, QWidget* parent = nullptr);

    // The licence text: at most 9999 bytes, read as UTF-8 (a character cut at
    // the limit is dropped) or else as Windows-1252; empty when unreadable.
    static std::string ReadLicenseText(const std::filesystem::path& file);

    QString LicenseText() const;
    QPushButton* AcceptButton() const { return m_accept; }
    QPushButton* NoAcceptButton() const { return m_noAccept; }

private:
    class QPlainTextEdit* m_text = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_noAccept = nullptr;
};
