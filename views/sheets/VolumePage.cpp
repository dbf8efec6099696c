/*
 * Edits a media's gain, volume, pan and fades through sliders, check boxes and number fields.
 * OnInitDialog() sets the ranges and then the values from the members; OnOK() checks the three
 * number fields first and writes the members after that. Fade lengths are milliseconds in the
 * members but whole seconds on screen, so both methods convert by 1000 and must stay in step.
 */
#include "views/sheets/VolumePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "views/sheets/SpinEdit.h"

namespace {

constexpr int kMaxFadeSeconds = 100;

QSlider* Bar(QWidget* parent, int id)
{
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString("slider%1").arg(id));
    bar->setTickPosition(QSlider::TicksBelow);
    return bar;
}

// The combo boxes are never filled or put in a layout here; they exist so that OnOK() has a
// current index to read for each fade type.
QComboBox* HiddenList(QWidget* parent, int id)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString("combo%1").arg(id));
    list->hide();
    return list;
}

} // namespace

CVolumePage::CVolumePage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("Volume"))
{
    auto* volPan = new QGroupBox(tr("VOL/PAN"), this);
    auto* vg = new QGridLayout(volPan);
    // The gain's second id is 1524, the gap between IDC_GAIN and IDC_PAN in the header's list.
    m_gainEdit = new SpinEdit(volPan, IDC_GAIN, IDC_GAIN + 1);
    m_volumeBar = Bar(volPan, IDC_VOLUME);
    m_panBar = Bar(volPan, IDC_PAN);
    vg->addWidget(new QLabel(tr("Gain db"), volPan), 0, 0);
    vg->addWidget(m_gainEdit, 0, 1, Qt::AlignLeft);
    vg->addWidget(new QLabel(tr("Vol"), volPan), 1, 0);
    vg->addWidget(m_volumeBar, 1, 1, 1, 3);
    vg->addWidget(new QLabel(tr("Pan"), volPan), 2, 0);
    vg->addWidget(new QLabel(tr("L"), volPan), 3, 1, Qt::AlignLeft);
    vg->addWidget(new QLabel(tr("R"), volPan), 3, 3, Qt::AlignRight);
    vg->addWidget(m_panBar, 2, 1, 1, 3);

    auto* fades = new QGroupBox(tr("FADE (sec)"), this);
    auto* fg = new QGridLayout(fades);
    m_fadeInCheck = new QCheckBox(tr("in"), fades);
    m_fadeInCheck->setObjectName(QString("check%1").arg(IDC_FADEIN_ON));
    m_fadeInEdit = new SpinEdit(fades, IDC_FADEIN, 1608);
    m_fadeOutCheck = new QCheckBox(tr("out"), fades);
    m_fadeOutCheck->setObjectName(QString("check%1").arg(IDC_FADEOUT_ON));
    m_fadeOutEdit = new SpinEdit(fades, IDC_FADEOUT, 1613);
    m_fadeInTypes = HiddenList(fades, IDC_FADEIN_TYPE);
    m_fadeOutTypes = HiddenList(fades, IDC_FADEOUT_TYPE);
    fg->addWidget(m_fadeInCheck, 0, 0);
    fg->addWidget(m_fadeInEdit, 0, 1);
    fg->addWidget(m_fadeOutCheck, 1, 0);
    fg->addWidget(m_fadeOutEdit, 1, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(volPan);
    top->addWidget(fades);
    top->addStretch(1);
}

void CVolumePage::OnInitDialog()
{
    // Range before value: QSlider clamps to the range in force, and its default of 0 to 99 would
    // turn a volume of -200 into 0.
    m_volumeBar->setRange(kVolumeFloor, 0);
    m_volumeBar->setTickInterval(50);
    m_volumeBar->setValue(m_volume);
    m_panBar->setRange(-kPanRange, kPanRange);
    // An interval as long as half the bar puts ticks at -400, 0 and 400, so the centre is marked.
    m_panBar->setTickInterval(kPanRange);
    m_panBar->setValue(m_pan);
    m_gainEdit->SetRange(-10, 10);
    m_gainEdit->SetValue(m_gain);
    m_fadeInCheck->setChecked(m_fadeInOn != 0);
    m_fadeOutCheck->setChecked(m_fadeOutOn != 0);
    m_fadeInEdit->SetRange(0, kMaxFadeSeconds);
    // Integer division keeps whole seconds: 2500 ms is shown as 2.
    m_fadeInEdit->SetValue(m_fadeIn / 1000);
    m_fadeOutEdit->SetRange(0, kMaxFadeSeconds);
    m_fadeOutEdit->SetValue(m_fadeOut / 1000);
}

bool CVolumePage::OnOK()
{
    // Exchange fills locals, and the || chain stops at the first field that fails, so a later
    // field is not examined and no member has changed yet.
    int gain = m_gain, fadeIn = 0, fadeOut = 0;
    if (!m_gainEdit->Exchange(gain, -10, 10) || !m_fadeInEdit->Exchange(fadeIn, 0, kMaxFadeSeconds)
        || !m_fadeOutEdit->Exchange(fadeOut, 0, kMaxFadeSeconds))
        return false;
    m_gain = gain;
    // The type lists have no entries: no selection is -1.
    m_fadeInType = m_fadeInTypes->currentIndex();
    m_fadeOutType = m_fadeOutTypes->currentIndex();
    // The upper limit of 100 seconds becomes 100000 ms, well inside an int.
    m_fadeIn = fadeIn * 1000;
    m_fadeOut = fadeOut * 1000;
    m_fadeInOn = m_fadeInCheck->isChecked() ? 1 : 0;
    m_fadeOutOn = m_fadeOutCheck->isChecked() ? 1 : 0;
    m_volume = m_volumeBar->value();
    m_pan = m_panBar->value();
    return true;
}
