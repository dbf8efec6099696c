/*
 * Lets the user choose a folder and runs the installation from the Next button, on the UI thread.
 * The page is also the installer's InstallerUi, so progress and messages come back into it while
 * RunInstall is still on the stack. OnNext guards that stretch with m_busy, and reject() respects
 * the same counter. Once the installer reports success, the page is rearranged in place and the
 * next click on the same button closes it.
 */
#include "setup/installer/MasterPage.h"

#include "setup/common/SetupLists.h"
#include "setup/installer/InstallerPicture.h"
#include "setup/installer/InstallerTexts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <climits>

// The installer receives *this before the message sink and the widget pointers are initialised, so
// its constructor must not call back into the page.
MasterPage::MasterPage(const std::filesystem::path& setupFolder, const SetupRoots& roots, DesktopToolRunner runTool,
                       Installer::FreeSpaceQuery freeSpace, QWidget* parent)
    : QDialog(parent), m_setupFolder(setupFolder),
      m_installer(setupFolder, roots, *this, std::move(runTool), std::move(freeSpace))
{
    setWindowTitle(InstallerTexts::Caption);
    // The default sink opens a modal box and blocks until it is answered, which also holds up an
    // installation that is reporting through it.
    m_messageSink = [this](const QString& text, bool error) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, InstallerTexts::Caption, text,
                        QMessageBox::Ok, this);
        box.exec();
    };
    m_chooseFolder = [this](const QString& current) {
        return QFileDialog::getExistingDirectory(this, QString(), current);
    };

    auto* body = new QVBoxLayout;
    m_folderLabel = new QLabel(InstallerTexts::InstallDirectory);
    body->addWidget(m_folderLabel);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(QString::fromStdString(roots.defaultTarget.string()));
    // PATH_MAX counts the terminating null, so the longest text is one less, 4095 where it is
    // 4096.
    m_folder->setMaxLength(PATH_MAX - 1);
    m_folder->setMinimumWidth(320);
    m_browse = new QPushButton(InstallerTexts::Browse);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    body->addLayout(folderRow);
    m_status = new QLabel;
    // Room for two lines is reserved from the start, so a wrapped status text does not push the
    // layout around.
    m_status->setMinimumHeight(m_status->fontMetrics().height() * 2);
    m_status->setWordWrap(true);
    body->addWidget(m_status);
    m_installedText = new QLabel(InstallerTexts::Installed);
    m_installedText->setAlignment(Qt::AlignCenter);
    QFont emphasis = m_installedText->font();
    emphasis.setPointSize(emphasis.pointSize() + 2);
    emphasis.setBold(true);
    m_installedText->setFont(emphasis);
    m_installedText->hide();
    body->addWidget(m_installedText, 1);
    body->addStretch(1);

    auto* buttons = new QHBoxLayout;
    m_readMe = new QPushButton(InstallerTexts::ReadMe);
    m_back = new QPushButton(InstallerTexts::Back);
    m_next = new QPushButton(InstallerTexts::Next);
    m_cancel = new QPushButton(InstallerTexts::Cancel);
    m_next->setDefault(true);
    buttons->addWidget(m_readMe);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addWidget(m_cancel);
    body->addLayout(buttons);

    auto* page = new QHBoxLayout(this);
    page->addWidget(new InstallerPicture);
    page->addLayout(body, 1);

    connect(m_next, &QPushButton::clicked, this, &MasterPage::OnNext);
    // reject() is virtual and QDialog also calls it for Escape and for closing the window, so
    // those routes meet the same busy check as Cancel.
    connect(m_cancel, &QPushButton::clicked, this, &MasterPage::reject);
    connect(m_browse, &QPushButton::clicked, this, &MasterPage::OnBrowse);
    connect(m_readMe, &QPushButton::clicked, this, &MasterPage::ShowReadMe);
    connect(m_back, &QPushButton::clicked, this, [this] { done(2); });

    // With the default folder selected, typing replaces it at once.
    m_folder->selectAll();
    m_folder->setFocus();
}

void MasterPage::reject()
{
    if (m_busy == 0)
        done(-1);
}

void MasterPage::OnNext()
{
    // A message box shown during the installation runs its own event loop, so this slot could be
    // entered again before RunInstall returns.
    if (m_busy > 0)
        return;
    // After a completed installation this button reads Finish, and the click must close the page
    // rather than install again.
    if (m_installer.IsInstalled()) {
        done(0);
        return;
    }
    ++m_busy;
    m_next->setEnabled(false);
    m_cancel->setEnabled(false);
    const int result = m_installer.RunInstall(m_folder->text().toStdString());
    // The page closes with the installer's own code. The counter is lowered first, so IsBusy() is
    // false by the time exec() returns.
    if (result < 0) {
        --m_busy;
        done(result);
        return;
    }
    // A result of 0 or more does not by itself mean success. If nothing was installed, the page
    // stays open with its folder text and Next works again.
    if (m_installer.IsInstalled())
        ShowInstalled();
    m_next->setEnabled(true);
    m_cancel->setEnabled(true);
    --m_busy;
}

void MasterPage::ShowInstalled()
{
    // The casts give the braced list a single element type; a range-for cannot deduce one from
    // mixed widget pointers.
    for (QWidget* w : {static_cast<QWidget*>(m_folder), static_cast<QWidget*>(m_folderLabel),
                       static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_browse),
                       static_cast<QWidget*>(m_back)})
        w->hide();
    m_installedText->show();
    m_next->setText(InstallerTexts::Finish);
    m_cancel->hide();
}

void MasterPage::OnBrowse()
{
    if (m_installer.IsInstalled())
        return;
    // An empty answer means the browser was cancelled, and the typed folder is kept.
    const QString chosen = m_chooseFolder(m_folder->text());
    if (!chosen.isEmpty())
        m_folder->setText(chosen);
}

void MasterPage::ShowReadMe()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString((m_setupFolder / SetupLists::ReadMe).string())));
}

void MasterPage::SetStatusText(const std::string& text)
{
    m_status->setText(QString::fromStdString(text));
    // The installation runs on this thread: let the line show each step.
    m_status->repaint();
}

// Goes through the replaceable sink, so the installer's messages can be answered without a window.
void MasterPage::ShowMessage(const std::string& text, bool error)
{
    m_messageSink(QString::fromStdString(text), error);
}
