/*
 * Edits nine frequencies: three kill frequencies and a lower and upper limit for each of three
 * bands. The controls sit in one array indexed by Field, and Member maps the same index to the
 * matching public int, so loading, resetting and storing are plain loops. The caller sets the
 * members, calls exec(), which loads the controls, and reads the members back once accept() has
 * checked and stored the values.
 */
#include "views/sheets/EqualizationDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "views/sheets/SpinEdit.h"

namespace {

// Indexed by Field, like kDefaults and the table in Member: a change to the order of the enum has
// to be made in all three.
constexpr int kEditIds[CEqualizationDlg::FieldCount] = {1366, 1368, 1372, 1384, 1390, 1386, 1392, 1388, 1394};
constexpr int kDefaults[CEqualizationDlg::FieldCount] = {200, 500, 3000, 20, 500, 200, 5000, 2000, 20000};
constexpr int kMinWidth = 10;

} // namespace

CEqualizationDlg::CEqualizationDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("EQUALIZATION"));
    setObjectName(QString("dialog%1").arg(IDD));
    for (int f = 0; f < FieldCount; ++f)
        m_edits[f] = new SpinEdit(this, kEditIds[f], kEditIds[f] + 1);

    auto* kill = new QGroupBox(tr("Killer Frequency"), this);
    auto* kg = new QGridLayout(kill);
    const char* bands[] = {"Bass", "Middle", "Treble"};
    for (int b = 0; b < 3; ++b) {
        kg->addWidget(new QLabel(tr(bands[b]), kill), b, 0);
        kg->addWidget(m_edits[KillBass + b], b, 1);
    }
    auto* eq = new QGroupBox(tr("Equalization"), this);
    auto* eg = new QGridLayout(eq);
    eg->addWidget(new QLabel(tr("Band inf"), eq), 0, 1);
    eg->addWidget(new QLabel(tr("Band sup"), eq), 0, 2);
    for (int b = 0; b < 3; ++b) {
        eg->addWidget(new QLabel(tr(bands[b]), eq), b + 1, 0);
        // The limits lie in low, high pairs from BassLow on: b = 1 gives fields 5 and 6, MidLow
        // and MidHigh.
        eg->addWidget(m_edits[BassLow + 2 * b], b + 1, 1);
        eg->addWidget(m_edits[BassHigh + 2 * b], b + 1, 2);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(tr("Default"), QDialogButtonBox::ResetRole);
    defaults->setObjectName(QString("button%1").arg(IDC_DEFAULT));
    connect(defaults, &QPushButton::clicked, this, &CEqualizationDlg::OnDefault);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEqualizationDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEqualizationDlg::reject);

    auto* top = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(kill);
    groups->addWidget(eq);
    top->addLayout(groups);
    top->addWidget(buttons);
}

int* CEqualizationDlg::Member(int field)
{
    int* members[FieldCount] = {&m_kGrave, &m_kMedium1, &m_kAigu,    &m_fGrave, &m_qGrave,
                                &m_fMedium, &m_qMedium,  &m_fAigu, &m_qAigu};
    return members[field];
}

int CEqualizationDlg::exec()
{
    // Loaded here and not in the constructor, because the caller sets the members between the two.
    OnInitDialog();
    return QDialog::exec();
}

void CEqualizationDlg::OnInitDialog()
{
    for (int f = 0; f < FieldCount; ++f) {
        m_edits[f]->SetRange(kLow, kHigh);
        m_edits[f]->SetAccel({{0, 1}, {2, 10}, {4, 40}, {6, 100}});
        m_edits[f]->SetValue(*Member(f));
    }
}

void CEqualizationDlg::OnDefault()
{
    for (int f = 0; f < FieldCount; ++f) {
        *Member(f) = kDefaults[f];
        m_edits[f]->SetValue(kDefaults[f]);
    }
}

void CEqualizationDlg::accept()
{
    // Values are worked on in a local array; a refused one returns with the dialog still open and
    // no member changed.
    int values[FieldCount];
    for (int f = 0; f < FieldCount; ++f)
        if (!m_edits[f]->Exchange(values[f], kLow, kHigh))
            return;
    // A band needs room above its lower limit.
    for (int b = 0; b < 3; ++b) {
        int& low = values[BassLow + 2 * b];
        int& high = values[BassHigh + 2 * b];
        // Capping the lower limit at 19990 first keeps the widened upper one within range:
        // 20000..20000 becomes 19990..20000, while 500..300 becomes 500..510.
        low = std::min(low, kHigh - kMinWidth);
        if (high < low + kMinWidth)
            high = low + kMinWidth;
    }
    for (int f = 0; f < FieldCount; ++f)
        *Member(f) = values[f];
    QDialog::accept();
}
