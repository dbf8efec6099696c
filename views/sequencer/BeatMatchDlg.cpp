/*
 * Asks for a tempo under a text chosen by the caller, in a modal dialog with one number edit and a
 * spin. MatchBeats is the whole round trip: it starts the dialog from *bpm, and accept reads the
 * edit back into m_bpm before it closes.
 */
#include "views/sequencer/BeatMatchDlg.h"

#include "app/MessageBox.h"
#include "views/kit/DataExchange.h"
#include "views/kit/SpinFunctions.h"
#include "views/kit/StepSpin.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CBeatMatchDlg::CBeatMatchDlg(QWidget* parent, const std::string& text, double bpm)
    : QDialog(parent)
    , m_bpm(bpm)
    , m_label(new QLabel(QString::fromStdString(text), this))
    , m_edit(new QLineEdit(this))
    , m_spin(new StepSpin(this))
{
    setWindowTitle(QStringLiteral("Beat matching"));
    setObjectName(QString::number(IDD));
    m_label->setObjectName(QString::number(IDC_TEXT));
    m_edit->setObjectName(QString::number(IDC_BPM));
    m_spin->setObjectName(QString::number(IDC_SPIN));
    // Six significant digits, as the float exchange shows them.
    m_edit->setText(QString::number(m_bpm, 'g', 6));
    m_spin->SetRange(-8191, 8191);
    // The position starts at 0 whatever the tempo is; the handler below gets the edit as well as
    // the position to work out the new text.
    m_spin->SetPos(0);
    m_spin->SetAccel({{0, 1}, {2, 10}, {4, 100}});
    m_spin->SetBuddy(m_edit);
    connect(m_spin, &StepSpin::scrolled, this,
            [this](int code, int position) { SpinBpmEdit(m_spin, m_edit, code, position); });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBeatMatchDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Bpm"), this), 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(m_spin, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

// A null bpm starts the dialog at 100, and the caller learns only whether OK was pressed. Cancel
// leaves *bpm unchanged.
int CBeatMatchDlg::MatchBeats(QWidget* parent, const std::string& text, double* bpm)
{
    CBeatMatchDlg dlg(parent, text, bpm ? *bpm : 100.0);
    if (dlg.exec() != QDialog::Accepted)
        return IDCANCEL;
    if (bpm)
        *bpm = dlg.GetBpm();
    return IDOK;
}

void CBeatMatchDlg::accept()
{
    // When the text cannot be read as a number, the dialog stays open and exec goes on waiting.
    if (!ExchangeDouble(m_edit, m_bpm))
        return;
    QDialog::accept();
}
