/*
 * Shows a media's playback settings as text fields with steppers and reads them back when the page
 * is confirmed. The public members hold the data: OnInitDialog() sets ranges and visibility,
 * Refresh() copies members to controls, and OnOK() copies controls to members once the numeric
 * fields pass. A stepper is handed the edit and not the member, so a step reaches the members
 * through OnOK(). The sheet's kind and media must be set before OnInitDialog(), since they choose
 * what is shown and how many outputs are offered.
 */
#include "views/sheets/MixerPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/DeckoraApp.h"
#include "app/Media.h"
#include "app/MediaFunctions.h"
#include "app/MessageBox.h"
#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/kit/DataExchange.h"
#include "views/kit/SpinFunctions.h"
#include "views/sheets/MediaPropertySheet.h"
#include "views/sheets/SpinEdit.h"

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// One decimal is kept, so 127.96 shows as 128.0.
QString Decimal(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return QString::fromLatin1(text);
}

// A relative stepper beside its edit.
QWidget* Stepped(QWidget* parent, QLineEdit* edit, StepSpin* spin)
{
    // The layout makes box the parent of both widgets; the edit takes the spare width and the spin
    // keeps its own.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(edit, 1);
    row->addWidget(spin);
    spin->SetBuddy(edit, false);
    return box;
}

StepSpin* Spin(QWidget* parent, int id)
{
    auto* spin = new StepSpin(parent);
    spin->setObjectName(QString("spin%1").arg(id));
    return spin;
}

int Ms(const QLineEdit* edit)
{
    return CTimeEdit(edit->text().toStdString()).GetMs();
}

} // namespace

CMixerPage::CMixerPage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("Mixer"))
{
    m_startEdit = new CTimeTextEdit(this);
    m_startEdit->setObjectName(QString("edit%1").arg(IDC_START));
    m_startSpin = Spin(this, IDC_START_SPIN);
    m_endEdit = new CTimeTextEdit(this);
    m_endEdit->setObjectName(QString("edit%1").arg(IDC_END));
    m_endSpin = Spin(this, IDC_END_SPIN);
    m_durationEdit = new QLineEdit(this);
    m_durationEdit->setObjectName(QString("edit%1").arg(IDC_DURATION));
    m_durationEdit->setReadOnly(true);
    m_loopCheck = new QCheckBox(tr("Loop"), this);
    m_loopCheck->setObjectName(QString("check%1").arg(IDC_LOOP));
    m_outEdit = new SpinEdit(this, IDC_OUT, IDC_OUT + 1);
    m_channelEdit = new SpinEdit(this, IDC_CHANNEL, IDC_CHANNEL + 1);
    m_speedEdit = new QLineEdit(this);
    m_speedEdit->setObjectName(QString("edit%1").arg(IDC_SPEED));
    m_speedSpin = Spin(this, IDC_SPEED_SPIN);
    m_frameEdit = new QLineEdit(this);
    m_frameEdit->setObjectName(QString("edit%1").arg(IDC_FRAME));
    m_frameLabel = new QLabel(tr("Frame length (beat or ms)"), this);
    m_tempoEdit = new QLineEdit(this);
    m_tempoEdit->setObjectName(QString("edit%1").arg(IDC_TEMPO));
    m_tempoSpin = Spin(this, IDC_TEMPO_SPIN);
    m_reset = new QPushButton(tr("Reset Pos"), this);
    m_reset->setObjectName(QString("button%1").arg(IDC_RESET));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Start pos"), this), 0, 0);
    grid->addWidget(Stepped(this, m_startEdit, m_startSpin), 0, 1);
    grid->addWidget(new QLabel(tr("End pos"), this), 1, 0);
    grid->addWidget(Stepped(this, m_endEdit, m_endSpin), 1, 1);
    grid->addWidget(new QLabel(tr("File duration"), this), 2, 0);
    grid->addWidget(m_durationEdit, 2, 1);
    grid->addWidget(m_reset, 0, 3);
    grid->addWidget(m_loopCheck, 1, 3);
    grid->addWidget(new QLabel(tr("Out"), this), 3, 0);
    grid->addWidget(m_outEdit, 3, 1);
    grid->addWidget(new QLabel(tr("Channel"), this), 3, 2, Qt::AlignRight);
    grid->addWidget(m_channelEdit, 3, 3);
    grid->addWidget(new QLabel(tr("Speed (%)"), this), 4, 0);
    grid->addWidget(Stepped(this, m_speedEdit, m_speedSpin), 4, 1);
    grid->addWidget(new QLabel(tr("Base tempo"), this), 4, 2, Qt::AlignRight);
    grid->addWidget(Stepped(this, m_tempoEdit, m_tempoSpin), 4, 3);
    grid->addWidget(m_frameLabel, 5, 0, 1, 2);
    grid->addWidget(m_frameEdit, 5, 3);
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The limits are read from the other fields at each step, so a value just typed counts at
    // once. Start runs from 0 to the end field, and end from the start field to the duration.
    connect(m_startSpin, &StepSpin::scrolled, this, [this](int code, int position) {
        SpinTimeEdit(m_startSpin, m_startEdit, code, position, 0, Ms(m_endEdit));
    });
    connect(m_endSpin, &StepSpin::scrolled, this, [this](int code, int position) {
        SpinTimeEdit(m_endSpin, m_endEdit, code, position, Ms(m_startEdit), Ms(m_durationEdit));
    });
    connect(m_speedSpin, &StepSpin::scrolled, this,
            [this](int code, int position) { SpinPitchEdit(m_speedSpin, m_speedEdit, code, position); });
    connect(m_tempoSpin, &StepSpin::scrolled, this,
            [this](int code, int position) { SpinBpmEdit(m_tempoSpin, m_tempoEdit, code, position); });
    connect(m_reset, &QPushButton::clicked, this, &CMixerPage::OnReset);
}

