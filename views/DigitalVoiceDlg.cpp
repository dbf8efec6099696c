/*
 * Builds the dialog's controls, copies the public values into them and back, and lets the user
 * hear a typed message with the settings on screen. The constructor only creates and connects
 * widgets; ranges and values come from OnInitDialog, which exec() runs first, so the caller must
 * set the public members before exec(). On OK, accept() moves the controls back into the members
 * through TakeValues. The Speak buttons read the controls directly, so a trial needs no OK. Each
 * voice uses the same index in m_apps, m_voices and the public arrays, and its speech object may
 * be null.
 */
#include "views/DigitalVoiceDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "app/MessageBox.h"
#include "audio/ListObjects.h"
#include "audio/SpeechVoice.h"
#include "audio/VoiceName.h"
#include "res/StringTable.h"

namespace {

// The public volumes start at 0, so an unset volume opens at -10; a stored 0 is replaced in the
// same way.
constexpr int kResetVolume = -10;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Joins prefix and number into an object name by which a control can be found: the second voice's
// volume slider, 1830 + 1, becomes "slider1831".
QString Id(const char* name, int id)
{
    return QString("%1%2").arg(name).arg(id);
}

// Range and value are left to OnInitDialog, because pitch and speed limits depend on the voice.
QSlider* MakeSlider(QWidget* parent, int id)
{
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setObjectName(Id("slider", id));
    slider->setMinimumHeight(120);
    slider->setTickPosition(QSlider::TicksBothSides);
    return slider;
}

// A caption centred over its control, in capitals as on the desk.
QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

// The voice pointers are kept but not owned, so the objects must stay valid while the dialog uses
// them. A card count below 1 is raised to 1, which keeps the Sound range 1..m_cardCount from being
// empty.
CDigitalVoiceDlg::CDigitalVoiceDlg(CSpeechVoice* const voices[kMaxVoices], int cardCount, QWidget* parent)
    : QDialog(parent), m_cardCount(std::max(1, cardCount))
{
    for (int i = 0; i < kMaxVoices; ++i)
        m_apps[i] = voices ? voices[i] : nullptr;
    setWindowTitle(tr("Digital voice"));
    setObjectName(Id("dialog", IDD));

    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (int i = 0; i < kMaxVoices; ++i)
        row->addWidget(MakeVoicePanel(i));
    top->addLayout(row);
    top->addWidget(MakeMessagePanel());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role triggers neither accepted nor rejected, so it needs its own
    // connection and the dialog stays open.
    QPushButton* reset = buttons->addButton(tr("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(Id("button", IDC_RESET));
    connect(reset, &QPushButton::clicked, this, &CDigitalVoiceDlg::OnReset);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDigitalVoiceDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDigitalVoiceDlg::reject);
    top->addWidget(buttons);
}

// Control ids are the base id plus the voice index. The group box owns the widgets; m_voices[i]
// only points to them.
QWidget* CDigitalVoiceDlg::MakeVoicePanel(int i)
{
    auto* box = new QGroupBox(tr("Voice %1").arg(i + 1), this);
    auto* grid = new QGridLayout(box);
    VoiceControls& c = m_voices[i];

    c.sound = new QSpinBox(box);
    c.sound->setObjectName(Id("sound", IDC_SOUND1 + i));
    // Without this, valueChanged would fire at each typed digit and the restart notice could pop
    // up over a half-entered number.
    c.sound->setKeyboardTracking(false);
    c.type = new QComboBox(box);
    c.type->setObjectName(Id("type", IDC_TYPE1 + i));
    c.type->setMinimumContentsLength(16);
    // Keeps the panel's width independent of the length of the engine names.
    c.type->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c.start = new QSpinBox(box);
    c.start->setObjectName(Id("start", IDC_START1 + i));
    c.start->setSuffix(tr(" s"));
    c.vol = MakeSlider(box, IDC_VOL1 + i);
    c.pitch = MakeSlider(box, IDC_PITCH1 + i);
    c.speed = MakeSlider(box, IDC_SPEED1 + i);
    auto* speak = new QPushButton(tr("Speak"), box);
    speak->setObjectName(Id("button", IDC_SPEAK1 + i));

    grid->addWidget(new QLabel(tr("Sound"), box), 0, 0);
    grid->addWidget(c.sound, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Type"), box), 1, 0);
    grid->addWidget(c.type, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Start"), box), 2, 0);
    grid->addWidget(c.start, 2, 1, 1, 2);
    grid->addWidget(Caption(tr("VOL"), box), 3, 0);
    grid->addWidget(Caption(tr("PITCH"), box), 3, 1);
    grid->addWidget(Caption(tr("SPEED"), box), 3, 2);
    grid->addWidget(c.vol, 4, 0, Qt::AlignHCenter);
    grid->addWidget(c.pitch, 4, 1, Qt::AlignHCenter);
    grid->addWidget(c.speed, 4, 2, Qt::AlignHCenter);
    grid->addWidget(speak, 5, 0, 1, 3);

    // Only a choice the user makes counts as a change of engine voice.
    connect(c.type, &QComboBox::activated, this, [this] { OnVoiceChange(); });
    // valueChanged also fires when code sets the value, which is why OnInitDialog blocks the
    // spin's signals while filling it.
    connect(c.sound, &QSpinBox::valueChanged, this, [this, i] { CheckVoiceChange(i); });
    connect(speak, &QPushButton::clicked, this, [this, i] { SpeakVoice(i); });
    return box;
}

QWidget* CDigitalVoiceDlg::MakeMessagePanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* defaults = new QGroupBox(tr("Default Message "), panel);
    auto* dg = new QGridLayout(defaults);
    m_defaultEdit = new QLineEdit(defaults);
    m_defaultEdit->setObjectName(Id("edit", IDC_DEFAULT_MESSAGE));
    dg->addWidget(m_defaultEdit, 0, 0, 1, 6);
    struct Code {
        const char* caption;
        char code;
    };
    // The order must follow the ids counted up from IDC_INSERT_TITLE: entry 3, Start, gets id 2013
    // and inserts 's'. The & in a caption only marks the shortcut key. The loop count and the
    // edit's column span match the six entries.
    const Code codes[] = {{"&Title", 't'}, {"&Author", 'a'}, {"&Style", 'l'},
                          {"&Start", 's'}, {"&End", 'e'},    {"&Pos", 'V'}};
    for (int k = 0; k < 6; ++k) {
        auto* button = new QPushButton(tr(codes[k].caption), defaults);
        button->setObjectName(Id("button", IDC_INSERT_TITLE + k));
        // The lambda needs its own copy, since the table is gone when the button is clicked.
        const char code = codes[k].code;
        connect(button, &QPushButton::clicked, this, [this, code] { OnInsertCode(code); });
        dg->addWidget(button, 1, k);
    }
    layout->addWidget(defaults, 3);

    auto* realTime = new QGroupBox(tr("Real Time Speak"), panel);
    auto* rg = new QVBoxLayout(realTime);
    m_realTimeEdit = new QLineEdit(realTime);
    m_realTimeEdit->setObjectName(Id("edit", IDC_REALTIME_MESSAGE));
    auto* all = new QPushButton(tr("All voices"), realTime);
    all->setObjectName(Id("button", IDC_ALL_VOICES));
    connect(all, &QPushButton::clicked, this, &CDigitalVoiceDlg::OnSpeakAll);
    rg->addWidget(m_realTimeEdit);
    rg->addWidget(all);
    layout->addWidget(realTime, 2);
    return panel;
}

// The controls are refilled on every run, so edits left from a cancelled run are replaced by the
// members' values.
int CDigitalVoiceDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CDigitalVoiceDlg::OnInitDialog()
{
    std::vector<CVoiceName*> names;
    EnumSpeechVoices(names);
    const std::string defaultName = GetDefaultSpeechVoiceName();
    for (int i = 0; i < kMaxVoices; ++i) {
        VoiceControls& c = m_voices[i];
        // Setting the range moves a new spin from 0 to 1; with card 2 stored, CheckVoiceChange
        // would see a difference and show the restart notice before the dialog opens.
        const QSignalBlocker blockType(c.type);
        const QSignalBlocker blockSound(c.sound);

        c.type->clear();
        for (const CVoiceName* n : names)
            c.type->addItem(Q(n->m_name));
        // An empty name is the engine's default voice: show that one.
        const std::string& wanted = m_name[i].empty() ? defaultName : m_name[i];
        // findText gives -1 for an engine that is not in the list; the first entry is then shown.
        c.type->setCurrentIndex(std::max(0, c.type->findText(Q(wanted), Qt::MatchExactly)));

        c.sound->setRange(1, m_cardCount);
        c.sound->setValue(m_sound[i]);

        if (m_volume[i] == 0)
            m_volume[i] = kResetVolume;
        c.vol->setRange(-1000, 0);
        c.vol->setTickInterval(100);
        c.vol->setValue(m_volume[i]);

        // The range arrays hold minimum, maximum and default. A stored value outside the limits
        // takes the default, not the nearest limit: with {50, 400, 100}, a stored 30 becomes 100.
        // The test must precede setValue, as the slider would silently clamp. Without a voice the
        // slider is fixed at 0.
        const int* pitch = m_apps[i] ? m_apps[i]->GetPitchRange() : nullptr;
        const int* speed = m_apps[i] ? m_apps[i]->GetSpeedRange() : nullptr;
        const int pitchMin = pitch ? pitch[0] : 0, pitchMax = pitch ? pitch[1] : 0;
        const int speedMin = speed ? speed[0] : 0, speedMax = speed ? speed[1] : 0;
        if (m_pitch[i] < pitchMin || m_pitch[i] > pitchMax)
            m_pitch[i] = pitch ? pitch[2] : 0;
        if (m_speed[i] < speedMin || m_speed[i] > speedMax)
            m_speed[i] = speed ? speed[2] : 0;
        c.pitch->setRange(pitchMin, pitchMax);
        // About ten tick steps; a range narrower than 10 would divide to 0, so 1 is the least.
        c.pitch->setTickInterval(std::max(1, (pitchMax - pitchMin) / 10));
        c.pitch->setValue(m_pitch[i]);
        c.speed->setRange(speedMin, speedMax);
        c.speed->setTickInterval(std::max(1, (speedMax - speedMin) / 10));
        c.speed->setValue(m_speed[i]);

        c.start->setRange(1, 100);
        c.start->setValue(m_start[i]);
    }
    // The combos hold their own copies of the texts, so the list can go once the last voice is
    // filled.
    DeleteListObjects(names);
    m_defaultEdit->setText(Q(m_defaultMessage));
    m_realTimeEdit->setText(Q(m_realTimeMessage));
}

// Stores the engine name as shown, so a name that was empty becomes the explicit name of the
// engine on display.
void CDigitalVoiceDlg::TakeValues()
{
    for (int i = 0; i < kMaxVoices; ++i) {
        const VoiceControls& c = m_voices[i];
        m_name[i] = c.type->currentText().toStdString();
        m_volume[i] = c.vol->value();
        m_pitch[i] = c.pitch->value();
        m_speed[i] = c.speed->value();
        m_sound[i] = c.sound->value();
        m_start[i] = c.start->value();
    }
    m_defaultMessage = m_defaultEdit->text().toStdString();
    m_realTimeMessage = m_realTimeEdit->text().toStdString();
}

// Only engine changes are announced here; a changed card was announced when its spin moved.
void CDigitalVoiceDlg::accept()
{
    if (m_voiceChanged == 1)
        ShowMessageBox(LoadStringResource(IDS_VOICE_RESTART), MB_OK, this);
    TakeValues();
    QDialog::accept();
}

void CDigitalVoiceDlg::OnReset()
{
    for (int i = 0; i < kMaxVoices; ++i) {
        VoiceControls& c = m_voices[i];
        // Without a voice both sliders have the range 0..0 and nothing to reset.
        if (m_apps[i]) {
            c.pitch->setValue(m_apps[i]->GetPitchRange()[2]);
            c.speed->setValue(m_apps[i]->GetSpeedRange()[2]);
        }
        m_start[i] = 1;
        m_sound[i] = 1; // OK takes the card from the Sound spin, which Reset leaves as it is
        c.start->setValue(m_start[i]);
        c.vol->setValue(kResetVolume);
    }
}

// "Hello" with code 't' becomes "Hello &t"; the cursor position plays no part.
void CDigitalVoiceDlg::OnInsertCode(char code)
{
    m_defaultEdit->setText(m_defaultEdit->text() + " &" + QChar(code));
}

// Records that a choice was made, not that the name differs: picking the same engine again also
// sets it.
void CDigitalVoiceDlg::OnVoiceChange()
{
    m_voiceChanged = 1;
}

// Compares with m_sound, which moving the spin does not update. With card 1 stored, going to 2
// shows the notice and going back to 1 does not.
void CDigitalVoiceDlg::CheckVoiceChange(int voice)
{
    if (voice < 0 || voice >= kMaxVoices)
        return;
    if (m_voices[voice].sound->value() != m_sound[voice])
        ShowMessageBox(LoadStringResource(IDS_VOICE_RESTART), MB_OK, this);
}

// Applies pitch, speed and volume from the controls before speaking, so they hold for this
// message. The chosen engine and card are not applied here. A voice that is absent or still
// speaking is skipped, and an empty message does nothing.
void CDigitalVoiceDlg::SpeakVoice(int voice)
{
    CSpeechVoice* speech = voice >= 0 && voice < kMaxVoices ? m_apps[voice] : nullptr;
    if (!speech || speech->IsSpeaking())
        return;
    const VoiceControls& c = m_voices[voice];
    const std::string message = m_realTimeEdit->text().toStdString();
    if (message.empty())
        return;
    speech->SetPitch(static_cast<uint16_t>(c.pitch->value()));
    speech->SetSpeed(static_cast<uint32_t>(c.speed->value()));
    speech->SetVolumeLevel(c.vol->value());
    speech->Speak(message, 1);
}

// SpeakVoice checks each voice separately, so a busy or absent one does not stop the others.
void CDigitalVoiceDlg::OnSpeakAll()
{
    for (int i = 0; i < kMaxVoices; ++i)
        SpeakVoice(i);
}
