/*
 * Lays out a page of editable rows under a line of titles and leaves the work on the rows to a
 * helper that shares the page's grid. The list m_list is the page's copy of the data: OnInitDialog
 * pushes it into the rows and OnOK pulls the edited rows back into it. It must therefore be filled
 * before OnInitDialog and read after OnOK.
 */
#include "views/dialogs/LocationsPage.h"

#include "app/DeckoraApp.h"
#include "views/dialogs/LocationRows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* Title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

CLocationsPage::CLocationsPage(QWidget* sheet)
    : QWidget(sheet)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Locations"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Title(tr("No"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(Title(tr("Location"), this), 0, 1);
    grid->addWidget(Title(tr("Name"), this), 0, 3);
    // The helper gets the same grid as the titles, which already occupy row 0, so rows and titles
    // share their column widths.
    m_rows = new CLocationRows(this, grid, 1);
    grid->setColumnStretch(3, 1);
    top->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* init = new QPushButton(tr("&Init"), this);
    init->setObjectName(QString::number(IDC_INIT));
    auto* sort = new QPushButton(tr("&Sort"), this);
    sort->setObjectName(QString::number(IDC_SORT));
    buttons->addWidget(init);
    buttons->addWidget(sort);
    buttons->addStretch(1);
    top->addLayout(buttons);
    top->addStretch(1);
    connect(init, &QPushButton::clicked, this, &CLocationsPage::OnInit);
    connect(sort, &QPushButton::clicked, this, &CLocationsPage::OnSort);
}

void CLocationsPage::SetUpperBound(int ms)
{
    m_rows->SetUpperBound(ms);
}

void CLocationsPage::OnInitDialog()
{
    m_rows->ShowList(m_list);
    // Without an application object the list is still shown; just the spin steps are left as they
    // were.
    if (const CDeckoraApp* app = CDeckoraApp::Get())
        m_rows->SetSpinAccel(app->m_settings.avance, app->m_settings.accel);
}

void CLocationsPage::OnOK()
{
    m_rows->ReadList(m_list);
}

void CLocationsPage::OnInit()
{
    m_rows->Clear();
}

void CLocationsPage::OnSort()
{
    m_rows->Sort(m_list);
}
