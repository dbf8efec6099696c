/*
 * Edits the settings of an automatic mix in a modal dialog, working on a copy of the values held
 * in m_values. The caller fills m_values and calls DoModal, which shows them in the controls; OK
 * reads the controls back and closes only when all three numbers are good. Fade times are ms in
 * m_values and seconds on screen, so both directions convert, while the interval stays in seconds
 * throughout.
 */
#include "views/sequencer/AutoMixDlg.h"

#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "views/kit/DataExchange.h"
#include "views/kit/StepSpin.h"
#include "views/sequencer/TimeStep.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Seconds shown for the dialog; a fade of more than this many seconds would not fit in ms.
constexpr unsigned kMaxSeconds = 2147483;

// Accepts any text while typing; the check for a whole number comes in ReadValues.
QLineEdit* DigitsEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// The range limits what the arrows reach, not what can be typed: ReadValues takes numbers up to
// kMaxSeconds.
StepSpin* NumberSpin(QWidget* parent, int id, QLineEdit* buddy)
{
    auto* spin = new StepSpin(parent);
    spin->setObjectName(QString::number(id));
    spin->SetRange(0, 100);
    spin->SetBuddy(buddy, true);
    return spin;
}

} // namespace

// Members are initialised in the order the header declares them, so each edit must stay declared
// before the spin that takes it as buddy; otherwise NumberSpin would receive an unset pointer.
CAutoMixDlg::CAutoMixDlg(QWidget* parent)
    : QDialog(parent)
    , m_allList(new QCheckBox(QStringLiteral("All List"), this))
    , m_start(new CTimeTextEdit(this))
    , m_startSpin(new StepSpin(this))
    , m_interval(DigitsEdit(this, IDC_INTERVAL))
    , m_intervalSpin(NumberSpin(this, IDC_INTERVAL_SPIN, m_interval))
    , m_fadeIn(new QCheckBox(QStringLiteral("In"), this))
    , m_fadeInTime(DigitsEdit(this, IDC_FADE_IN_TIME))
    , m_fadeInSpin(NumberSpin(this, IDC_FADE_IN_SPIN, m_fadeInTime))
    , m_fadeOut(new QCheckBox(QStringLiteral("Out"), this))
    , m_fadeOutTime(DigitsEdit(this, IDC_FADE_OUT_TIME))
    , m_fadeOutSpin(NumberSpin(this, IDC_FADE_OUT_SPIN, m_fadeOutTime))
{
    setWindowTitle(QStringLiteral("Auto Mix"));
    setObjectName(QString::number(IDD));
    m_allList->setObjectName(QString::number(IDC_ALL_LIST));
    m_start->setObjectName(QString::number(IDC_START));
    m_startSpin->setObjectName(QString::number(IDC_START_SPIN));
    m_fadeIn->setObjectName(QString::number(IDC_FADE_IN));
    m_fadeOut->setObjectName(QString::number(IDC_FADE_OUT));
    TimeStep::Setup(m_startSpin, m_start);
    connect(m_startSpin, &StepSpin::scrolled, this, &CAutoMixDlg::OnStartSpin);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // OK goes to this class's accept, which can refuse to close; Cancel goes straight to QDialog
    // and reads nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CAutoMixDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The fade controls were created as children of the dialog; adding them to this grid makes the
    // group box their parent. The member pointers stay valid.
    auto* fade = new QGroupBox(QStringLiteral("FADE"), this);
    auto* fadeGrid = new QGridLayout(fade);
    fadeGrid->addWidget(m_fadeIn, 0, 0);
    fadeGrid->addWidget(m_fadeInTime, 0, 1);
    fadeGrid->addWidget(m_fadeInSpin, 0, 2);
    fadeGrid->addWidget(new QLabel(QStringLiteral("sec"), fade), 0, 3);
    fadeGrid->addWidget(m_fadeOut, 1, 0);
    fadeGrid->addWidget(m_fadeOutTime, 1, 1);
    fadeGrid->addWidget(m_fadeOutSpin, 1, 2);
    fadeGrid->addWidget(new QLabel(QStringLiteral("sec"), fade), 1, 3);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_allList, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Start Time"), this), 1, 0);
    grid->addWidget(m_start, 1, 1);
    grid->addWidget(m_startSpin, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mix interval Time"), this), 2, 0);
    grid->addWidget(m_interval, 2, 1);
    grid->addWidget(m_intervalSpin, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("sec"), this), 2, 3);
    grid->addWidget(fade, 3, 0, 1, 4);
    grid->addWidget(buttons, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

// After Cancel m_values still holds what the caller put in, because only ReadValues writes to it.
bool CAutoMixDlg::DoModal()
{
    ShowValues();
    return exec() == QDialog::Accepted;
}

void CAutoMixDlg::ShowValues()
{
    m_allList->setChecked(m_values.allList != 0);
    m_start->setText(QString::fromStdString(m_values.startText));
    m_interval->setText(QString::number(m_values.interval));
    m_fadeIn->setChecked(m_values.fadeIn != 0);
    // Integer division drops the part below a second: 2500 ms is shown as 2, and OK then stores
    // 2000.
    m_fadeInTime->setText(QString::number(m_values.fadeInTime / 1000));
    m_fadeOut->setChecked(m_values.fadeOut != 0);
    m_fadeOutTime->setText(QString::number(m_values.fadeOutTime / 1000));
}

bool CAutoMixDlg::ReadValues()
{
    unsigned interval = 0, fadeIn = 0, fadeOut = 0;
    // All three numbers are read into locals before m_values is touched, so a bad one leaves the
    // old values whole. The first failure ends the chain, and the later edits are not checked.
    if (!ExchangeUInt(m_interval, interval, 0, kMaxSeconds) || !ExchangeUInt(m_fadeInTime, fadeIn, 0, kMaxSeconds)
        || !ExchangeUInt(m_fadeOutTime, fadeOut, 0, kMaxSeconds))
        return false;
    m_values.allList = m_allList->isChecked() ? 1 : 0;
    // The start time is passed on as text, just as the control holds it; no check here can fail on
    // it.
    m_values.startText = m_start->text().toStdString();
    m_values.interval = static_cast<int>(interval);
    m_values.fadeIn = m_fadeIn->isChecked() ? 1 : 0;
    // The largest number let through gives 2147483000, which fits in an int; one second more would
    // give 2147484000 and overflow.
    m_values.fadeInTime = static_cast<int>(fadeIn) * 1000;
    m_values.fadeOut = m_fadeOut->isChecked() ? 1 : 0;
    m_values.fadeOutTime = static_cast<int>(fadeOut) * 1000;
    return true;
}

void CAutoMixDlg::OnStartSpin(int code, int position)
{
    TimeStep::Apply(m_startSpin, m_start, code, position, false, &CTimeEdit::GetShortText);
}

void CAutoMixDlg::accept()
{
    // Skipping the base call keeps exec running, so the user can correct the number and press OK
    // again.
    if (ReadValues())
        QDialog::accept();
}
