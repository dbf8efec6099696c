/*
 * Shows a music's three band gains, their kill switches and the stereo mode, and collects the
 * edits. The constructor only builds controls; OnInitDialog copies the public members into them,
 * and OnOK copies the controls back. The members are thus the exchange point with the owning
 * sheet, which has to fill them before OnInitDialog runs and read them after OnOK returned true.
 */
#include "views/sheets/EqPage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "views/sheets/SpinEdit.h"

namespace {

constexpr int kGainRange = 100;

} // namespace

CEqPage::CEqPage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("EQ"))
{
    auto* eq = new QGroupBox(tr("Equalization"), this);
    auto* eg = new QGridLayout(eq);
    const char* names[BandCount] = {"Bass", "Mid", "Treble"};
    // Listed in band order, so these ids run downwards while the edit ids below run upwards.
    const int killIds[BandCount] = {1534, 1533, 1532};
    const int editIds[BandCount] = {IDC_BASS, IDC_MID, IDC_TREBLE};
    for (int b = 0; b < BandCount; ++b) {
        // Each band's kill is a switch of its own, not one of three choices.
        m_killButton[b] = new QRadioButton(tr(names[b]), eq);
        m_killButton[b]->setObjectName(QString("radio%1").arg(killIds[b]));
        m_killButton[b]->setAutoExclusive(false);
        m_gainEdit[b] = new SpinEdit(eq, editIds[b], editIds[b] + 3);
        eg->addWidget(m_killButton[b], b, 0);
        eg->addWidget(m_gainEdit[b], b, 1);
    }
    auto* stereo = new QGroupBox(tr("Stereo"), this);
    auto* sl = new QVBoxLayout(stereo);
    m_stereo = new QButtonGroup(stereo);
    const char* modes[kStereoModes] = {"Normal", "Mono", "Voice removal (center)", "Voice removal (phase)",
                                       "Channels inverted (L<->R)"};
    for (int m = 0; m < kStereoModes; ++m) {
        auto* radio = new QRadioButton(tr(modes[m]), stereo);
        radio->setObjectName(QString("radio%1").arg(IDC_STEREO1 + m));
        m_stereo->addButton(radio, m);
        sl->addWidget(radio);
    }
    auto* top = new QHBoxLayout(this);
    top->addWidget(eq, 0, Qt::AlignTop);
    top->addWidget(stereo, 1, Qt::AlignTop);
}

void CEqPage::OnInitDialog()
{
    for (int b = 0; b < BandCount; ++b) {
        m_gainEdit[b]->SetRange(-kGainRange, kGainRange);
        m_gainEdit[b]->SetValue(m_gain[b]);
        m_killButton[b]->setChecked(m_kill[b] != 0);
    }
    // A mode outside 0..4 has no button: none gets checked, checkedId() stays -1 and OnOK keeps
    // the stored mode.
    if (QAbstractButton* mode = m_stereo->button(m_stereoMode))
        mode->setChecked(true);
}

bool CEqPage::OnOK()
{
    // The gains go into locals first, so one refused value leaves the members of all three bands
    // as they were.
    int gain[BandCount];
    for (int b = 0; b < BandCount; ++b)
        if (!m_gainEdit[b]->Exchange(gain[b], -kGainRange, kGainRange))
            return false;
    for (int b = 0; b < BandCount; ++b) {
        m_gain[b] = gain[b];
        m_kill[b] = m_killButton[b]->isChecked() ? 1 : 0;
    }
    if (m_stereo->checkedId() >= 0)
        m_stereoMode = m_stereo->checkedId();
    return true;
}
