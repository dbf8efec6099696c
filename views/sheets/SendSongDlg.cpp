/*
 * Asks for the start position, part count, beats per part and save switch of a song to be cut. The
 * caller sets the public members, including the limit m_maxParts, and calls exec, which loads them
 * into the controls before showing the dialog. Send checks the part count and only then copies the
 * controls back, so after Cancel or a refused count the members are as they were.
 */
#include "views/sheets/SendSongDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "views/sheets/SpinEdit.h"

CSendSongDlg::CSendSongDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Rondeq Send Song"));
    setObjectName(QString("dialog%1").arg(IDD));
    m_startEdit = new QLineEdit(this);
    m_startEdit->setObjectName(QString("edit%1").arg(IDC_START));
    m_partsEdit = new SpinEdit(this, IDC_PARTS, IDC_PARTS_SPIN);
    m_beatsCombo = new QComboBox(this);
    m_beatsCombo->setObjectName(QString("combo%1").arg(IDC_BEATS));
    m_beatsCombo->setEditable(true);
    // Return in the edit must not add an entry: accept uses the entry's index to look up
    // kBeatCounts.
    m_beatsCombo->setInsertPolicy(QComboBox::NoInsert);
    m_saveCheck = new QCheckBox(tr("Save part in file"), this);
    m_saveCheck->setObjectName(QString("check%1").arg(IDC_SAVE));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Start position"), this), 0, 0);
    grid->addWidget(m_startEdit, 0, 1);
    grid->addWidget(new QLabel(tr("Nb part"), this), 1, 0);
    grid->addWidget(m_partsEdit, 1, 1);
    grid->addWidget(new QLabel(tr("(0= song end )"), this), 1, 2);
    grid->addWidget(new QLabel(tr("Nb beat per part"), this), 2, 0);
    grid->addWidget(m_beatsCombo, 2, 1);
    grid->addWidget(m_saveCheck, 3, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send = buttons->addButton(tr("Send"), QDialogButtonBox::AcceptRole);
    send->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSendSongDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSendSongDlg::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
}

int CSendSongDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CSendSongDlg::OnInitDialog()
{
    m_startEdit->setText(QString::fromStdString(m_start));
    m_partsEdit->SetRange(0, m_maxParts);
    m_partsEdit->SetValue(m_parts);
    // Emptied first, since each exec fills the list again; the order must stay that of
    // kBeatCounts.
    m_beatsCombo->clear();
    for (int count : kBeatCounts)
        m_beatsCombo->addItem(QString::number(count));
    // A count that isn't listed gives index -1, which selects no entry.
    m_beatsCombo->setCurrentIndex(m_beatsCombo->findText(QString::number(m_beatsPerPart), Qt::MatchExactly));
    m_saveCheck->setChecked(m_saveParts != 0);
}

void CSendSongDlg::accept()
{
    // The companion program cuts whole parts only: a count outside 0..limit is refused.
    int parts = m_parts;
    // Read into a local so that a refusal leaves m_parts alone: with a limit of 100, typing 150
    // shows the range message and the dialog stays open.
    if (!m_partsEdit->Exchange(parts, 0, m_maxParts))
        return;
    // Only a listed count is taken; anything else typed keeps the count as it was.
    const int entry = m_beatsCombo->findText(m_beatsCombo->currentText().trimmed(), Qt::MatchExactly);
    // Typing " 16 " finds entry 4 and so 16; typing 12 finds nothing.
    if (entry >= 0)
        m_beatsPerPart = kBeatCounts[entry];
    m_parts = parts;
    m_start = m_startEdit->text().toStdString();
    m_saveParts = m_saveCheck->isChecked() ? 1 : 0;
    QDialog::accept();
}
