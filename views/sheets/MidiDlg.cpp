/*
 * Builds a small form, loads it from the dialog's public members and copies it back when OK is
 * pressed. exec() runs OnInitDialog() first, so the members must hold their values before it is
 * called. accept() is where m_midi, m_device, m_note and m_config are written back, so Cancel
 * leaves them as they were. m_restart is cleared when a run starts, set by control signals and
 * read by accept() to decide on the restart message.
 */
#include "views/sheets/MidiDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

#include "app/MessageBox.h"
#include "res/StringTable.h"
#include "views/sheets/ComboSelect.h"

CMidiDlg::CMidiDlg(std::vector<std::string> devices, QWidget* parent) : QDialog(parent), m_devices(std::move(devices))
{
    setWindowTitle(tr("Midi"));
    setObjectName(QString("dialog%1").arg(IDD));
    m_midiCheck = new QCheckBox(this);
    m_midiCheck->setObjectName(QString("check%1").arg(IDC_MIDI));
    m_deviceCombo = new QComboBox(this);
    m_deviceCombo->setObjectName(QString("combo%1").arg(IDC_DEVICE));
    m_deviceCombo->setMinimumContentsLength(24);
    m_deviceCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_noteCombo = new QComboBox(this);
    m_noteCombo->setObjectName(QString("combo%1").arg(IDC_NOTE));
    m_noteCombo->setMaxVisibleItems(24);
    m_configEdit = new QLineEdit(this);
    m_configEdit->setObjectName(QString("edit%1").arg(IDC_CONFIG));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Driver Midi"), this), 0, 0);
    grid->addWidget(m_midiCheck, 0, 1);
    grid->addWidget(m_deviceCombo, 0, 2);
    grid->addWidget(new QLabel(tr("Start Midi Key"), this), 1, 0);
    grid->addWidget(m_noteCombo, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(tr("Config File"), this), 2, 0);
    grid->addWidget(m_configEdit, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMidiDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMidiDlg::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);

    // clicked comes from the user and not from setChecked(), so loading the box in OnInitDialog()
    // does not raise the flag.
    connect(m_midiCheck, &QCheckBox::clicked, this, [this] { m_restart = 1; });
    connect(m_deviceCombo, &QComboBox::currentIndexChanged, this, [this] { m_restart = 1; });
}

// The remainder by 12 picks the note and the quotient is the octave: key 36 gives C3, key 61 gives
// C#5. A key outside 0..119 gives an empty string, which also keeps a negative remainder from
// indexing the table.
std::string CMidiDlg::KeyName(int key)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    if (key < 0 || key >= kKeyCount)
        return {};
    return names[key % 12] + std::to_string(key / 12);
}

int CMidiDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CMidiDlg::OnInitDialog()
{
    m_restart = 0;
    {
        const QSignalBlocker block(m_deviceCombo);
        m_deviceCombo->clear();
        // Sorts a copy, so m_devices keeps the caller's order.
        std::vector<std::string> sorted = m_devices;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& name : sorted)
            m_deviceCombo->addItem(QString::fromStdString(name));
    }
    SelectStoredName(m_deviceCombo, QString::fromStdString(m_device));
    m_noteCombo->clear();
    // Keys are added from 0 upwards, so the combo index is the key number; accept() relies on
    // this.
    for (int key = 0; key < kKeyCount; ++key)
        m_noteCombo->addItem(QString::fromStdString(KeyName(key)));
    m_noteCombo->setCurrentIndex(m_note >= 0 && m_note < kKeyCount ? m_note : -1);
    m_midiCheck->setChecked(m_midi != 0);
    m_configEdit->setText(QString::fromStdString(m_config));
}

void CMidiDlg::accept()
{
    m_device = m_deviceCombo->currentText().toStdString();
    // Index -1 means the loaded note was out of range and no key was picked; m_note then keeps its
    // value.
    if (m_noteCombo->currentIndex() >= 0)
        m_note = m_noteCombo->currentIndex();
    if (m_restart)
        ShowMessageBox(LoadStringResource(IDS_RESTART_NEEDED), MB_OK | MB_ICONINFORMATION, this);
    m_midi = m_midiCheck->isChecked() ? 1 : 0;
    m_config = m_configEdit->text().toStdString();
    QDialog::accept();
}
