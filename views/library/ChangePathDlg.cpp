/*
 * Asks for a folder, typed or chosen, and leaves it in m_folder when OK is pressed; the static
 * MovedPath works out a file's new path from such a folder and touches no file itself.
 */
#include "views/library/ChangePathDlg.h"

#include "app/FileNames.h"
#include "views/FolderBrowser.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CChangePathDlg::CChangePathDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Change path for selected media"));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QString::number(IDC_FOLDER));
    m_folderEdit->setMinimumWidth(m_folderEdit->fontMetrics().averageCharWidth() * 48);
    auto* select = new QPushButton(tr("Select"), this);
    select->setObjectName(QString::number(IDC_SELECT));
    select->setAutoDefault(false);
    row->addWidget(m_folderEdit, 1);
    row->addWidget(select);
    top->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(select, &QPushButton::clicked, this, &CChangePathDlg::OnSelect);
    connect(buttons, &QDialogButtonBox::accepted, this, &CChangePathDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CChangePathDlg::reject);
}

void CChangePathDlg::OnSelect()
{
    m_folder = BrowseForFolder(this);
    m_folderEdit->setText(QString::fromStdString(m_folder));
}

void CChangePathDlg::accept()
{
    // The edit has the last word, so text changed after a choice with "Select" counts.
    m_folder = m_folderEdit->text().toStdString();
    QDialog::accept();
}

std::string CChangePathDlg::MovedPath(const std::string& folder, const std::string& path)
{
    // "/music" and "/old/a.mp3" give "/music/a.mp3", and "/music/" gives the same. The empty test
    // comes first because back() on an empty string is undefined.
    std::string moved = folder;
    if (!moved.empty() && moved.back() != '/')
        moved += '/';
    return moved + GetFileNamePart(path);
}
