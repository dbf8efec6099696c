/*
 * Edits the application's options through plain members and small tables that tie controls to
 * them. FillFromSettings() loads the members from the settings and the profile, exec() shows them
 * through OnInitDialog(), accept() copies the controls back, and StoreSettings() writes the
 * members out; they are meant to run in that order. AddField() and AddCheck() record a pointer to
 * an int member beside its control, so loading and saving those takes one loop each. Some values
 * change unit or sign on the way in, so a conversion in FillFromSettings() needs its inverse in
 * StoreSettings().
 */
#include "views/sheets/OptionsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <climits>

#include "app/MessageBox.h"
#include "audio/ListObjects.h"
#include "audio/MixerDevice.h"
#include "audio/SoundCard.h"
#include "audio/SoundDevice.h"
#include "platform/win/ProfileStore.h"
#include "res/StringTable.h"
#include "views/FolderBrowser.h"
#include "views/sheets/ComboSelect.h"
#include "views/sheets/DxDeviceDlg.h"
#include "views/sheets/SpinEdit.h"

namespace {

// Shared by FillFromSettings() and StoreSettings(), so that keys are read from the section they
// were written to.
constexpr const char* kSection = ProfileStore::SettingsSection;

std::vector<std::string> ListOutputDevices(int need44100, int noEmulated)
{
    // The enumeration fills the list with objects this function must free. The names are copied
    // into strings first, so they outlive DeleteListObjects().
    CSoundDeviceList list;
    EnumOutputDevices(list, need44100, noEmulated);
    std::vector<std::string> names;
    for (const CSoundDevice* d : list)
        names.push_back(d->m_name);
    DeleteListObjects(list);
    return names;
}

std::vector<std::string> ListMixers()
{
    CMixerDeviceList list;
    EnumMixerDevices(list);
    std::vector<std::string> names;
    for (const CMixerDevice* m : list)
        names.push_back(m->m_name);
    DeleteListObjects(list);
    return names;
}

QLabel* Label(const char* text, QWidget* parent)
{
    return new QLabel(QObject::tr(text), parent);
}

// Button ids count from 0 in label order, so checkedId() is the value kept in the member, while
// object names count from firstId: with firstId 9437 the third button is "radio9439" and has id 2.
// The row takes columns 1 and 2, leaving column 0 for the caller's label.
QButtonGroup* RadioRow(QWidget* parent, QGridLayout* grid, int row, int firstId, const std::vector<const char*>& labels)
{
    auto* group = new QButtonGroup(parent);
    auto* line = new QHBoxLayout;
    for (size_t i = 0; i < labels.size(); ++i) {
        auto* radio = new QRadioButton(QObject::tr(labels[i]), parent);
        radio->setObjectName(QString("radio%1").arg(firstId + int(i)));
        group->addButton(radio, int(i));
        line->addWidget(radio);
    }
    line->addStretch(1);
    grid->addLayout(line, row, 1, 1, 2);
    return group;
}

// button() returns null for an id the group does not have, so a stored value out of range checks
// nothing. accept() then finds no checked id and keeps the member, unless the user picks a button.
void CheckButton(QButtonGroup* group, int index)
{
    if (QAbstractButton* b = group->button(index))
        b->setChecked(true);
}

} // namespace

COptionsDlg::COptionsDlg(CSoundCard* const cards[kMaxSoundCards], int cardCount, QWidget* parent)
    : QDialog(parent), m_listDevices(ListOutputDevices), m_listMixers(ListMixers),
      m_cardCount(std::clamp(cardCount, 0, kMaxSoundCards))
{
    // A non-null array must have kMaxSoundCards entries, since they are all copied whatever
    // cardCount says. The pointers are kept as they are, so the cards must outlive the dialog; a
    // null entry makes OnCardButton() do nothing for that card.
    for (int i = 0; i < kMaxSoundCards; ++i)
        m_cards[i] = cards ? cards[i] : nullptr;
    setWindowTitle(tr("Options"));
    setObjectName(QString("dialog%1").arg(IDD));

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(MakeCardsGroup());
    left->addWidget(MakeSettingsGroup());
    auto* right = new QVBoxLayout;
    right->addWidget(MakeCrossFaderGroup());
    right->addWidget(MakeKeyboardGroup());
    right->addWidget(MakeBeatGroup());
    right->addWidget(MakeCueGroup());
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addWidget(buttons);
}

