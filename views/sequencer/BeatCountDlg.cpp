/*
 * Measures a tempo by ear while a media plays. One way takes the clock at F1 and at F2 and divides
 * the typed number of beats by the time between; the other passes each press of Space to the tap
 * edit. Both end in the tap edit, whose text accept checks and turns into the result. m_step tells
 * the timer which position field still follows the media: 0 the start, 1 the end, 2 neither.
 * Without a media F1, F2 and Play do nothing, but tapping still works.
 */
#include "views/sequencer/BeatCountDlg.h"

#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MessageBox.h"
#include "audio/TimeEdit.h"
#include "desk/controls/BpmTapEdit.h"
#include "desk/controls/ControlClock.h"
#include "views/kit/DataExchange.h"
#include "views/kit/StepSpin.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultBeats = 16;

// Push buttons in a dialog are auto-default unless told otherwise, and a focused one would then
// take Enter. Turning this off leaves Enter to the one button made default below.
QPushButton* MakeButton(QWidget* parent, const char* text, int id)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

} // namespace

CBeatCountDlg::CBeatCountDlg(QWidget* parent, CMedia* media, CDeckoraDoc* doc)
    : QDialog(parent)
    , m_media(media)
    , m_doc(doc)
    , m_start(new QLineEdit(QStringLiteral("00:00:00.000"), this))
    , m_end(new QLineEdit(QStringLiteral("00:00:00.000"), this))
    , m_beats(new QLineEdit(this))
    , m_spin(new StepSpin(this))
    , m_tap(new CBpmTapEdit(this, IDC_BPM))
    , m_play(MakeButton(this, "Play", IDC_PLAY))
    , m_timer(new QTimer(this))
{
    setObjectName(QString::number(IDD));
    QString caption = QStringLiteral("Beat counting");
    if (m_media)
        caption += QLatin1Char(' ') + QString::fromStdString(m_media->GetTitle());
    setWindowTitle(caption);
    m_start->setObjectName(QString::number(IDC_START));
    m_end->setObjectName(QString::number(IDC_END));
    m_beats->setObjectName(QString::number(IDC_BEATS));
    m_spin->setObjectName(QString::number(IDC_SPIN));
    m_tap->setObjectName(QString::number(IDC_BPM));
    m_start->setReadOnly(true);
    m_end->setReadOnly(true);
    m_spin->SetBuddy(m_beats, true);
    m_spin->SetRange(1, 128);
    m_spin->SetPos(kDefaultBeats);
    m_beats->setText(QString::number(kDefaultBeats));

    auto* calc = MakeButton(this, "Calc", IDC_CALC);
    auto* f1 = MakeButton(this, "F1", IDC_F1);
    auto* f2 = MakeButton(this, "F2", IDC_F2);
    auto* space = MakeButton(this, "Space", IDC_SPACE);
    // Enter, when the focused control leaves it to the dialog, counts as a tap and does not close
    // the dialog with OK.
    space->setDefault(true);
    auto* reset = MakeButton(this, "Reset", IDC_RESET);
    auto* ok = MakeButton(this, "OK", 1);
    auto* cancel = MakeButton(this, "Cancel", 2);
    connect(f1, &QPushButton::clicked, this, &CBeatCountDlg::OnF1);
    connect(f2, &QPushButton::clicked, this, &CBeatCountDlg::OnF2);
    connect(calc, &QPushButton::clicked, this, &CBeatCountDlg::OnCalc);
    connect(space, &QPushButton::clicked, this, &CBeatCountDlg::OnSpace);
    connect(reset, &QPushButton::clicked, this, &CBeatCountDlg::OnReset);
    connect(m_play, &QPushButton::clicked, this, &CBeatCountDlg::OnPlay);
    connect(ok, &QPushButton::clicked, this, &CBeatCountDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CBeatCountDlg::reject);
    connect(m_timer, &QTimer::timeout, this, &CBeatCountDlg::OnTimer);

    auto* interval = new QGroupBox(QStringLiteral("Interval"), this);
    auto* grid = new QGridLayout(interval);
    grid->addWidget(new QLabel(QStringLiteral("Start pos F1"), interval), 0, 0);
    grid->addWidget(m_start, 0, 1, 1, 2);
    grid->addWidget(f1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("End pos F2"), interval), 1, 0);
    grid->addWidget(m_end, 1, 1, 1, 2);
    grid->addWidget(f2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Beat nb"), interval), 2, 0);
    grid->addWidget(m_beats, 2, 1);
    grid->addWidget(m_spin, 2, 2);
    grid->addWidget(calc, 2, 3);

    auto* count = new QGroupBox(QStringLiteral("Bpm count"), this);
    auto* row = new QGridLayout(count);
    row->addWidget(m_tap, 0, 0);
    row->addWidget(space, 0, 1);
    row->addWidget(reset, 0, 2);
    row->addWidget(m_play, 0, 3);

    auto* help = new QGroupBox(this);
    auto* helpLayout = new QVBoxLayout(help);
    for (const char* line : {"1) press F1 or button for selecting start position",
                             "2) press F2 or button for selecting end position",
                             "3) inform number of beat in the interval",
                             "4) press Calc button to set bpm in the interval",
                             "You can also tape space key to set bpm at the music rhythm"})
        helpLayout->addWidget(new QLabel(QString::fromLatin1(line), help));

    auto* buttons = new QGridLayout;
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(ok, 0, 1);
    buttons->addWidget(cancel, 0, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(interval);
    layout->addWidget(count);
    layout->addWidget(help);
    layout->addLayout(buttons);

    // F1, F2 and Space belong to the dialog before any focused control takes them.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    installEventFilter(this);

    // The timer is needed only to follow a media's position, so without one it never starts.
    if (m_media) {
        m_play->setText(m_media->IsPlaying() ? QStringLiteral("Stop") : QStringLiteral("Play"));
        m_timer->start(100);
    }
}

CBeatCountDlg::~CBeatCountDlg() = default;

// The media and the document are only borrowed and must outlive the modal loop. On cancel *bpm is
// left as it was; a null bpm is allowed and only drops the result.
int CBeatCountDlg::CountBeats(QWidget* parent, CMedia* media, CDeckoraDoc* doc, double* bpm)
{
    CBeatCountDlg dlg(parent, media, doc);
    if (dlg.exec() != QDialog::Accepted)
        return IDCANCEL;
    if (bpm)
        *bpm = dlg.GetBpm();
    return IDOK;
}

bool CBeatCountDlg::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt first offers a key as ShortcutOverride; accepting that makes it arrive as a KeyPress and
    // not fire a shortcut. The action runs on the KeyPress alone, or one press would count twice.
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        if ((k == Qt::Key_F1 || k == Qt::Key_F2 || k == Qt::Key_Space) && key->modifiers() == Qt::NoModifier) {
            // Repeats of a held key are swallowed without acting, so holding Space gives one tap.
            // With a modifier, as in Shift+Space, the key goes on to the control.
            if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
                if (k == Qt::Key_F1)
                    OnF1();
                else if (k == Qt::Key_F2)
                    OnF2();
                else
                    OnSpace();
            }
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Text that is no whole number counts as 0 beats, which makes OnCalc compute a tempo of 0.
unsigned CBeatCountDlg::ReadBeats() const
{
    const std::optional<unsigned> n = ParseUIntText(m_beats->text().toStdString());
    return n ? *n : 0;
}

// Takes the media position for display and the clock for the calculation. Step 1 then freezes the
// start field and lets the timer run on in the end field.
void CBeatCountDlg::OnF1()
{
    if (!m_media)
        return;
    m_startPos = m_media->GetPosition();
    m_startTime = CControlClock::Now();
    m_start->setText(QString::fromStdString(CTimeEdit(m_startPos).GetText()));
    m_step = 1;
}

// Step 2 freezes both fields, so they show the interval that Calc will use.
void CBeatCountDlg::OnF2()
{
    if (!m_media)
        return;
    m_endPos = m_media->GetPosition();
    m_endTime = CControlClock::Now();
    m_end->setText(QString::fromStdString(CTimeEdit(m_endPos).GetText()));
    m_step = 2;
}

// The tempo comes from the clock times of the two presses, not from the media positions. With 16
// beats in 8000 ms, 60000 / 8000 is 7.5, times 16 gives 120.
void CBeatCountDlg::OnCalc()
{
    // Signed: F2 pressed before F1 gives no tempo.
    const std::int64_t d = std::int64_t(m_endTime) - std::int64_t(m_startTime);
    if (d <= 0 || m_startTime == 0 || m_endTime == 0)
        return;
    m_tap->SetBpm(ReadBeats() * (60000.0 / double(d)));
    m_tap->ShowBpm();
}

void CBeatCountDlg::OnSpace()
{
    m_tap->Tap();
}

void CBeatCountDlg::OnReset()
{
    m_tap->ResetTaps();
    // Back at step 0 the timer writes the running position into the start field again.
    m_step = 0;
    m_startPos = m_endPos = 0;
}

void CBeatCountDlg::OnPlay()
{
    if (!m_media || !m_doc)
        return;
    // The media's own state at the click decides, not the button's text, which is only set to
    // match afterwards.
    if (m_media->IsPlaying()) {
        m_doc->StopMedia(m_media, m_doc->GetMixTime());
        m_play->setText(QStringLiteral("Play"));
    } else {
        m_doc->PlayMedia(m_media, m_doc->GetMixTime());
        m_play->setText(QStringLiteral("Stop"));
    }
}

// Runs every 100 ms but writes only while the media plays, so a stopped media leaves the last
// position on show.
void CBeatCountDlg::OnTimer()
{
    if (isMinimized() || !m_media || !m_media->IsPlaying())
        return;
    const QString text = QString::fromStdString(CTimeEdit(m_media->GetPosition()).GetText());
    if (m_step == 0)
        m_start->setText(text);
    else if (m_step == 1)
        m_end->setText(text);
}

double CBeatCountDlg::GetBpm() const
{
    return m_tap->GetBpm();
}

// Reads the text and not the stored tempo, so a number typed by hand counts too. Both 20 and 300
// are kept; 19.9, 301 or unreadable text, which becomes 0, gives 100. SetBpm stores the value
// because CountBeats asks for it after the dialog has closed.
void CBeatCountDlg::accept()
{
    m_timer->stop();
    const std::optional<double> typed = ParseDoubleText(m_tap->text().toStdString());
    double value = typed ? *typed : 0.0;
    if (value < 20 || value > 300)
        value = 100.0;
    m_tap->SetBpm(value);
    QDialog::accept();
}

// Escape and the window's close button also come through here, so the timer stops on those ways
// out too.
void CBeatCountDlg::reject()
{
    m_timer->stop();
    QDialog::reject();
}
