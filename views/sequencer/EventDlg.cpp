/*
 * Shows one event of a sequence in a modal dialog, writes the user's edits back into it and steps
 * to its neighbours. ShowAction fills the controls and remembers what the editable ones showed;
 * StoreAction later compares with that and writes only the fields that differ. m_changed lets
 * StoreAction return at once when nothing was touched. Moving and OK both go through StoreAction
 * first, and a refused fade time stops them, so the dialog stays on its event. SetAction has to
 * come before DoModal, which otherwise returns Rejected without opening.
 */
#include "views/sequencer/EventDlg.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "audio/TimeEdit.h"
#include "desk/controls/TimeTextEdit.h"
#include "desk/pictures/BuiltInPictures.h"
#include "res/StringTable.h"
#include "views/ActionView.h"
#include "views/kit/DataExchange.h"
#include "views/kit/StepSpin.h"
#include "views/sequencer/TimeStep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {

// The move buttons' pictures 102 (next), 103 (previous), 104 (first), 105 (last):
// a triangle, with a bar at the end for first and last.
QIcon MoveIcon(int icon, qreal dpr)
{
    // The pixmap is sized in device pixels, 32 by 32 at a ratio of 2, while the drawing below
    // keeps to 16 by 16 logical units because the ratio is set before painting.
    QPixmap pixmap(static_cast<int>(16 * dpr), static_cast<int>(16 * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const unsigned rgb = DeskColour::kSideA;
    p.setBrush(QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    const bool forward = icon == 102 || icon == 105;
    const bool end = icon == 104 || icon == 105;
    // Picture 102 points right, from its base at x 4.5 to its tip at 12.5; 103 is the mirror
    // image, from 11.5 to 3.5.
    const qreal tip = forward ? 12.5 : 3.5, base = forward ? 4.5 : 11.5;
    p.drawPolygon(QPolygonF({QPointF(base, 3), QPointF(tip, 8), QPointF(base, 13)}));
    // The bar touches the tip on its outer side: x 12.5 to 14 for last, 2 to 3.5 for first.
    if (end)
        p.drawRect(QRectF(forward ? 12.5 : 2, 3, 1.5, 10));
    return QIcon(pixmap);
}

void Show(QWidget* widget, bool on)
{
    widget->setVisible(on);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CEventDlg::CEventDlg(CActionView* view, CDeckoraDoc* doc, QWidget* parent)
    : QDialog(parent)
    , m_media(new QComboBox(this))
    , m_event(new QComboBox(this))
    , m_start(new CTimeTextEdit(this))
    , m_startSpin(new StepSpin(this))
    , m_timeLabel(new QLabel(QStringLiteral("Time"), this))
    , m_time(new CTimeTextEdit(this))
    , m_timeSpin(new StepSpin(this))
    , m_fadeGroup(new QGroupBox(QStringLiteral("FADE"), this))
    , m_fade(new QCheckBox(QStringLiteral("In"), m_fadeGroup))
    , m_fadeTime(new QLineEdit(m_fadeGroup))
    , m_fadeSpin(new StepSpin(m_fadeGroup))
    , m_curve(new QComboBox(m_fadeGroup))
    , m_view(view)
    , m_doc(doc)
{
    setWindowTitle(QStringLiteral("Event"));
    setObjectName(QString::number(IDD));
    const std::pair<QWidget*, int> ids[] = {
        {m_media, IDC_MEDIA},       {m_event, IDC_EVENT},         {m_start, IDC_START},
        {m_startSpin, IDC_START_SPIN}, {m_time, IDC_TIME},        {m_timeSpin, IDC_TIME_SPIN},
        {m_timeLabel, IDC_TIME_LABEL}, {m_fadeGroup, IDC_FADE_GROUP}, {m_fade, IDC_FADE},
        {m_fadeTime, IDC_FADE_TIME}, {m_fadeSpin, IDC_FADE_SPIN}, {m_curve, IDC_CURVE}};
    for (const auto& [widget, id] : ids)
        widget->setObjectName(QString::number(id));
    // Media and event type are shown but cannot be changed here; ShowAction gives each combo its
    // single entry.
    m_media->setEnabled(false);
    m_event->setEnabled(false);
    m_curve->addItems({QStringLiteral("constant"), QStringLiteral("lent"), QStringLiteral("rapide")});
    m_curve->hide();
    m_fadeSpin->SetRange(0, 100);
    m_fadeSpin->SetBuddy(m_fadeTime, true);

    TimeStep::Setup(m_startSpin, m_start);
    TimeStep::Setup(m_timeSpin, m_time);
    connect(m_startSpin, &StepSpin::scrolled, this,
            [this](int code, int position) { OnTimeSpin(m_startSpin, m_start, code, position); });
    connect(m_timeSpin, &StepSpin::scrolled, this,
            [this](int code, int position) { OnTimeSpin(m_timeSpin, m_time, code, position); });
    // A time spin rewrites its edit through setText, which fires textChanged as well, so stepping
    // counts as an edit just like typing.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_start), static_cast<QLineEdit*>(m_time), m_fadeTime})
        connect(edit, &QLineEdit::textChanged, this, [this] { NoteEdit(); });
    // clicked is emitted for the user's own toggles and not for setChecked, so filling the dialog
    // needs no guard here.
    connect(m_fade, &QCheckBox::clicked, this, [this] { m_changed = 1; });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Media"), this), 0, 0);
    grid->addWidget(m_media, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Event"), this), 1, 0);
    grid->addWidget(m_event, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Start"), this), 2, 0);
    grid->addWidget(m_start, 2, 1, 1, 2);
    grid->addWidget(m_startSpin, 2, 3);
    grid->addWidget(m_timeLabel, 3, 0);
    grid->addWidget(m_time, 3, 1, 1, 2);
    grid->addWidget(m_timeSpin, 3, 3);
    // The value rows take grid rows 4 to 7, so the fade group, the move buttons and the dialog
    // buttons follow at 8, 9 and 10. A larger kValueRows needs those three moved down too.
    for (int i = 0; i < kValueRows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        m_labels[at] = new QLabel(QStringLiteral("Val%1").arg(i + 1), this);
        m_values[at] = new QLineEdit(this);
        m_valueSpins[at] = new StepSpin(this);
        m_labels[at]->setObjectName(QString::number(IDC_LABEL0 + i));
        m_values[at]->setObjectName(QString::number(IDC_VALUE0 + i));
        m_valueSpins[at]->setObjectName(QString::number(IDC_VALUE_SPIN0 + i));
        m_valueSpins[at]->SetBuddy(m_values[at], true);
        // Each change marks the event, even a value typed back to its old text; StoreAction's
        // comparison row by row then leaves that parameter alone.
        connect(m_values[at], &QLineEdit::textChanged, this, [this] {
            if (!m_filling)
                m_changed = 1;
        });
        grid->addWidget(m_labels[at], 4 + i, 0);
        grid->addWidget(m_values[at], 4 + i, 1, 1, 2);
        grid->addWidget(m_valueSpins[at], 4 + i, 3);
    }

    auto* fadeRow = new QHBoxLayout(m_fadeGroup);
    fadeRow->addWidget(m_fade);
    fadeRow->addWidget(m_fadeTime, 1);
    fadeRow->addWidget(m_fadeSpin);
    fadeRow->addWidget(new QLabel(QStringLiteral("Time"), m_fadeGroup));
    fadeRow->addWidget(m_curve);
    grid->addWidget(m_fadeGroup, 8, 0, 1, 4);

    auto* move = new QGroupBox(QStringLiteral("Move"), this);
    auto* moveRow = new QHBoxLayout(move);
    moveRow->addWidget(MoveButton(IDC_FIRST, "&D\u00e9but", 104));
    moveRow->addWidget(MoveButton(IDC_PREVIOUS, "Previous", 103));
    moveRow->addWidget(MoveButton(IDC_NEXT, "Next", 102));
    moveRow->addWidget(MoveButton(IDC_LAST, "&Fin", 105));
    grid->addWidget(move, 9, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEventDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, 10, 0, 1, 4);
    grid->setColumnStretch(1, 1);
}

QPushButton* CEventDlg::MoveButton(int id, const char* text, int icon)
{
    auto* button = new QPushButton(this);
    button->setObjectName(QString::number(id));
    button->setIcon(MoveIcon(icon, devicePixelRatioF()));
    // The text is seen only as a tooltip, where an ampersand would show as a character instead of
    // marking a shortcut key.
    button->setToolTip(QString::fromUtf8(text).remove(QLatin1Char('&')));
    // With auto-default on, a move button holding the focus would take the Enter key in place of
    // OK.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, id] {
        switch (id) {
        case IDC_FIRST:
            OnFirst();
            break;
        case IDC_PREVIOUS:
            OnPrevious();
            break;
        case IDC_NEXT:
            OnNext();
            break;
        default:
            OnLast();
            break;
        }
    });
    return button;
}

int CEventDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

bool CEventDlg::OnInitDialog()
{
    if (!m_action || !m_view)
        return false;
    ShowAction();
    m_changed = 0;
    return true;
}

void CEventDlg::ShowAction()
{
    m_filling = true;
    const CAction::TypeInfo& type = CAction::GetTypeInfo(m_action->GetType());
    // The table's text is no format string the compiler can check: its "%i" is replaced.
    std::string caption = LoadStringResource(IDS_EDIT_EVENT);
    // Rows count from 0 inside and from 1 in the caption, so row 0 reads as 1. A caption without
    // the "%i" is shown as it is.
    if (const auto at = caption.find("%i"); at != std::string::npos)
        caption.replace(at, 2, std::to_string(m_action->GetRow() + 1));
    setWindowTitle(QString::fromStdString(caption));
    m_media->clear();
    m_media->addItem(Text(m_action->GetMediaName()));
    m_event->clear();
    m_event->addItem(QString::fromLatin1(type.name ? type.name : ""));
    m_shownStart = m_action->GetStartText();
    m_shownTime = m_action->GetLengthText();
    m_start->setText(Text(m_shownStart));
    m_time->setText(Text(m_shownTime));
    SetupValueControls();
    SetupFadeControls();
    m_filling = false;
    // A new event shown: nothing of it is edited yet.
    m_changed = 0;
}

void CEventDlg::SetupValueControls()
{
    const bool play = m_action->GetType() == CAction::kPlay;
    Show(m_timeLabel, play);
    Show(m_time, play);
    Show(m_timeSpin, play);
    const CAction::TypeInfo& type = CAction::GetTypeInfo(m_action->GetType());
    for (int i = 0; i < kValueRows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // A type with two columns shows rows 0 and 1 and hides 2 and 3. Hidden rows keep the text
        // of an earlier event, which does no harm because StoreAction stops at the type's
        // columnCount.
        const bool used = i < type.columnCount;
        Show(m_labels[at], used);
        Show(m_values[at], used);
        if (!used) {
            Show(m_valueSpins[at], false);
            continue;
        }
        const CAction::Column& column = type.columns[i];
        m_labels[at]->setText(QString::fromLatin1(column.name));
        std::string text;
        m_action->GetParamText(i, text);
        const CAction::KindInfo* kind = CAction::GetKindInfo(column.kind);
        // Time, pitch, beats and control values are typed only, without a spin. So is a column
        // with no kind info, which also keeps the null pointer from being read for its range.
        const bool spin = kind && column.kind != CAction::kKindTime && column.kind != CAction::kKindPitch
                          && column.kind != CAction::kKindBeats && column.kind != CAction::kKindControl;
        Show(m_valueSpins[at], spin);
        if (spin) {
            m_valueSpins[at]->SetRange(kind->minimum, kind->maximum);
            m_valueSpins[at]->SetPos(m_action->GetParam(i));
        }
        // Set after SetPos, so that the event's own text for the value is what the edit ends up
        // with.
        m_values[at]->setText(Text(text));
        // Read back from the edit, so both sides of StoreAction's comparison have gone through the
        // same control and the same conversion.
        m_shownValues[at] = m_values[at]->text().toStdString();
    }
}

void CEventDlg::SetupFadeControls()
{
    const int type = m_action->GetType();
    // Only play and stop events have their fade controls enabled. For other types they are still
    // filled, but StoreAction skips the fade with the same test.
    const bool fades = type == CAction::kPlay || type == CAction::kStop;
    for (QWidget* widget : {static_cast<QWidget*>(m_fadeGroup), static_cast<QWidget*>(m_fade),
                            static_cast<QWidget*>(m_fadeTime), static_cast<QWidget*>(m_fadeSpin),
                            static_cast<QWidget*>(m_curve)})
        widget->setEnabled(fades);
    const CFade& fade = m_action->GetFade();
    if (fades)
        m_fade->setText(type == CAction::kPlay ? QStringLiteral("In") : QStringLiteral("Out"));
    // A fade that is switched on but has no length is shown as off.
    m_fade->setChecked(fade.IsEnabled() != 0 && fade.GetLength() > 0);
    // The event holds the fade in ms and the dialog shows whole seconds: 2500 ms reads as 2. The
    // spin ends at 100 but the text does not, so 150000 ms gives position 100 and the text 150.
    m_fadeSpin->SetPos(std::clamp(fade.GetLength() / 1000, 0, 100));
    m_shownFadeTime = std::to_string(std::max(fade.GetLength() / 1000, 0));
    m_fadeTime->setText(Text(m_shownFadeTime));
    m_curve->setCurrentIndex(std::clamp(fade.GetShape(), 0, m_curve->count() - 1));
    // Taken from the controls after the clamping above, not from the event. A fade shape beyond
    // the list's last entry is shown as that entry, yet compares as unedited and so stays as it
    // was in the event.
    m_shownFadeOn = m_fade->isChecked();
    m_shownCurve = m_curve->currentIndex();
}

// Marks the event as edited once one of the three texts differs from what was shown. The flag is
// not taken back when the old text is typed again; StoreAction's own comparisons then find nothing
// to write for that field.
void CEventDlg::NoteEdit()
{
    if (m_filling)
        return;
    if (m_start->text().toStdString() != m_shownStart || m_time->text().toStdString() != m_shownTime
        || m_fadeTime->text().toStdString() != m_shownFadeTime)
        m_changed = 1;
}

void CEventDlg::OnTimeSpin(StepSpin* spin, QLineEdit* edit, int code, int position)
{
    // The false makes a step that would end below zero have no effect: at 200 ms, position -3
    // would give -100 ms, so the text stays.
    TimeStep::Apply(spin, edit, code, position, false, &CTimeEdit::GetHundredthsText);
}

bool CEventDlg::StoreAction()
{
    // Callers read the result as leave to go on, so having nothing to store is also true.
    if (!m_changed || !m_action || !m_view)
        return true;
    const int type = m_action->GetType();
    const bool fades = type == CAction::kPlay || type == CAction::kStop;
    // Only what the user edited is written back: a shown value is rounded
    // (the fade to whole seconds) and would lose its precision.
    const bool fadeTimeEdited = fades && m_fadeTime->text().toStdString() != m_shownFadeTime;
    unsigned fadeSeconds = 0;
    // This check stands before the first write, so a refused fade time leaves the event wholly
    // unchanged. The upper bound keeps the later product within a 32-bit int: 2147483 s become
    // 2147483000 ms, just under the limit of 2147483647.
    if (fadeTimeEdited && !ExchangeUInt(m_fadeTime, fadeSeconds, 0, 2147483))
        return false;
    const CAction::TypeInfo& info = CAction::GetTypeInfo(type);
    // Bounded by the rows as well as by the type's columns, because m_values and m_shownValues
    // hold only kValueRows entries.
    for (int i = 0; i < info.columnCount && i < kValueRows; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const std::string text = m_values[at]->text().toStdString();
        if (text != m_shownValues[at])
            m_action->SetParamFromText(i, text);
    }
    // A typed minus sign cannot put an event before the mix starts.
    if (m_start->text().toStdString() != m_shownStart)
        m_action->SetStart(std::max(CTimeEdit(m_start->text().toStdString()).GetMs(), 0));
    // A negative length is likewise stored as 0.
    if (m_time->text().toStdString() != m_shownTime)
        m_action->SetLength(std::max(CTimeEdit(m_time->text().toStdString()).GetMs(), 0));
    if (fades) {
        CFade& fade = m_action->GetFade();
        const bool fadeOnEdited = m_fade->isChecked() != m_shownFadeOn;
        if (fadeOnEdited)
            fade.SetEnabled(m_fade->isChecked() ? 1 : 0);
        if (fadeTimeEdited)
            fade.SetLength(static_cast<int>(fadeSeconds) * 1000);
        if (m_curve->currentIndex() != m_shownCurve)
            fade.SetShape(m_curve->currentIndex());
        // A stop event's length follows its fade: with the fade on and 3 typed, both become 3000
        // ms, and with the fade off the length is 0. It has to come after the setters above
        // because it reads the fade they have just changed. Without an edit to the switch or the
        // time, the length is left alone.
        if (type == CAction::kStop && (fadeOnEdited || fadeTimeEdited))
            m_action->SetLength(fade.IsEnabled() && fade.GetLength() >= 1 ? fade.GetLength() : 0);
    }
    // The view is told last, when the event holds all its new values.
    m_view->UpdateAction(m_action->GetRow(), m_action);
    return true;
}

void CEventDlg::ShowEventAt(int index)
{
    if (!m_doc)
        return;
    const int count = m_doc->m_sequence.GetSize();
    if (count == 0)
        return;
    // Stepping past an end shows the end event again: of 5 entries, index 5 becomes 4, and
    // Previous on row 0 asks for -1 and gets 0. The empty sequence has to be turned away before
    // this, since std::clamp needs an upper bound no lower than its lower one.
    index = std::clamp(index, 0, count - 1);
    CAction* action = m_doc->m_sequence.GetAt(index);
    if (!action)
        return;
    // Changed only after the checks above, so a move that finds no entry keeps the present event.
    // ShowAction and the view's selection both read m_action, so it must be set before them.
    m_action = action;
    ShowAction();
    if (m_view)
        m_view->SelectItem(m_action->GetRow());
}

void CEventDlg::OnFirst()
{
    if (StoreAction())
        ShowEventAt(0);
}

void CEventDlg::OnPrevious()
{
    // The row is asked of the event after the store, so the step starts from the row it has then.
    if (StoreAction())
        ShowEventAt(m_action->GetRow() - 1);
}

void CEventDlg::OnNext()
{
    if (!StoreAction())
        return;
    ShowEventAt(m_action->GetRow() + 1);
    m_changed = 0;
}

void CEventDlg::OnLast()
{
    // m_doc is tested here because the sequence's size is read before ShowEventAt can make its own
    // test.
    if (StoreAction() && m_doc)
        ShowEventAt(m_doc->m_sequence.GetSize() - 1);
}

void CEventDlg::accept()
{
    // QDialog::accept closes the dialog, so it is held back while the fade time is refused.
    if (StoreAction())
        QDialog::accept();
}
