#pragma once
// The media base's "Properties" dialog: its identifier, creator and short text
// (shown only), its note and its lock. UI thread only. The caller fills the
// members from the document and writes back the note and the lock after OK.
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class CDocPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 247, IDC_SHORT = 1010, IDC_CREATOR = 1500, IDC_NOTE = 2320, IDC_IDENT = 2349, IDC_LOCK = 9413 };
    static constexpr int kShortLength = 5;

    explicit CDocPropertiesDlg(QWidget* parent = nullptr);

    std::string m_ident;
    std::string m_creator;
    std::string m_short; // shown with its first five characters only
    std::string m_note;
    int m_lock = 0;

    void OnInitDialog();
    int exec() override;
    void accept() override;

    QPlainTextEdit* GetNoteEdit() const { return m_noteEdit; }
    QCheckBox* GetLockCheck() const { return m_lockCheck; }
    QLineEdit* GetShortEdit() const { return m_shortEdit; }

private:
    QLineEdit* m_identEdit;
    QLineEdit* m_creatorEdit;
    QLineEdit* m_shortEdit;
    QPlainTextEdit* m_noteEdit;
    QCheckBox* m_lockCheck;
};
