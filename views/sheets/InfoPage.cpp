/*
 * Shows a media's file, tags, rating and remix text and reads the edits back. The sheet fills the
 * string members; OnInitDialog fills the genre and rating lists and calls Refresh, which puts the
 * members into the controls, and OnOK takes the controls back into the members. Choosing or typing
 * a file is the sheet's business: the Select button calls its SelectMediaFile, and typing clears
 * its m_fileAccepted. The sheet calls Refresh again after a chosen file was probed.
 */
#include "views/sheets/InfoPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "app/GenreList.h"
#include "views/sheets/ColorComboBox.h"
#include "views/sheets/MediaPropertySheet.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QLineEdit* Edit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString("edit%1").arg(id));
    return edit;
}

// The rating as the DJ sees it: one star per "Y".
QString Stars(int count)
{
    return QString(count, QChar(0x2605));
}

} // namespace

CInfoPage::CInfoPage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("Info"))
{
    m_fileEdit = Edit(this, IDC_FILE);
    m_select = new QPushButton(tr("Select"), this);
    m_select->setObjectName(QString("button%1").arg(IDC_SELECT));
    m_titleEdit = Edit(this, IDC_TITLE);
    m_authorEdit = Edit(this, IDC_AUTHOR);
    m_albumEdit = Edit(this, IDC_ALBUM);
    m_commentEdit = Edit(this, IDC_COMMENT);
    m_genreCombo = new QComboBox(this);
    m_genreCombo->setObjectName(QString("combo%1").arg(IDC_GENRE));
    m_genreCombo->setEditable(true);
    // Typed genres are accepted as free text but not added to the list.
    m_genreCombo->setInsertPolicy(QComboBox::NoInsert);
    m_yearEdit = Edit(this, IDC_YEAR);
    m_yearEdit->setMaximumWidth(m_yearEdit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_formatEdit = new QPlainTextEdit(this);
    m_formatEdit->setObjectName(QString("edit%1").arg(IDC_FORMAT));
    m_formatEdit->setReadOnly(true);
    m_formatEdit->setMaximumHeight(m_formatEdit->fontMetrics().lineSpacing() * 3 + 12);
    m_pickCombo = new CColorComboBox(this);
    m_pickCombo->setObjectName(QString("combo%1").arg(IDC_PICK));
    m_remixEdit = Edit(this, IDC_REMIX);

    auto* grid = new QGridLayout(this);
    int row = 0;
    // Adds one labelled row and moves on to the next; the rows that hold two controls are laid out
    // by hand and advance row at their last widget.
    const auto add = [&](const char* label, QWidget* control, int span = 3) {
        grid->addWidget(new QLabel(tr(label), this), row, 0);
        grid->addWidget(control, row++, 1, 1, span);
    };
    grid->addWidget(new QLabel(tr("File"), this), row, 0);
    grid->addWidget(m_fileEdit, row, 1, 1, 2);
    grid->addWidget(m_select, row++, 3);
    add("Title", m_titleEdit);
    add("Author", m_authorEdit);
    add("Album", m_albumEdit);
    add("Comment", m_commentEdit);
    grid->addWidget(new QLabel(tr("Genre"), this), row, 0);
    grid->addWidget(m_genreCombo, row, 1);
    grid->addWidget(new QLabel(tr("Year"), this), row, 2, Qt::AlignRight);
    grid->addWidget(m_yearEdit, row++, 3);
    grid->addWidget(new QLabel(tr("Pick"), this), row, 0);
    grid->addWidget(m_pickCombo, row, 1);
    grid->addWidget(new QLabel(tr("Remix"), this), row, 2, Qt::AlignRight);
    grid->addWidget(m_remixEdit, row++, 3);
    grid->addWidget(m_formatEdit, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Only the user's typing makes the sheet probe the file again.
    connect(m_fileEdit, &QLineEdit::textEdited, this, [this] { m_sheet->m_fileAccepted = 0; });
    connect(m_select, &QPushButton::clicked, this, [this] { m_sheet->SelectMediaFile(); });
}

void CInfoPage::OnInitDialog()
{
    // A media that already exists keeps its file: the path can be read but not changed, and
    // SelectMediaFile makes the same test.
    const bool existing = m_sheet->m_existing == 1;
    m_fileEdit->setReadOnly(existing);
    m_select->setEnabled(!existing);
    {
        const QSignalBlocker block(m_genreCombo);
        m_genreCombo->clear();
        QStringList genres;
        for (int g = 0; g < GetGenreCount(); ++g)
            if (!GetGenreName(g).empty())
                genres << Q(GetGenreName(g));
        genres.sort(Qt::CaseInsensitive);
        m_genreCombo->addItems(genres);
    }
    {
        const QSignalBlocker block(m_pickCombo);
        m_pickCombo->clear();
        // The visible text is stars, the item data the stored form: entry 3 shows three stars and
        // carries "YYY". Refresh and OnOK work with the data only.
        for (int n = 0; n <= kMaxPick; ++n)
            m_pickCombo->addItem(Stars(n), QString(n, 'Y'));
    }
    // Comes last because Refresh looks the genre and rating up in the lists just filled.
    Refresh();
}

void CInfoPage::Refresh()
{
    {
        const QSignalBlocker block(m_fileEdit);
        m_fileEdit->setText(Q(m_file));
    }
    m_titleEdit->setText(Q(m_title));
    m_authorEdit->setText(Q(m_author));
    m_albumEdit->setText(Q(m_album));
    m_commentEdit->setText(Q(m_comment));
    m_yearEdit->setText(Q(m_year));
    m_remixEdit->setText(Q(m_remix));
    // Gives -1 when no listed genre starts with the stored text, which leaves nothing selected.
    const int genre = m_genreCombo->findText(Q(m_genre), Qt::MatchStartsWith);
    m_genreCombo->setCurrentIndex(genre);
    // Has to follow setCurrentIndex, which replaces the edit text. Set last, the stored genre is
    // shown exactly, even when it is not in the list or is only the beginning of an entry.
    m_genreCombo->setEditText(Q(m_genre));
    // The first entry whose letters begin with the stored ones: the empty entry for none.
    int pick = 0;
    // "YY" is passed over by the entries "" and "Y" and stops at 2. Text that begins no entry,
    // such as six letters, leaves pick at 0.
    for (int n = 0; n <= kMaxPick; ++n)
        if (m_pickCombo->itemData(n).toString().startsWith(Q(m_pick))) {
            pick = n;
            break;
        }
    m_pickCombo->setCurrentIndex(pick);
    m_formatEdit->setPlainText(Q(m_format));
    m_formatEdit->setVisible(!m_format.empty());
}

// Takes any text as it is, so this page does not hold the sheet open. m_format is display only and
// is not read back.
bool CInfoPage::OnOK()
{
    m_file = m_fileEdit->text().toStdString();
    m_title = m_titleEdit->text().toStdString();
    m_author = m_authorEdit->text().toStdString();
    m_album = m_albumEdit->text().toStdString();
    m_comment = m_commentEdit->text().toStdString();
    // The edit text and not the selected entry, so that a typed genre counts.
    m_genre = m_genreCombo->currentText().toStdString();
    m_year = m_yearEdit->text().toStdString();
    m_pick = m_pickCombo->currentData().toString().toStdString();
    m_remix = m_remixEdit->text().toStdString();
    return true;
}
