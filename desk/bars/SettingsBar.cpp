/*
 * Lays out five labelled read-only edits with spins and carries each change into the application's
 * settings. A click or arrow key makes a spin emit stepped, Step clamps the new position and shows
 * it, and OnSpin stores it and tells the frame where a control depends on it. The row table, the
 * index enum and the three member arrays share one index, so their order must agree. ShowValues
 * refreshes only the texts and SetSpinRanges only the positions, so both are needed after the
 * settings change elsewhere.
 */
#include "desk/bars/SettingsBar.h"

#include "app/DeckoraApp.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/controls/SettingsEdit.h"
#include "desk/controls/ValueSpin.h"
#include "desk/pictures/BuiltInPictures.h"
#include "res/StringTable.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

namespace {

// One value of the bar: its caption, the ids of its edit and spin, and the inclusive limits in the
// unit shown, not the unit stored.
struct ValueRow {
    const char* label;
    int edit;
    int spin;
    int minimum, maximum;
    bool accelerated;
};

// In the order the bar shows them.
constexpr ValueRow kRows[CSettingsBar::kValues] = {
    {"Fade time sec", CSettingsBar::IDC_FADE, CSettingsBar::IDC_FADE_SPIN, 0, 100, false},
    {"Pitch bend %", CSettingsBar::IDC_PITCHBEND, CSettingsBar::IDC_PITCHBEND_SPIN, 2, 90, false},
    {"Cross vol db", CSettingsBar::IDC_CROSSVOL, CSettingsBar::IDC_CROSSVOL_SPIN, 10, 50, false},
    {"Jog Dial ms", CSettingsBar::IDC_JOG, CSettingsBar::IDC_JOG_SPIN, 500, 5000, true},
    {"Move val ms", CSettingsBar::IDC_MOVE, CSettingsBar::IDC_MOVE_SPIN, 100, 10000, true},
};
// These name the rows of kRows by position. A row moved in the table without moving its name here
// would read and write another setting.
enum { kFade, kPitchBend, kCrossVol, kJog, kMove };

CAppSettings* Settings()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? &app->m_settings : nullptr;
}

// The style sheet needs six digits, so short values are padded with zeros: 0x1E2C becomes
// "#001e2c".
QString Hex(unsigned rgb)
{
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

} // namespace

CSettingsBar::CSettingsBar(QWidget* parent)
    : CSkinDialogBar(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_BAR_SETTINGS)));
}

int CSettingsBar::Create(QWidget* frame)
{
    if (frame)
        setParent(frame);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("settingsContent"));
    content->setStyleSheet(QStringLiteral("#settingsContent { background: %1; }"
                                          "QLabel { color: %2; }"
                                          "QLineEdit { color: %3; background: %4; border: 1px solid %5;"
                                          " padding: 0 2px; }")
                               .arg(Hex(DeskColour::kPanel), Hex(DeskColour::kTextDim), Hex(DeskColour::kText),
                                    Hex(DeskColour::kRecess), Hex(DeskColour::kButtonEdge)));
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(4);
    for (int i = 0; i < kValues; ++i) {
        auto* label = new QLabel(QString::fromLatin1(kRows[i].label), content);
        auto* edit = new CSettingsEdit(content);
        edit->setObjectName(QString::number(kRows[i].edit));
        // The value changes only through its spin.
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->setFixedSize(48, 20);
        // The edits are read-only, so the filter gives the arrow keys their meaning while one of
        // them has the focus.
        edit->installEventFilter(this);
        auto* spin = new CValueSpin(content);
        spin->setObjectName(QString::number(kRows[i].spin));
        spin->setFixedSize(14, 20);
        // Only the two rows in milliseconds take this table; their ranges run over thousands,
        // while the others span 100 steps at most.
        if (kRows[i].accelerated)
            spin->SetAccel({{0, 10}, {2, 100}, {4, 1000}});
        // The row index is captured by value because the loop variable is gone by the time a spin
        // reports.
        connect(spin, &CValueSpin::stepped, this, [this, i](int units) { Step(i, units); });
        if (i > 0)
            row->addSpacing(10);
        row->addWidget(label);
        row->addWidget(edit);
        row->addWidget(spin);
        m_edits[i] = edit;
        m_spins[i] = spin;
    }
    row->addStretch(1);
    setWidget(content);
    ShowValues();
    SetSpinRanges();
    return 1;
}