int CMixerPage::OutputCount() const
{
    // Video has a fixed number of outputs. Other kinds follow the application's m_nCards, held to
    // at least 1 so that the 1..n range given to the field is not empty when there is no card or
    // no application object.
    if (m_sheet->m_kind == CMedia::kVideo)
        return kVideoOutputs;
    const CDeckoraApp* app = CDeckoraApp::Get();
    return std::max(1, app ? app->m_nCards : 1);
}

int CMixerPage::ChannelCount() const
{
    // Falls back to 4 without an application object and is held to at least 1 for the same reason
    // as OutputCount().
    const CDeckoraApp* app = CDeckoraApp::Get();
    return std::max(1, app ? app->m_settings.channelCount : 4);
}

void CMixerPage::OnInitDialog()
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    const int avance = app ? app->m_settings.avance : 400;
    const int accel = app ? app->m_settings.accel : 4;
    // The spins count relative steps, so their range is centred on 0 to leave room both ways.
    for (StepSpin* spin : {m_startSpin, m_endSpin}) {
        spin->SetRange(-8191, 8191);
        spin->SetPos(0);
        // The step grows while the arrow is held: with the fallback values 400 and 4 it goes 10,
        // 400, 1600, 6400.
        spin->SetAccel({{0, 10}, {1, avance}, {3, accel * avance}, {5, accel * accel * avance}});
    }
    for (StepSpin* spin : {m_speedSpin, m_tempoSpin}) {
        spin->SetRange(-8191, 8191);
        spin->SetPos(0);
        spin->SetAccel({{0, 1}, {2, 10}, {4, 100}});
    }
    const bool music = m_sheet->m_kind == CMedia::kMusic;
    m_frameLabel->setVisible(music);
    m_frameEdit->setVisible(music);
    m_outEdit->SetRange(1, OutputCount());
    m_channelEdit->SetRange(1, ChannelCount());
    // Without a media in the sheet there is no reset to offer, so m_media has to be set before
    // this runs.
    m_reset->setVisible(m_sheet->m_media != nullptr);
    Refresh();
}

void CMixerPage::Refresh()
{
    m_startEdit->setText(Q(m_start));
    m_endEdit->setText(Q(m_end));
    m_durationEdit->setText(Q(m_duration));
    m_loopCheck->setChecked(m_loop != 0);
    m_outEdit->SetValue(m_out);
    m_channelEdit->SetValue(m_channel);
    m_speedEdit->setText(Decimal(m_speed));
    m_frameEdit->setText(Q(m_frameLength));
    m_tempoEdit->setText(Decimal(m_baseTempo));
}

void CMixerPage::OnReset()
{
    m_start = CTimeEdit(0).GetText();
    // Both texts come from m_length, so end and duration match after a reset whatever was typed
    // before.
    m_end = m_duration = CTimeEdit(m_length).GetText();
    m_speed = 0;
    m_frameLength.clear();
    Refresh();
}

// A problem is a text with a non-zero leading number that ParseFrameLength() turns into 0. Empty
// text, or text such as "abc" that atof reads as 0, is left to the default. A leading number up to
// 16 gets the beat message, a larger one the time message. The beat limit is the smaller of 16 and
// the beats that fit in 19200 ms, which is 0.32 minute: tempo 40 gives 12.8, cut to 12, while
// tempo 120 gives 38 and so 16.
std::string CMixerPage::FrameLengthProblem(const std::string& text, float baseTempo)
{
    const double leading = std::atof(text.c_str());
    if (text.empty() || leading == 0 || ParseFrameLength(text, baseTempo) != 0)
        return {};
    char message[64];
    if (leading <= kMaxBeats)
        std::snprintf(message, sizeof message, "Maximum beat nb : %d",
                      std::min(kMaxBeats, static_cast<int>(baseTempo * 0.32)));
    else
        std::snprintf(message, sizeof message, "Maximum time : %d", kMaxFrameMs);
    return message;
}

bool CMixerPage::OnOK()
{
    // The numbers go into locals first and the checks stop at the first refusal, so a rejected
    // page leaves the members as they were.
    int channel = m_channel, out = m_out;
    double speed = m_speed, tempo = m_baseTempo;
    if (!m_channelEdit->Exchange(channel, 1, ChannelCount()) || !m_outEdit->Exchange(out, 1, OutputCount())
        || !ExchangeDouble(m_speedEdit, speed) || !ExchangeDouble(m_tempoEdit, tempo))
        return false;
    m_start = m_startEdit->text().toStdString();
    m_end = m_endEdit->text().toStdString();
    m_loop = m_loopCheck->isChecked() ? 1 : 0;
    m_channel = channel;
    m_out = out;
    m_speed = speed;
    m_baseTempo = static_cast<float>(tempo);
    // For kinds other than music the field is hidden but Refresh() still loaded it, so the text
    // comes back unchanged.
    m_frameLength = m_frameEdit->text().toStdString();
    // Told, not refused: the deck falls back on its default frame.
    if (m_sheet->m_media && m_sheet->m_kind == CMedia::kMusic) {
        // Needs the tempo stored just above, because the beat limit depends on it.
        const std::string problem = FrameLengthProblem(m_frameLength, m_baseTempo);
        if (!problem.empty()) {
            ShowMessageBox(problem, MB_OK | MB_ICONEXCLAMATION, this);
            m_frameEdit->setFocus(Qt::OtherFocusReason);
        }
    }
    return true;
}
