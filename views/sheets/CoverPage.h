#pragma once
// UI thread only; nothing read on the tick.
#include <functional>
#include <string>

#include "views/sheets/SheetPage.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

// The "Cover" page: the media's cover, a picture (jpg, gif) or a local web
// page (htm, html) shown in place; no web engine, so a page's links to the
// network are not followed.
class CCoverPage : public CSheetPage {
    Q_OBJECT
public:
    enum { IDD = 210, IDC_SELECT = 113, IDC_BROWSER = 2342, IDC_PATH = 7854 };

    explicit CCoverPage(CMediaPropertySheet* sheet);

    std::string m_coverPath;
    std::string m_coverTitle;

    void OnInitDialog() override;
    bool OnOK() override;
    // "Select": a picture or page chosen with the file dialog.
    void OnSelect();
    // What a choice does: path, title and the view.
    void SelectFile(const std::string& path);
    // Shows the cover; false when it cannot be shown (the view is then empty).
    bool Navigate(const std::string& path);

    // Picks the file in place of the file dialog (tests); empty for Cancel.
    std::function<std::string()> m_chooseFile;

    QLineEdit* GetPathEdit() const { return m_pathEdit; }
    QLabel* GetPicture() const { return m_picture; }
    QTextBrowser* GetBrowser() const { return m_browser; }
    QStackedWidget* GetView() const { return m_view; }

private:
    QLineEdit* m_pathEdit;
    QPushButton* m_select;
    QStackedWidget* m_view;
    QLabel* m_picture;
    QTextBrowser* m_browser;
};
