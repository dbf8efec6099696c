/*
 * Shows what one output device can do and edits its sampling rate, channel count and speaker
 * setup. The constructor only builds the widgets; exec copies the public members into them through
 * OnInitDialog, and accept copies the three editable values back. The caller must therefore fill
 * the members before exec, and a cancelled dialog leaves them as they were.
 */
#include "views/sheets/DxDeviceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "views/sheets/SpinEdit.h"

CDxDeviceDlg::CDxDeviceDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString("dialog%1").arg(IDD));
    m_maxRateEdit = new QLineEdit(this);
    m_maxRateEdit->setObjectName(QString("edit%1").arg(IDC_MAX_RATE));
    m_maxRateEdit->setReadOnly(true);
    const char* capsLabels[] = {"Pitch", "Driver emulated", "Driver certified"};
    const int capsIds[] = {IDC_PITCH, IDC_EMULATED, IDC_CERTIFIED};
    for (int i = 0; i < 3; ++i) {
        m_caps[i] = new QCheckBox(tr(capsLabels[i]), this);
        m_caps[i]->setObjectName(QString("check%1").arg(capsIds[i]));
        // They only show what the device can do.
        m_caps[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Ignoring the mouse is not enough: with focus, the space bar could still toggle the box.
        m_caps[i]->setFocusPolicy(Qt::NoFocus);
    }
    m_format = new QComboBox(this);
    m_format->setObjectName(QString("combo%1").arg(IDC_FORMAT));
    m_channelsEdit = new SpinEdit(this, IDC_CHANNELS, IDC_CHANNELS_SPIN);
    m_channelsEdit->Edit()->setReadOnly(true);
    m_speakerCombo = new QComboBox(this);
    m_speakerCombo->setObjectName(QString("combo%1").arg(IDC_SPEAKER));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Max sampling rate"), this), 0, 0);
    grid->addWidget(m_maxRateEdit, 0, 1);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(m_caps[i], 1 + i, 1);
    // No device here reports an emulated or certified driver: those two are not shown.
    m_caps[1]->setVisible(false);
    m_caps[2]->setVisible(false);
    grid->addWidget(new QLabel(tr("Format"), this), 4, 0);
    grid->addWidget(m_format, 4, 1);
    grid->addWidget(new QLabel(tr("Channel nb"), this), 5, 0);
    grid->addWidget(m_channelsEdit, 5, 1);
    grid->addWidget(new QLabel(tr("Speaker"), this), 6, 0);
    grid->addWidget(m_speakerCombo, 6, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDxDeviceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDxDeviceDlg::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);
}

int CDxDeviceDlg::exec()
{
    // The widgets are filled here and not by the constructor, so a dialog opened with show() would
    // come up empty.
    OnInitDialog();
    return QDialog::exec();
}

void CDxDeviceDlg::OnInitDialog()
{
    setWindowTitle(QString("Sound device %1: %2").arg(m_card + 1).arg(QString::fromStdString(m_deviceName)));
    m_maxRateEdit->setText(QString::number(m_maxRate));
    const int flags[3] = {m_continuous, m_emulated, m_certified};
    for (int i = 0; i < 3; ++i)
        m_caps[i]->setChecked(flags[i] != 0);
    m_channelsEdit->SetRange(1, 2);
    m_channelsEdit->SetValue(m_channels);
    m_format->clear();
    for (int rate : kRates)
        m_format->addItem(QString::number(rate));
    // A rate that is not in the list gives -1 and leaves the box without a selection: 44100
    // selects entry 2, 96000 selects nothing.
    m_format->setCurrentIndex(m_format->findText(QString::number(m_rate), Qt::MatchStartsWith));
    m_speakerCombo->clear();
    for (const char* name : kSpeakers)
        m_speakerCombo->addItem(name);
    // Speaker numbers are positions in kSpeakers counted from 1, so 5 shows entry 4. The number 4
    // needs no test, as the fallback is its own entry, 3; 0 or 7 also show STEREO.
    const bool listed = m_speaker == 1 || m_speaker == 2 || m_speaker == 3 || m_speaker == 5;
    m_speakerCombo->setCurrentIndex(listed ? m_speaker - 1 : kStereo - 1);
}

void CDxDeviceDlg::accept()
{
    int channels = m_channels;
    // The count is read into a local first, so a refused value keeps the dialog open with no
    // member changed yet.
    if (!m_channelsEdit->Exchange(channels, 1, 2))
        return;
    const int entry = m_speakerCombo->currentIndex();
    m_speaker = (entry >= 0 && entry <= 4) ? entry + 1 : kStereo;
    // The box was filled from kRates in order, so its index is also the array index. Without a
    // selection the old rate stays.
    if (m_format->currentIndex() >= 0)
        m_rate = kRates[m_format->currentIndex()];
    m_channels = channels;
    QDialog::accept();
}