// Converts from the stored unit to the shown one with integer division: a mixDuree of 4500 shows
// as 4, a cfVol of 300 as 30. Without an application the row's minimum stands in.
int CSettingsBar::ShownValue(int index)
{
    const CAppSettings* s = Settings();
    if (!s)
        return kRows[index].minimum;
    switch (index) {
    case kFade: return s->mixDuree / 1000;
    case kPitchBend: return s->pitchBend;
    case kCrossVol: return s->cfVol / 10;
    case kJog: return s->cfJog;
    default: return s->avance;
    }
}

void CSettingsBar::ShowValues()
{
    for (int i = 0; i < kValues; ++i)
        if (m_edits[i])
            m_edits[i]->setText(QString::number(ShownValue(i)));
}

// The position is kept apart from the text. A fade of 120 seconds still shows 120 while its
// position is 100, so a step up changes nothing and a step down gives 99.
void CSettingsBar::SetSpinRanges()
{
    // A value outside the range is shown as it is; the spin starts from the nearest end.
    for (int i = 0; i < kValues; ++i)
        m_positions[i] = std::clamp(ShownValue(i), kRows[i].minimum, kRows[i].maximum);
}

std::pair<int, int> CSettingsBar::GetSpinRange(int spinId)
{
    for (const ValueRow& r : kRows)
        if (r.spin == spinId)
            return {r.minimum, r.maximum};
    return {0, 0};
}

int CSettingsBar::IndexOfSpin(int spinId) const
{
    for (int i = 0; i < kValues; ++i)
        if (kRows[i].spin == spinId)
            return i;
    return -1;
}

CSettingsEdit* CSettingsBar::GetEdit(int editId) const
{
    for (int i = 0; i < kValues; ++i)
        if (kRows[i].edit == editId)
            return m_edits[i];
    return nullptr;
}

CValueSpin* CSettingsBar::GetSpin(int spinId) const
{
    const int i = IndexOfSpin(spinId);
    return i < 0 ? nullptr : m_spins[i];
}

// The strip loses the keys even if the value can't move further. At the end of a range the early
// return leaves the text and the setting untouched, so a stored value outside the range survives
// until a step really changes the position.
void CSettingsBar::Step(int index, int units)
{
    DeselectStrip(0);
    const int next = std::clamp(m_positions[index] + units, kRows[index].minimum, kRows[index].maximum);
    if (next == m_positions[index])
        return;
    m_positions[index] = next;
    m_edits[index]->setText(QString::number(next));
    OnSpin(kRows[index].spin, next);
}

// Checks the id and range itself, because it is public and can be called without Step's clamping.
// Without a main frame nothing is stored. Positions go back to stored units here, the reverse of
// ShownValue: a fade of 5 is stored as 5000, a cross volume of 30 as 300.
void CSettingsBar::OnSpin(int spinId, int position)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainFrame) : nullptr;
    const int i = IndexOfSpin(spinId);
    if (!frame || i < 0 || position < kRows[i].minimum || position > kRows[i].maximum)
        return;
    CAppSettings& s = app->m_settings;
    switch (i) {
    case kFade:
        s.mixDuree = position * 1000;
        break;
    case kPitchBend:
        s.pitchBend = position;
        frame->SetPitchBend(position);
        break;
    case kCrossVol:
        s.cfVol = position * 10;
        // The frame gets the stored value, ten times the number shown, while pitch bend and jog
        // time are passed on as shown.
        frame->SetCrossVolume(s.cfVol);
        break;
    case kJog:
        s.cfJog = position;
        frame->SetJogTime(position);
        break;
    default:
        s.avance = position;
        break;
    }
}

// Finds the row whose edit received the key and works the spin with the same index. Other keys and
// other objects go on to the base class.
bool CSettingsBar::eventFilter(QObject* watched, QEvent* event)
{
    // The arrow keys over an edit work its spin, held keys speeding up as a held button does.
    const bool press = event->type() == QEvent::KeyPress, release = event->type() == QEvent::KeyRelease;
    if (press || release) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        for (int i = 0; arrow && i < kValues; ++i) {
            if (watched != m_edits[i])
                continue;
            // A held key can deliver repeated releases between its presses. Only the release that
            // isn't an auto-repeat ends the run; otherwise the speeding up would start over with
            // each repeat. The repeated releases are still consumed.
            if (press)
                m_spins[i]->StepKey(key->key() == Qt::Key_Up ? 1 : -1);
            else if (!key->isAutoRepeat())
                m_spins[i]->EndKey();
            return true;
        }
    }
    return CSkinDialogBar::eventFilter(watched, event);
}

// Selects strip 0 in the table view, which leaves no mixer strip holding the keys; without an
// application or table view it does nothing.
void CSettingsBar::DeselectStrip(int)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (auto* table = app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr)
        table->SelectStrip(0);
}
