/*
 * Lets the user edit one media's locations on a working copy. EditLocations fills m_list, exec
 * shows it in the rows, accept reads the rows back, and EditLocations then sorts, compares and
 * stores the result. While the dialog is open the row texts are ahead of m_list, which catches up
 * on Sort and OK, and for a single row on Save. m_list must be filled before exec, because that is
 * when the rows take their contents.
 */
#include "views/dialogs/LocationsDlg.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "views/dialogs/LocationRows.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// CLocationRows fills columns 0 to 3, so these are the first two free ones.
constexpr int kGoColumn = 4;
constexpr int kSaveColumn = 5;

QLabel* Title(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

CLocationsDlg::CLocationsDlg(QWidget* parent, CMedia* media, CDeckoraDoc* doc)
    : QDialog(parent), m_media(media), m_doc(doc)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(tr("Locations"));
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(Title(tr("No"), this), 0, 0, Qt::AlignRight);
    grid->addWidget(Title(tr("Location"), this), 0, 1);
    grid->addWidget(Title(tr("Name"), this), 0, 3);
    grid->addWidget(Title(tr("Shift+no"), this), 0, kGoColumn, Qt::AlignHCenter);
    grid->addWidget(Title(tr("Ctrl+no"), this), 0, kSaveColumn, Qt::AlignHCenter);
    // Grid row 0 holds the titles, so location n sits in grid row n + 1 here and for the buttons
    // below.
    m_rows = new CLocationRows(this, grid, 1);
    grid->setColumnStretch(3, 1);

    for (int n = 0; n < CLocationRows::kRows; ++n) {
        auto* go = new QPushButton(tr("&Go"), this);
        go->setObjectName(QString::number(ID_GO_FIRST + n));
        // With auto-default off on the row buttons, Enter goes to OK rather than to one of them.
        go->setAutoDefault(false);
        go->setToolTip(tr("Play from location %1 (Shift+F%1)").arg(n + 1));
        auto* save = new QPushButton(tr("&Save"), this);
        save->setObjectName(QString::number(ID_SAVE_FIRST + n));
        save->setAutoDefault(false);
        save->setToolTip(tr("Store the current position as location %1 (Ctrl+F%1)").arg(n + 1));
        grid->addWidget(go, n + 1, kGoColumn);
        grid->addWidget(save, n + 1, kSaveColumn);
        connect(go, &QPushButton::clicked, this, [this, n] { OnGoLocation(n); });
        connect(save, &QPushButton::clicked, this, [this, n] { OnSaveLocation(n); });

        // Qt numbers the function keys in sequence, so n = 9 gives F10.
        const int fkey = Qt::Key_F1 + n;
        auto* goKey = new QShortcut(QKeySequence(Qt::SHIFT | fkey), this);
        auto* saveKey = new QShortcut(QKeySequence(Qt::CTRL | fkey), this);
        connect(goKey, &QShortcut::activated, this, [this, n] { OnGoLocation(n); });
        connect(saveKey, &QShortcut::activated, this, [this, n] { OnSaveLocation(n); });
    }
    top->addLayout(grid);

    auto* row = new QHBoxLayout;
    auto* init = new QPushButton(tr("&Init"), this);
    init->setObjectName(QString::number(IDC_INIT));
    init->setAutoDefault(false);
    auto* sort = new QPushButton(tr("&Sort"), this);
    sort->setObjectName(QString::number(IDC_SORT));
    sort->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    connect(init, &QPushButton::clicked, this, &CLocationsDlg::OnInit);
    connect(sort, &QPushButton::clicked, this, &CLocationsDlg::OnSort);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLocationsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLocationsDlg::reject);
    row->addWidget(init);
    row->addWidget(sort);
    row->addStretch(1);
    row->addWidget(buttons);
    top->addLayout(row);
}

int CLocationsDlg::EditLocations(QWidget* parent, CMedia* media, CDeckoraDoc* doc)
{
    if (!media)
        return QDialog::Rejected;
    CLocationsDlg dialog(parent, media, doc);
    dialog.m_list.Clear();
    dialog.m_list.Copy(media->GetLocations());
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        // Sorting comes first so that the comparison and the stored list both see the final order:
        // times entered as 5000 and 2000 are kept as 2000 and 5000.
        CLocationList edited = dialog.m_list;
        edited.SortByPosition();
        // Locations live in the media base: a change must not pass unsaved.
        if (!(edited == media->GetLocations()) && doc)
            doc->SetModifiedFlag(1);
        // Has to follow the comparison, since copying makes the two lists equal.
        media->GetLocations().Copy(edited);
    }
    return result;
}

int CLocationsDlg::OnInitDialog()
{
    if (!m_media)
        return 0;
    m_rows->ShowList(m_list);
    // Without an application object the steps set by the rows' constructor stay in force.
    if (const CDeckoraApp* app = CDeckoraApp::Get())
        m_rows->SetSpinAccel(app->m_settings.avance, app->m_settings.accel);
    // This limits the spins only; a typed time is read back without being held to it.
    m_rows->SetUpperBound(m_media->GetEndPos());
    return 1;
}

int CLocationsDlg::exec()
{
    // The rows are filled here rather than in the constructor, which gives EditLocations time to
    // put the media's list into m_list.
    if (!OnInitDialog())
        return QDialog::Rejected;
    return QDialog::exec();
}

void CLocationsDlg::accept()
{
    // EditLocations looks at m_list as soon as exec returns, so the rows are read before closing.
    // Cancel skips this, and the media keeps its list.
    m_rows->ReadList(m_list);
    QDialog::accept();
}

void CLocationsDlg::OnInit()
{
    // Only the texts go; m_list keeps its entries until Sort or OK reads the empty rows as -1.
    m_rows->Clear();
}

void CLocationsDlg::OnSort()
{
    m_rows->Sort(m_list);
}

void CLocationsDlg::OnGoLocation(int n)
{
    if (!m_media || !m_doc || n < 0 || n >= CLocationRows::kRows)
        return;
    // The time comes from the edit, not from m_list, so one just typed or stepped can be tried
    // before OK. An empty row gives -1 and does nothing.
    const int ms = m_rows->GetRowTime(n);
    if (ms < 0)
        return;
    m_doc->SeekMedia(m_media, 0, ms);
}

void CLocationsDlg::OnSaveLocation(int n)
{
    if (!m_media || n < 0 || n >= CLocationRows::kRows)
        return;
    // Read once, so the list and the row get the same value even while the media plays on.
    const int position = m_media->GetPosition();
    m_list.At(n).SetPosition(position);
    m_list.EnsureCount(n + 1);
    m_rows->SetRowTime(n, position);
    // Takes the name as typed so far, so the stored entry is complete; the texts of the other rows
    // are not read here.
    m_list.At(n).SetName(m_rows->GetNameEdit(n)->text().toStdString());
}
