/*
 * Builds the About box from top to bottom as a title and version label, an OK button and the
 * built-in page; each widget has a parent, so Qt frees them with the dialog.
 */
#include "views/AboutDlg.h"

#include "res/Resources.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>


CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_browser(new QTextBrowser(this))
{
    InitBuiltInResources();
    setWindowTitle(QStringLiteral("About Tavello Pro"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(LoadStringResource(IDS_APP_TITLE)) + QStringLiteral(" Version 1.0"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    m_browser->setObjectName(QString::number(IDC_BROWSER));
    // Only the built-in page: links do not navigate away from it.
    m_browser->setOpenLinks(false);
    m_browser->setSource(QUrl(QStringLiteral("qrc:/html/about.htm")));
    // The stretch of 1 gives spare height to the page.
    layout->addWidget(m_browser, 1);
    resize(420, 320);
}
