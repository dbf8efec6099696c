#pragma once
// UI thread only; nothing read on the tick.
#include <string>

#include "views/sheets/SheetPage.h"

class CColorComboBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The "Info" page: the media's file, tags, rating ("Pick") and remix text.
class CInfoPage : public CSheetPage {
    Q_OBJECT
public:
    enum {
        IDD = 205,
        IDC_SELECT = 113,
        IDC_TITLE = 1500,
        IDC_FILE = 1501,
        IDC_AUTHOR = 1508,
        IDC_GENRE = 1511,
        IDC_ALBUM = 1512,
        IDC_COMMENT = 1513,
        IDC_FORMAT = 1515,
        IDC_REMIX = 1516,
        IDC_YEAR = 2317,
        IDC_PICK = 9370,
    };
    static constexpr int kMaxPick = 5;

    explicit CInfoPage(CMediaPropertySheet* sheet);

    std::string m_file, m_title, m_author, m_album, m_comment, m_genre, m_year, m_format, m_pick, m_remix;

    void OnInitDialog() override;
    bool OnOK() override;
    // The members shown again (after the sheet probed a chosen file).
    void Refresh();

    QLineEdit* GetFileEdit() const { return m_fileEdit; }
    QLineEdit* GetTitleEdit() const { return m_titleEdit; }
    QComboBox* GetGenreCombo() const { return m_genreCombo; }
    CColorComboBox* GetPickCombo() const { return m_pickCombo; }
    QPlainTextEdit* GetFormatEdit() const { return m_formatEdit; }
    QPushButton* GetSelectButton() const { return m_select; }

private:
    QLineEdit* m_fileEdit;
    QPushButton* m_select;
    QLineEdit* m_titleEdit;
    QLineEdit* m_authorEdit;
    QLineEdit* m_albumEdit;
    QLineEdit* m_commentEdit;
    QComboBox* m_genreCombo;
    QLineEdit* m_yearEdit;
    QPlainTextEdit* m_formatEdit;
    CColorComboBox* m_pickCombo;
    QLineEdit* m_remixEdit;
};