// Creates a number field and records it in two vectors that must stay in step: m_fields[i]
// describes the control m_fieldEdits[i]. The spin range is low..high in both cases, but with
// checked false OK accepts any int, as the check range becomes INT_MIN..INT_MAX. The move value,
// for example, spins over 100..10000 yet a typed 50 passes OK and is dealt with in
// StoreSettings(). The member pointer must stay valid as long as the dialog, so it should point at
// one of its own members.
SpinEdit* COptionsDlg::AddField(QWidget* parent, int editId, int spinId, int* member, int low, int high, bool checked)
{
    auto* edit = new SpinEdit(parent, editId, spinId);
    edit->SetRange(low, high);
    m_fields.push_back({editId, member, checked ? low : INT_MIN, checked ? high : INT_MAX});
    m_fieldEdits.push_back(edit);
    return edit;
}

// The object name set here is also the key GetCheck() searches by.
QCheckBox* COptionsDlg::AddCheck(QWidget* parent, int id, const char* label, int* member)
{
    auto* check = new QCheckBox(tr(label), parent);
    check->setObjectName(QString("check%1").arg(id));
    m_checks.emplace_back(check, member);
    return check;
}

QWidget* COptionsDlg::MakeCardsGroup()
{
    auto* box = new QGroupBox(tr("Sound cards"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label("Sound device", box), 0, 1);
    grid->addWidget(Label("Mixer", box), 0, 2);
    grid->addWidget(Label("Monitor", box), 0, 3);
    m_monitorGroup = new QButtonGroup(box);
    // A row is made for each possible card, present or not; OnInitDialog() disables the combos
    // beyond m_cardCount. Grid row 0 holds the headings, so card i sits in row i + 1.
    for (int i = 0; i < kMaxSoundCards; ++i) {
        auto* card = new QPushButton(QString::number(i + 1), box);
        card->setObjectName(QString("button%1").arg(IDC_CARD1 + i));
        card->setFixedWidth(card->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
        // i is captured by value, as the loop variable is gone by the time the button is clicked.
        connect(card, &QPushButton::clicked, this, [this, i] { OnCardButton(i); });
        m_deviceCombo[i] = new QComboBox(box);
        m_deviceCombo[i]->setObjectName(QString("combo%1").arg(IDC_DEVICE1 + i));
        m_mixerCombo[i] = new QComboBox(box);
        m_mixerCombo[i]->setObjectName(QString("combo%1").arg(IDC_MIXER1 + i));
        for (QComboBox* combo : {m_deviceCombo[i], m_mixerCombo[i]}) {
            combo->setMinimumContentsLength(18);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // Only the user's choice counts: filling is done with signals blocked.
            connect(combo, &QComboBox::currentIndexChanged, this, [this] { m_restart = 1; });
        }
        auto* monitor = new QRadioButton(box);
        monitor->setObjectName(QString("radio%1").arg(IDC_MONITOR1 + i));
        m_monitorGroup->addButton(monitor, i);
        grid->addWidget(card, i + 1, 0);
        grid->addWidget(m_deviceCombo[i], i + 1, 1);
        grid->addWidget(m_mixerCombo[i], i + 1, 2);
        grid->addWidget(monitor, i + 1, 3, Qt::AlignHCenter);
    }
    // idClicked is sent for a user's click and not for setChecked(), so OnInitDialog() can select
    // the stored monitor without asking for a restart.
    connect(m_monitorGroup, &QButtonGroup::idClicked, this, [this] { m_restart = 1; });

    auto* driver = new QGroupBox(tr("Driver"), box);
    auto* dl = new QHBoxLayout(driver);
    QCheckBox* hz = AddCheck(driver, IDC_DX44100, "44100hz or more", &m_dx44100);
    QCheckBox* emul = AddCheck(driver, IDC_DXEMUL, "No emulated", &m_dxEmul);
    dl->addWidget(hz);
    dl->addWidget(emul);
    // No sound device here has an emulated driver: the switch keeps its setting but is not offered.
    emul->setVisible(false);
    dl->addWidget(AddCheck(driver, IDC_DXLOAD, "Load the LADSPA plug-in list", &m_dxLoad));
    connect(hz, &QCheckBox::clicked, this, [this] { m_restart = 1; });
    connect(emul, &QCheckBox::clicked, this, [this] { m_restart = 1; });
    grid->addWidget(driver, kMaxSoundCards + 1, 0, 1, 4);
    return box;
}

QWidget* COptionsDlg::MakeSettingsGroup()
{
    auto* box = new QGroupBox(tr("Settings"), this);
    auto* grid = new QGridLayout(box);
    int row = 0;
    // Places a label and its control side by side, two pairs to a row. Column 0 starts a row and
    // column 2 ends it by advancing row, so calls must come in left and right pairs; a second left
    // call in a row would land on the same cells.
    const auto add = [&](const char* label, QWidget* control, int column = 0) {
        grid->addWidget(Label(label, box), row, column);
        grid->addWidget(control, row, column + 1);
        if (column == 2)
            ++row;
    };
    SpinEdit* move = AddField(box, 1090, 1142, &m_avance, 100, 10000, false);
    move->SetAccel({{0, 100}, {2, 1000}});
    add("Move value (ms)", move);
    add("Acceleration (times)", AddField(box, 1092, 1143, &m_accel, 2, 10, false), 2);
    add("Warning (sec)", AddField(box, 1095, 1146, &m_warning, 0, 30, true));
    add("Fade time (sec)", AddField(box, 1096, 1147, &m_mixDuree, 0, 100, true), 2);
    add("Talk over fade (sec)", AddField(box, 1097, 1148, &m_tkFade, 1, 100, true));
    SpinEdit* att = AddField(box, 1098, 1149, &m_tkAttDb, 1, 100, true);
    // back() is the entry AddField() has just pushed, so this must stay directly after that call.
    // An attenuation of 60 can be reached with the spin but is refused by OK.
    m_fields.back().checkHigh = 50; // the spin goes further than OK accepts
    add("Talk over att. (db)", att, 2);
    SpinEdit* recOut = AddField(box, 1101, 1153, &m_recOut, 0, 4, false);
    // Typing is blocked, so the value changes through the spin, which keeps it within 0..4; that
    // is why it needs no check on OK.
    recOut->Edit()->setReadOnly(true);
    add("Record audio out", recOut);
    add("Record interval (ms)", AddField(box, 1102, 1154, &m_recInt, 0, 500, true), 2);

    m_djNameEdit = new QLineEdit(box);
    m_djNameEdit->setObjectName(QString("edit%1").arg(IDC_DJNAME));
    grid->addWidget(Label("Dj Name", box), row, 0);
    // row is used by the label first and advanced with the last item of the line, so the order of
    // these two calls matters. The directory line below works the same way.
    grid->addWidget(m_djNameEdit, row++, 1, 1, 3);
    m_initDirEdit = new QLineEdit(box);
    m_initDirEdit->setObjectName(QString("edit%1").arg(IDC_INITDIR));
    auto* browse = new QPushButton(QStringLiteral("..."), box);
    browse->setObjectName(QString("button%1").arg(IDC_BROWSE));
    connect(browse, &QPushButton::clicked, this, &COptionsDlg::OnBrowse);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(m_initDirEdit, 1);
    dirRow->addWidget(browse);
    grid->addWidget(Label("Init Directory", box), row, 0);
    grid->addLayout(dirRow, row++, 1, 1, 3);

    QCheckBox* voice = AddCheck(box, IDC_VOICE, "Digital voice", &m_voice);
    connect(voice, &QCheckBox::clicked, this, [this] { m_restart = 1; });
    QCheckBox* tips = AddCheck(box, IDC_TOOLTIPS, "ToolTips", &m_toolTips);
    // This message appears at each click, on or off, and does not set m_restart, so accept() does
    // not add its own message for this box.
    connect(tips, &QCheckBox::clicked, this,
            [this] { ShowMessageBox(LoadStringResource(IDS_TOOLTIPS_RESTART), MB_OK | MB_ICONINFORMATION, this); });
    grid->addWidget(voice, row, 1);
    grid->addWidget(tips, row, 3);
    return box;
}

QWidget* COptionsDlg::MakeCrossFaderGroup()
{
    auto* box = new QGroupBox(tr("Cross Fader"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label("Pitch bend range (%)", box), 0, 0);
    grid->addWidget(AddField(box, 1091, 1150, &m_pitchBend, 2, 90, false), 0, 1);
    grid->addWidget(Label("Volume range  (db)", box), 1, 0);
    grid->addWidget(AddField(box, 1099, 1151, &m_cfVol, 10, 50, true), 1, 1);
    grid->addWidget(Label("Jog Dial Spin (ms)", box), 2, 0);
    grid->addWidget(AddField(box, 1100, 1152, &m_cfJog, 500, 5000, true), 2, 1);
    return box;
}

QWidget* COptionsDlg::MakeKeyboardGroup()
{
    auto* box = new QGroupBox(tr("Keyboard"), this);
    auto* grid = new QGridLayout(box);
    const char* labels[] = {"F1-F5", "F2-F6", "F3-F7", "F4-F8"};
    // Fills a two by two block of label and field pairs: k = 3 goes to row 1 with its label in
    // column 2 and its field in column 3.
    for (int k = 0; k < 4; ++k) {
        grid->addWidget(Label(labels[k], box), k / 2, (k % 2) * 2);
        grid->addWidget(AddField(box, 1920 + k, 1930 + k, &m_pbKey[k], -20, 20, true), k / 2, (k % 2) * 2 + 1);
    }
    m_pbKey5Combo = new QComboBox(box);
    m_pbKey5Combo->setObjectName(QString("combo%1").arg(IDC_PBKEY5));
    m_pbKey5Combo->addItems({QStringLiteral("cueplay"), QStringLiteral("vol+-")});
    grid->addWidget(Label("F9-F12", box), 2, 0);
    grid->addWidget(m_pbKey5Combo, 2, 1);
    return box;
}

QWidget* COptionsDlg::MakeBeatGroup()
{
    auto* box = new QGroupBox(tr("Auto Beat counting"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label("Bpm min", box), 0, 0);
    grid->addWidget(AddField(box, 1718, 1719, &m_tMin, 60, 180, true), 0, 1);
    grid->addWidget(Label("Bpm max", box), 0, 2);
    grid->addWidget(AddField(box, 1720, 1721, &m_tMax, 60, 180, true), 0, 3);
    m_levelCombo = new QComboBox(box);
    // Left empty here; OnInitDialog() fills it from kLevels on each run.
    m_levelCombo->setObjectName(QString("combo%1").arg(IDC_LEVEL));
    grid->addWidget(Label("Level", box), 1, 0);
    grid->addWidget(m_levelCombo, 1, 1);
    return box;
}

QWidget* COptionsDlg::MakeCueGroup()
{
    auto* box = new QGroupBox(tr("Cue / Autostart"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(Label("Auto cue", box), 0, 0);
    m_autoCueGroup = RadioRow(box, grid, 0, 9437, {"No", "Bass", "Mid", "Treb", "All"});
    grid->addWidget(Label("Type", box), 1, 0);
    m_typeGroup = RadioRow(box, grid, 1, 9380, {"Tavello", "Denon", "Pioneer"});
    // The button is hidden but stays in the group with id 0. A stored type 0 therefore still
    // checks it and comes back from accept() unchanged, and the visible choices keep the values 1
    // and 2.
    m_typeGroup->button(0)->hide();
    grid->addWidget(Label("Search time", box), 2, 0);
    grid->addWidget(AddField(box, 9442, 9420, &m_cueTime, 1, 100, true), 2, 1);
    grid->addWidget(Label("Sound detection", box), 3, 0);
    auto* db = new QHBoxLayout;
    db->addWidget(AddField(box, 9443, 9421, &m_cueDb, 10, 70, true));
    db->addWidget(Label("db att", box));
    grid->addLayout(db, 3, 1);
    auto* starts = new QHBoxLayout;
    starts->addWidget(AddCheck(box, IDC_AUTOSTART, "Autostart", &m_autoStart));
    starts->addWidget(AddCheck(box, IDC_AUTOSTOP, "Autostop", &m_autoStop));
    starts->addWidget(Label("ratio", box));
    starts->addWidget(AddField(box, 9444, 9445, &m_autoRatio, 1, 20, true));
    grid->addLayout(starts, 4, 0, 1, 3);
    return box;
}

// Finds a box by the object name AddCheck() gave it, and returns null for an id that was not
// registered there.
QCheckBox* COptionsDlg::GetCheck(int id) const
{
    for (const auto& [check, member] : m_checks)
        if (check->objectName() == QString("check%1").arg(id))
            return check;
    return nullptr;
}

SpinEdit* COptionsDlg::GetSpinEdit(int editId) const
{
    // Relies on m_fields and m_fieldEdits sharing the same index.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].editId == editId)
            return m_fieldEdits[i];
    return nullptr;
}

int COptionsDlg::exec()
{
    // Loads the controls on each run, so the members must be filled before exec() and a second run
    // starts again from their current values.
    OnInitDialog();
    return QDialog::exec();
}

void COptionsDlg::OnInitDialog()
{
    m_restart = 0;
    if (m_cardCount > 0) {
        // The lists are asked for with the flags from the settings in use, not with the tick
        // boxes' members, which come from the profile and may already differ. An unset list
        // function gives an empty list, and with no card neither list is asked for.
        const std::vector<std::string> devices = m_listDevices ? m_listDevices(m_openedDx44100, m_openedDxEmul) : std::vector<std::string>{};
        const std::vector<std::string> mixers = m_listMixers ? m_listMixers() : std::vector<std::string>{};
        for (int i = 0; i < m_cardCount; ++i) {
            // The blockers last to the end of the iteration, so they cover clearing, filling and
            // selecting the stored name.
            const QSignalBlocker blockDevice(m_deviceCombo[i]);
            const QSignalBlocker blockMixer(m_mixerCombo[i]);
            m_deviceCombo[i]->clear();
            m_mixerCombo[i]->clear();
            for (const std::string& name : devices)
                m_deviceCombo[i]->addItem(QString::fromStdString(name));
            for (const std::string& name : mixers)
                m_mixerCombo[i]->addItem(QString::fromStdString(name));
            SelectStoredName(m_deviceCombo[i], QString::fromStdString(m_device[i]));
            SelectStoredName(m_mixerCombo[i], QString::fromStdString(m_mixer[i]));
        }
    }
    for (int i = 0; i < kMaxSoundCards; ++i) {
        m_deviceCombo[i]->setEnabled(i < m_cardCount);
        m_mixerCombo[i]->setEnabled(i < m_cardCount);
    }
    // Writes through the same table accept() reads back, so a field added with AddField() needs no
    // line of its own here.
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fieldEdits[i]->SetValue(*m_fields[i].member);
    for (const auto& [check, member] : m_checks)
        check->setChecked(*member != 0);
    CheckButton(m_monitorGroup, m_monitor);
    CheckButton(m_autoCueGroup, m_autoCue);
    CheckButton(m_typeGroup, m_typMixer);
    m_djNameEdit->setText(QString::fromStdString(m_djName));
    m_initDirEdit->setText(QString::fromStdString(m_initDir));
    // A stored value outside the list selects nothing, and accept() then leaves the member alone.
    m_pbKey5Combo->setCurrentIndex(m_pbKey5 >= 0 && m_pbKey5 < m_pbKey5Combo->count() ? m_pbKey5 : -1);
    // Cleared first because the dialog can run more than once; otherwise the levels would be
    // listed again.
    m_levelCombo->clear();
    for (const char* level : kLevels)
        m_levelCombo->addItem(level);
    m_levelCombo->setCurrentIndex(m_tLevel >= 0 && m_tLevel < m_levelCombo->count() ? m_tLevel : -1);
}

void COptionsDlg::accept()
{
    // The fields are checked into a temporary array before a member is written. If the fifth field
    // is refused, the first four have not been stored either, and the members still hold what the
    // dialog was opened with.
    std::vector<int> values(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (!m_fieldEdits[i]->Exchange(values[i], m_fields[i].checkLow, m_fields[i].checkHigh))
            return; // the range message was shown; the dialog stays open
    // Rows beyond m_cardCount are left out, since their combos were not filled and would give
    // empty names.
    for (int i = 0; i < m_cardCount; ++i) {
        m_device[i] = m_deviceCombo[i]->currentText().toStdString();
        m_mixer[i] = m_mixerCombo[i]->currentText().toStdString();
    }
    // Comes after the range checks, so the message is not shown for an OK that was refused.
    if (m_restart == 1)
        ShowMessageBox(LoadStringResource(IDS_RESTART_NEEDED), MB_OK | MB_ICONINFORMATION, this);
    if (m_levelCombo->currentIndex() >= 0)
        m_tLevel = m_levelCombo->currentIndex();
    if (m_pbKey5Combo->currentIndex() >= 0)
        m_pbKey5 = m_pbKey5Combo->currentIndex();
    for (size_t i = 0; i < m_fields.size(); ++i)
        *m_fields[i].member = values[i];
    for (const auto& [check, member] : m_checks)
        *member = check->isChecked() ? 1 : 0;
    // checkedId() is -1 when no button is checked, which happens when the stored value had no
    // button. The guard keeps that value instead of replacing it with -1; the two groups below do
    // the same.
    if (m_monitorGroup->checkedId() >= 0)
        m_monitor = m_monitorGroup->checkedId();
    if (m_autoCueGroup->checkedId() >= 0)
        m_autoCue = m_autoCueGroup->checkedId();
    if (m_typeGroup->checkedId() >= 0)
        m_typMixer = m_typeGroup->checkedId();
    m_djName = m_djNameEdit->text().toStdString();
    m_initDir = m_initDirEdit->text().toStdString();
    QDialog::accept();
}

void COptionsDlg::OnCardButton(int card)
{
    // The numbered buttons stay enabled for cards that do not exist, so the index and the pointer
    // are both tested here.
    if (card < 0 || card >= m_cardCount || !m_cards[card])
        return;
    CDxDeviceDlg dlg(this);
    dlg.m_card = card;
    dlg.m_deviceName = m_cards[card]->GetDeviceName();
    SoundCaps caps;
    // When the capabilities cannot be read, the device dialog keeps its own initial values for
    // these fields.
    if (m_cards[card]->GetCaps(&caps)) {
        dlg.m_maxRate = caps.maxSecondaryRate;
        dlg.m_continuous = (caps.flags & kCapsContinuousRate) ? 1 : 0;
        dlg.m_emulated = (caps.flags & kCapsEmulatedDriver) ? 1 : 0;
        dlg.m_certified = (caps.flags & kCapsCertified) ? 1 : 0;
    }
    dlg.m_rate = m_dxFt[card];
    dlg.m_channels = m_dxCh[card];
    dlg.m_speaker = m_dxSpk[card];
    // m_runDeviceDlg, when set, takes the place of the modal run. exec() is not called on that
    // path, so OnInitDialog() is called by hand to load the controls from the values set above.
    const int answer = m_runDeviceDlg ? (dlg.OnInitDialog(), m_runDeviceDlg(dlg)) : dlg.exec();
    if (answer != QDialog::Accepted)
        return;
    // The choice goes into this dialog's members at once, so reopening the card shows it. It
    // reaches the settings and the profile through StoreSettings().
    m_dxFt[card] = dlg.m_rate;
    m_dxCh[card] = dlg.m_channels;
    m_dxSpk[card] = dlg.m_speaker;
}

void COptionsDlg::OnBrowse()
{
    m_initDir = BrowseForFolder(this, tr("Init Directory").toStdString());
    m_initDirEdit->setText(QString::fromStdString(m_initDir));
}

void COptionsDlg::FillFromSettings(const CAppSettings& s, const ProfileStore& p)
{
    for (int i = 0; i < m_cardCount; ++i) {
        // Keys are numbered from 1 while cards count from 0: card 0 uses GUID1 and MIXER1. A
        // missing key gives an empty name.
        m_device[i] = p.GetProfileString(kSection, NumberedKey("GUID%d", i + 1), "");
        m_mixer[i] = p.GetProfileString(kSection, NumberedKey("MIXER%d", i + 1), "");
        m_dxFt[i] = s.dxFt[i];
        m_dxCh[i] = s.dxCh[i];
        m_dxSpk[i] = s.dxSpk[i];
    }
    // These three are read from the profile, because StoreSettings() writes them there and leaves
    // s.dx44100 and s.dxEmul as they are. After a change the tick boxes thus show the new choice,
    // while the device list keeps using the values in s, held in the two m_opened members.
    m_dx44100 = p.GetProfileInt(kSection, "Dx44100", 0);
    m_dxEmul = p.GetProfileInt(kSection, "DxEmul", 0);
    m_dxLoad = p.GetProfileInt(kSection, "DXLOAD", 0);
    m_openedDx44100 = s.dx44100;
    m_openedDxEmul = s.dxEmul;
    m_monitor = s.monitor;
    m_voice = s.voice;
    m_avance = s.avance;
    m_accel = s.accel;
    // The settings hold thousandths and the field whole seconds. The division drops any rest: 2500
    // shows as 2 and is stored back as 2000. m_mixDuree and m_cueTime follow the same rule.
    m_warning = s.warning / 1000;
    m_djName = s.djName;
    m_pitchBend = s.pitchBend;
    // Stored in tenths of the unit shown, so 300 appears as 30 and 245 as 24.
    m_cfVol = s.cfVol / 10;
    m_cfJog = s.cfJog;
    m_autoRatio = s.autoRatio;
    m_autoStart = s.autoStart;
    m_autoStop = s.autoStop;
    m_mixDuree = s.mixDuree / 1000;
    // One field stands for both talk over fades. The fade-in value is shown, and StoreSettings()
    // writes the field to both.
    m_tkFade = s.tkFadeIn;
    // The settings keep the attenuation negative and the field shows it positive: -20 appears as
    // 20, which fits the 1..50 check.
    m_tkAttDb = -s.tkAttDb;
    m_initDir = s.initDir;
    m_toolTips = s.toolTips;
    m_recOut = s.recOut;
    m_recInt = s.recInt;
    m_typMixer = s.typMixer;
    m_autoCue = s.autoCue;
    m_cueTime = s.cueTime / 1000;
    m_cueDb = s.cueDb;
    for (int k = 0; k < 4; ++k)
        m_pbKey[k] = s.pbKey[k];
    m_pbKey5 = s.pbKey[4];
    m_tMin = s.tMin;
    m_tMax = s.tMax;
    m_tLevel = s.tLevel;
}

void COptionsDlg::StoreSettings(CAppSettings& s, ProfileStore& p) const
{
    {
        // The batch lives for this block alone, so it ends right after the last profile write and
        // before the remaining values are copied.
        ProfileStore::Batch batch(p);
        for (int i = 0; i < m_cardCount; ++i) {
            p.WriteProfileString(kSection, NumberedKey("GUID%d", i + 1), m_device[i]);
            p.WriteProfileString(kSection, NumberedKey("MIXER%d", i + 1), m_mixer[i]);
            // The three device values go to both places, so the settings in memory and the profile
            // agree. The device and mixer names go to the profile alone.
            s.dxFt[i] = m_dxFt[i];
            s.dxCh[i] = m_dxCh[i];
            s.dxSpk[i] = m_dxSpk[i];
            p.WriteProfileInt(kSection, NumberedKey("DxFt%d", i + 1), m_dxFt[i]);
            p.WriteProfileInt(kSection, NumberedKey("DxCh%d", i + 1), m_dxCh[i]);
            p.WriteProfileInt(kSection, NumberedKey("DxSpk%d", i + 1), m_dxSpk[i]);
        }
        p.WriteProfileInt(kSection, "Dx44100", m_dx44100);
        p.WriteProfileInt(kSection, "DxEmul", m_dxEmul);
        p.WriteProfileInt(kSection, "DXLOAD", m_dxLoad);
    }
    // From here on the values are copied into s and not written to the profile by this method.
    s.monitor = m_monitor;
    s.voice = m_voice;
    // OK does not check this field's range, so a typed value can be anything: 50 or 20000 is
    // replaced by 400, while 100 and 10000 are kept.
    s.avance = (m_avance < 100 || m_avance > 10000) ? 400 : m_avance;
    // ACCEL 0 would make a held step collapse to nothing: only 1..10 is kept.
    s.accel = (m_accel < 1 || m_accel > 10) ? 4 : m_accel;
    s.warning = m_warning * 1000;
    s.tkFadeIn = s.tkFadeOut = m_tkFade;
    // Back to the negative form: a field value of 20 is stored as -20.
    s.tkAttDb = -m_tkAttDb;
    s.recOut = m_recOut;
    s.recInt = m_recInt;
    s.initDir = m_initDir;
    s.pitchBend = m_pitchBend;
    // Inverse of the division by 10 in FillFromSettings(): 30 becomes 300.
    s.cfVol = m_cfVol * 10;
    s.cfJog = m_cfJog;
    s.typMixer = m_typMixer;
    s.autoCue = m_autoCue;
    s.cueTime = m_cueTime * 1000;
    s.cueDb = m_cueDb;
    s.autoRatio = m_autoRatio;
    s.autoStart = m_autoStart;
    s.autoStop = m_autoStop;
    s.mixDuree = m_mixDuree * 1000;
    s.djName = m_djName;
    s.toolTips = m_toolTips;
    // The first four entries come from the number fields. Entry 4 is the index of the F9-F12
    // combo, so it is copied separately.
    for (int k = 0; k < 4; ++k)
        s.pbKey[k] = m_pbKey[k];
    s.pbKey[4] = m_pbKey5;
    s.tMin = m_tMin;
    s.tMax = m_tMax;
    s.tLevel = m_tLevel;
}
