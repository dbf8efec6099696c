#pragma once
// UI thread only.
#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Find" (dialog 204): the text, the field and the two switches the media list
// searches with. The caller copies its values in before exec and out after OK.
class CFindDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 204, IDC_TEXT = 2346, IDC_FIELD = 2347, IDC_MATCH_CASE = 2348, IDC_WHOLE_TEXT = 2349 };

    CFindDlg(QWidget* parent, const std::vector<std::string>& fieldNames);

    std::string m_text;
    int m_field = 0;
    int m_matchCase = 0;
    int m_wholeText = 0;

    // The combo lists the names up to the first empty one; the values shown.
    void OnInitDialog();
    int exec() override;
    void accept() override;

private:
    std::vector<std::string> m_fieldNames;
    QLineEdit* m_textEdit;
    QComboBox* m_fieldCombo;
    QCheckBox* m_matchCaseBox;
    QCheckBox* m_wholeTextBox;
};
