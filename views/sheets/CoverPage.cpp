/*
 * Shows a cover on a property page, either as a picture scaled into a label or as a local web page
 * in a text browser. Both viewers sit in one stacked widget, and Navigate picks between them by
 * the file's suffix. A new choice goes from OnSelect to SelectFile, which stores path and title
 * before showing the file, so they change even when it cannot be shown.
 */
#include "views/sheets/CoverPage.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>

#include "app/FileNames.h"

namespace {

// Both are indexes into the stack, so the picture has to be inserted first for the browser to land
// on 1.
constexpr int kPicturePage = 0;
constexpr int kBrowserPage = 1;

bool IsPage(const QString& path)
{
    // Lower case first, so that "COVER.HTM" counts as a page too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "htm" || suffix == "html";
}

} // namespace

CCoverPage::CCoverPage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("Cover"))
{
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setObjectName(QString("edit%1").arg(IDC_PATH));
    m_pathEdit->setReadOnly(true);
    m_select = new QPushButton(tr("Select"), this);
    m_select->setObjectName(QString("button%1").arg(IDC_SELECT));
    m_view = new QStackedWidget(this);
    m_view->setObjectName(QString("view%1").arg(IDC_BROWSER));
    m_view->setMinimumSize(240, 180);
    m_picture = new QLabel(m_view);
    m_picture->setAlignment(Qt::AlignCenter);
    m_browser = new QTextBrowser(m_view);
    // Local pages only: a link is never opened elsewhere.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_view->insertWidget(kPicturePage, m_picture);
    m_view->insertWidget(kBrowserPage, m_browser);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_pathEdit, 0, 0);
    grid->addWidget(m_select, 0, 1);
    grid->addWidget(m_view, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    connect(m_select, &QPushButton::clicked, this, &CCoverPage::OnSelect);
}

void CCoverPage::OnInitDialog()
{
    m_pathEdit->setText(QString::fromStdString(m_coverPath));
    Navigate(m_coverPath);
}

bool CCoverPage::OnOK()
{
    return true; // the path changes only through Select
}

void CCoverPage::OnSelect()
{
    std::string path;
    if (m_chooseFile) {
        path = m_chooseFile();
    } else {
        const QFileInfo current(QString::fromStdString(m_coverPath));
        path = QFileDialog::getOpenFileName(this, tr("Select"), m_coverPath.empty() ? QString() : current.absolutePath(),
                                            tr("Image Files (*.htm *.html *.jpg *.gif)"),
                                            nullptr, QFileDialog::ReadOnly)
                   .toStdString();
    }
    // An empty path means Cancel and keeps the present cover.
    if (!path.empty())
        SelectFile(path);
}

void CCoverPage::SelectFile(const std::string& path)
{
    m_coverPath = path;
    m_coverTitle = GetFileTitleNoExt(path);
    m_pathEdit->setText(QString::fromStdString(m_coverPath));
    Navigate(m_coverPath);
}

bool CCoverPage::Navigate(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // Both viewers are emptied before any check, so a failure cannot leave the previous cover on
    // view.
    m_picture->clear();
    m_browser->clear();
    if (path.empty() || !QFileInfo(file).isFile()) {
        m_view->setCurrentIndex(kPicturePage);
        return false;
    }
    if (IsPage(file)) {
        // Relative names inside the page are looked up in the page's own folder.
        m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
        m_browser->setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        m_view->setCurrentIndex(kBrowserPage);
        return !m_browser->document()->isEmpty();
    }
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    m_view->setCurrentIndex(kPicturePage);
    if (image.isNull())
        return false;
    // A stack not yet laid out to a useful width falls back to its minimum of 240 by 180, where a
    // 600 by 600 picture becomes 180 by 180.
    const QSize room = m_view->size().isValid() && m_view->width() > 10 ? m_view->size() : m_view->minimumSize();
    m_picture->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}
