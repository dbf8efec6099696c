#pragma once
#include <QDialog>

class QTextBrowser;

// The About box: the program's name and version above the program's own page.
// UI thread only.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 110, IDC_BROWSER = 2342 };

    explicit CAboutDlg(QWidget* parent = nullptr);

    QTextBrowser* GetBrowser() const { return m_browser; }

private:
    QTextBrowser* m_browser;
};
