/*
 * Runs a modal settings dialog over plain integer members. exec() loads the members into the
 * widgets through OnInitDialog() before the event loop starts, and accept() carries the values
 * back once the four number fields have passed their checks. The constructor builds widgets and
 * layout but sets no values or ranges. The Field enum is the common index of kFields, m_edits and
 * the value arrays. Cancel ends in reject() and leaves the members as the caller filled them.
 */
#include "views/sheets/SystemDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "app/MessageBox.h"
#include "audio/DShowStream.h"
#include "res/StringTable.h"
#include "views/sheets/SpinEdit.h"

namespace {

struct FieldInfo {
    int editId;
    const char* label;
    int low, high;
};
// Rows follow the order of CSystemDlg::Field, because one index picks the label, the limits, the
// edit and the value. A new field needs a row here, an entry before FieldCount, and a place in
// both OnInitDialog() and accept().
constexpr FieldInfo kFields[CSystemDlg::FieldCount] = {
    {1373, "Frame Length", 50, 19200},
    {1374, "Frame Interrupt", 10, 400},
    {1375, "Audio latency", 5, 100},
    {1379, "Video latency", 10, 1500},
};

} // namespace

CSystemDlg::CSystemDlg(QWidget* parent) : QDialog(parent), m_decoderCheck(IsMp3DecoderAvailable)
{
    setWindowTitle(tr("System advanced users"));
    setObjectName(QString("dialog%1").arg(IDD));

    auto* times = new QGroupBox(tr("Time in ms"), this);
    auto* tg = new QGridLayout(times);
    for (int f = 0; f < FieldCount; ++f) {
        // The second id is the edit's id plus 3, giving 1376 to 1378 for the first three fields,
        // but plus 1 for the video latency, giving 1380.
        m_edits[f] = new SpinEdit(times, kFields[f].editId, kFields[f].editId + 3 - (f == VideoLatency ? 2 : 0));
        tg->addWidget(new QLabel(tr(kFields[f].label), times), f, 0);
        tg->addWidget(m_edits[f], f, 1);
    }
    m_codec = new QCheckBox(tr("Use FFmpeg's MP3 decoder"), this);
    m_codec->setObjectName(QString("check%1").arg(IDC_DXMEDIA));

    auto* priority = new QGroupBox(tr("Priority"), this);
    auto* pg = new QGridLayout(priority);
    m_priorityBar = new QSlider(Qt::Horizontal, priority);
    m_priorityBar->setObjectName(QString("slider%1").arg(IDC_PRIORITY));
    m_priorityBar->setTickPosition(QSlider::TicksBelow);
    m_priorityBar->setTickInterval(1);
    m_priorityBar->setPageStep(1);
    pg->addWidget(m_priorityBar, 0, 0, 1, 3);
    pg->addWidget(new QLabel(tr("normal"), priority), 1, 0, Qt::AlignLeft);
    pg->addWidget(new QLabel(tr("high"), priority), 1, 1, Qt::AlignHCenter);
    pg->addWidget(new QLabel(tr("real time"), priority), 1, 2, Qt::AlignRight);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSystemDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSystemDlg::reject);

    auto* top = new QVBoxLayout(this);
    top->addWidget(times);
    top->addWidget(m_codec);
    top->addWidget(priority);
    top->addWidget(buttons);
}

int CSystemDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CSystemDlg::OnInitDialog()
{
    const int values[FieldCount] = {m_dxBuffer, m_dxInterval, m_dxLatency, m_videoLatency};
    for (int f = 0; f < FieldCount; ++f) {
        m_edits[f]->SetRange(kFields[f].low, kFields[f].high);
        m_edits[f]->SetAccel({{0, 1}, {3, 10}});
        m_edits[f]->SetValue(values[f]);
    }
    m_codec->setChecked(m_dxMedia != 0);
    // Positions 0, 1 and 2 match the labels normal, high and real time; QSlider clamps an
    // m_priority outside them.
    m_priorityBar->setRange(0, 2);
    m_priorityBar->setValue(m_priority);
}

void CSystemDlg::accept()
{
    // The numbers stay in this local array until the last field has passed, so a refused one
    // leaves the dialog open with no member changed.
    int values[FieldCount];
    for (int f = 0; f < FieldCount; ++f)
        if (!m_edits[f]->Exchange(values[f], kFields[f].low, kFields[f].high))
            return;
    int codec = m_codec->isChecked() ? 1 : 0;
    // Only switching it on asks whether the decoder is there.
    if (m_dxMedia == 0 && codec == 1 && !(m_decoderCheck && m_decoderCheck())) {
        // An empty m_decoderCheck counts as no decoder. The dialog still closes with OK after the
        // message, and the other settings are stored.
        ShowMessageBox(LoadStringResource(IDS_NO_MP3_CODEC), MB_OK | MB_ICONEXCLAMATION, this);
        codec = 0;
        m_codec->setChecked(false);
    }
    m_dxBuffer = values[Buffer];
    m_dxInterval = values[Interval];
    m_dxLatency = values[Latency];
    m_videoLatency = values[VideoLatency];
    m_dxMedia = codec;
    m_priority = m_priorityBar->value();
    QDialog::accept();
}
