/*
 * Shows one panel of mixer controls per sound card and runs a recording slot for each card.
 * ReadSection sizes the panels, then CreateControls finds the cards that can record, makes their
 * controls and fills in the mixer's values. Control reports come back through OnControlNotify,
 * whose id holds both card and keyword, and go to the card or to the record button. A recording is
 * prepared by StartRecording, begun by StartSlot at once or later through StartArmedRecordings,
 * and ended by ClearSlot. A timer per card drives the level meter and watches for the file limit.
 */
#include "desk/bars/VolumeBar.h"

#include "app/DeckoraApp.h"
#include "app/ConsoleNote.h"
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "audio/CaptureDevices.h"
#include "audio/ListObjects.h"
#include "audio/SoundCapture.h"
#include "audio/SoundCard.h"
#include "desk/MainFrame.h"
#include "desk/SkinConfig.h"
#include "desk/controls/BarButton.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinKnob.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinSlider.h"
#include "desk/pictures/BuiltInPictures.h"
#include "platform/sound/SoundSystem.h"
#include "res/StringTable.h"
#include "views/RecordSongDlg.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kGrey = 128 | 128 << 8 | 128 << 16;
// The level meter is refreshed ten times a second, and the file limit is checked at the same pace.
constexpr int kMeterPeriodMs = 100;

// While these two are empty, StartRecording uses the real dialog and the real capture device.
CVolumeBar::RecordDialogRunner g_dialogRunner;
CVolumeBar::CaptureOpener g_captureOpener;

// This range test and the next depend on the order of the keyword enum; a keyword inserted inside
// a range would be taken as one of its members.
bool IsMute(int k)
{
    return k >= VOL_WAVEMUTE && k <= VOL_MIDIMUTE;
}

bool IsRecordingControl(int k)
{
    return k >= VOL_RECORD && k <= VOL_RECORDVOL;
}

// The mixer control behind a keyword, for the lines a card may lack.
int MixerControlOf(int k)
{
    // A result of -1 means that the keyword has no mixer line to ask about, as with pan, wave, the
    // record button and the level meter. ShowMixerValues then needs only a card to enable the
    // control.
    switch (k) {
    case VOL_MAINVOL: return CSoundCard::kSpeakerVolume;
    case VOL_BASS: return CSoundCard::kSpeakerBass;
    case VOL_TREBLE: return CSoundCard::kSpeakerTreble;
    case VOL_MIC: return CSoundCard::kMicVolume;
    case VOL_CD: return CSoundCard::kCdVolume;
    case VOL_LINE: return CSoundCard::kLineVolume;
    case VOL_MIDI: return CSoundCard::kSynthVolume;
    case VOL_WAVEMUTE: return CSoundCard::kWaveMute;
    case VOL_MICMUTE: return CSoundCard::kMicMute;
    case VOL_CDMUTE: return CSoundCard::kCdMute;
    case VOL_LINEMUTE: return CSoundCard::kLineMute;
    case VOL_MIDIMUTE: return CSoundCard::kSynthMute;
    case VOL_RECORDVOL: return CSoundCard::kRecordLevel;
    default: return -1;
    }
}

int GetMute(const CSoundCard& card, int k)
{
    switch (k) {
    case VOL_WAVEMUTE: return card.GetWaveMute();
    case VOL_MICMUTE: return card.GetMicMute();
    case VOL_CDMUTE: return card.GetCdMute();
    case VOL_LINEMUTE: return card.GetLineMute();
    default: return card.GetSynthMute();
    }
}

// The slider of a keyword: range, line and page steps, the option it takes for 0.
CSkinSlider* MakeSlider(int k)
{
    // Pan runs both ways from 0; the other sliders end at 0, their loudest position. Wave uses a
    // finer scale, down to -5000, than the mixer lines with their -100.
    switch (k) {
    case VOL_PAN: return new CSkinSlider(-5000, 5000, 0, 20, 200);
    case VOL_WAVE: return new CSkinSlider(-5000, 0, 0, 10, 100);
    default: return new CSkinSlider(-100, 0, 0, 5, 20);
    }
}

// A sibling name that no file has, to keep the file a new recording replaces until it is open.
std::filesystem::path SpareName(const std::filesystem::path& path)
{
    // Counts up until a name is free: "song.wav" gives "song.wav.replaced0", or
    // "song.wav.replaced1" if that exists. Staying in the same folder keeps the later rename on
    // one volume.
    std::error_code ec;
    for (int i = 0;; ++i) {
        std::filesystem::path spare = path;
        spare += ".replaced" + std::to_string(i);
        if (!std::filesystem::exists(spare, ec))
            return spare;
    }
}

void ShowError(int id)
{
    ShowMessageBox(LoadStringResource(id), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

CVolumeBar::CVolumeBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 100;
    m_height = 96;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

// Recordings are ended here, while the timers, the control table and the controls still exist.
// ClearSlot uses all of them, and the base destructor deletes the controls only afterwards.
CVolumeBar::~CVolumeBar()
{
    for (int c = 0; c < kMaxSoundCards; ++c)
        if (m_captures[c])
            ClearSlot(c);
}

void CVolumeBar::SetRecordDialogRunnerForTesting(RecordDialogRunner runner)
{
    g_dialogRunner = std::move(runner);
}

void CVolumeBar::SetCaptureOpenerForTesting(CaptureOpener opener)
{
    g_captureOpener = std::move(opener);
}

int CVolumeBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_VOLUME))))
        return 0;
    ReadSection();
    return CreateControls();
}

// The table is emptied together with the controls, or it would point at deleted widgets. Slots,
// captures and timers are left alone, so a running recording goes on, and ShowMixerValues lights
// the new record button from its slot.
int CVolumeBar::Rebuild()
{
    DestroyControls();
    m_controls = {};
    ReadSection();
    const int made = CreateControls();
    GetPanel()->update();
    return made;
}

// Starts from the defaults each time, so that sizes from an earlier description don't linger when
// the panel record is missing. Gap and border are added to the panel: with the defaults 100 + 4 +
// 2 = 106 wide and 96 + 2 = 98 high, so two cards make a bar of 212 x 98.
void CVolumeBar::ReadSection()
{
    CSkinBar::ReadSection(SKIN_KIND_VOLUME);
    int separation = 4;
    m_panelWidth = 100;
    m_panelHeight = 96;
    m_border = 1;
    const CSkinConfig* skin = GetSkin();
    if (const SkinItem* panel = skin ? &skin->GetTables(SKIN_KIND_VOLUME).items[VOL_VOLUME] : nullptr; panel && panel->present) {
        m_panelWidth = panel->w;
        m_panelHeight = panel->h;
        // An x of -1 keeps the gap of 4; here x means the space between panels, not a position.
        if (panel->x != -1)
            separation = panel->x;
        m_border = panel->option == 0 ? 0 : 1;
        if (panel->ct != -1)
            m_textColor = panel->ct;
        if (panel->cb != -1)
            m_backColor = panel->cb;
    }
    m_panelWidth += separation;
    if (m_border) {
        m_panelWidth += 2;
        m_panelHeight += 2;
    }
    const CDeckoraApp* app = CDeckoraApp::Get();
    // There is at least one panel, even without a card, and never more than the arrays have room
    // for.
    m_cards = app && app->m_nCards > 0 ? std::min(app->m_nCards, int(kMaxSoundCards)) : 1;
    SetBarSize(m_cards * m_panelWidth, m_panelHeight);
}

int CVolumeBar::CreateControls()
{
    // Must come before the controls are made, because CreateCardControls leaves out the recording
    // controls of cards not marked here.
    FindRecordingCards();
    for (int c = 0; c < m_cards; ++c) {
        if (!CreateCardControls(c))
            return 0;
        ShowMixerValues(c);
    }
    return 1;
}

// Walks through the keywords and makes the kind of control each one calls for. Returns 0 without a
// description or as soon as one control can't be created; the controls made before that stay on
// the panel and in the table.
int CVolumeBar::CreateCardControls(int c)
{
    CSkinConfig* skin = GetSkin();
    if (!skin)
        return 0;
    const auto& items = skin->GetTables(SKIN_KIND_VOLUME).items;
    const int inset = m_border ? 1 : 0;
    // Places card c's panel to the right of the earlier ones: with a width of 106 and a border,
    // the items of card 1 are offset by 1 + 106 = 107 pixels.
    const QPoint origin(inset + c * m_panelWidth, inset);
    const bool recording = m_recordingCards[c];

    for (int k = VOL_MAINVOL; k < kKeywords; ++k) {
        const SkinItem& item = items[k];
        if (!item.present || (IsRecordingControl(k) && !recording))
            continue;
        CSkinWnd* control = nullptr;
        // Stays -1 for controls without a default of their own; only sliders replace an option of
        // 0 in the description.
        int defaultOption = -1;
        if (k == VOL_MAINVOL || k == VOL_BASS || k == VOL_TREBLE) {
            auto* knob = new CSkinKnob(0);
            if (k == VOL_MAINVOL) {
                // Knob positions are the card's values plus 100. The main volume's -100..0 becomes
                // 0..100, while bass and treble, -100..100, become 0..200 with neutral at 100.
                knob->m_minimum = 0;
                knob->m_maximum = 100;
            } else {
                knob->m_minimum = 0;
                knob->m_maximum = 200;
                knob->m_inset = 2;
                knob->m_margin = 1;
            }
            control = knob;
        } else if (k == VOL_PAN || k == VOL_WAVE || (k >= VOL_MIC && k <= VOL_MIDI) || k == VOL_RECORDVOL) {
            control = MakeSlider(k);
            defaultOption = k == VOL_PAN ? 166 : 183;
        } else if (IsMute(k)) {
            const SkinBitmapDef& def = skin->GetBitmapDef(BM_MIXERMUTE);
            control = new CShapeButton(skin->GetBitmapOff(BM_MIXERMUTE), skin->GetBitmapOn(BM_MIXERMUTE), def.width, def.height);
        } else if (k == VOL_RECORD) {
            const SkinBitmapDef& def = skin->GetBitmapDef(BM_RECORDWAVE);
            auto* record = new CBarButton(skin->GetBitmapOff(BM_RECORDWAVE), skin->GetBitmapOn(BM_RECORDWAVE), def.width, def.height);
            record->SetStateColour(QColor::fromRgb(DeskColour::kRecord)); // lit while armed or recording
            control = record;
        } else {
            control = new CLevelMeter(skin->GetSkinFont(item.font, nullptr, 1));
        }

        control->SetColors(item.ct == -1 ? m_textColor : item.ct, item.cb == -1 ? m_backColor : item.cb,
                           item.co == -1 ? kGrey : item.co);
        if (auto* knob = dynamic_cast<CSkinKnob*>(control)) {
            knob->m_outerPen = QColor(Qt::white);
            knob->m_tickPen = QColor(Qt::white);
            if (k == VOL_MAINVOL) {
                knob->m_indicatorColour = SkinColour(kGrey);
                knob->m_focusColour = SkinColour(50);
            } else {
                knob->m_focusColour = QColor(100, 80, 40);
            }
        }
        control->SetOptions(item.option == 0 && defaultOption != -1 ? defaultOption : item.option);
        // The id packs card and keyword together; OnControlNotify takes them apart again with /
        // and %. The control enters the table only after Create succeeded, so the table never
        // holds a deleted one.
        if (!control->Create(item.style, QRect(origin + QPoint(item.x, item.y), QSize(item.w, item.h)), GetPanel(),
                             c * kKeywords + k)) {
            delete control;
            return 0;
        }
        m_controls[c][k] = control;
    }
    return 1;
}

// Returns null for an index beyond the application's cards or the bar's arrays. The bar shows a
// panel even when there is no card, so callers must expect null.
CSoundCard* CVolumeBar::Card(int c) const
{
    const CDeckoraApp* app = CDeckoraApp::Get();
    if (!app || c < 0 || c >= app->m_nCards || c >= kMaxSoundCards)
        return nullptr;
    return app->m_pCards[c];
}

void CVolumeBar::FindRecordingCards()
{
    // A card records from the capture device of its own name; on the virtual devices
    // the virtual capture belongs to the first card.
    m_recordingCards = {};
    const CDeckoraApp* app = CDeckoraApp::Get();
    if (!app)
        return;
    CSoundDeviceList captures;
    EnumCaptureDevices(captures);
    for (int c = 0; c < m_cards; ++c) {
        // Without a capture id or an opened card there is nothing to match, and the card gets no
        // recording controls.
        const DeviceId& id = app->m_captureGuids[c];
        if (id.isNull() || !app->m_pCards[c])
            continue;
        if (SoundSystem::virtualMode()) {
            m_recordingCards[c] = c == 0;
            continue;
        }
        for (const CSoundDevice* device : captures)
            if (device->m_guid == id && device->m_name == app->m_pCards[c]->GetDeviceName())
                m_recordingCards[c] = true;
    }
    // The devices are released only after the loop, which reads them through the list's pointers.
    DeleteListObjects(captures);
}

// Also returns null for a keyword the description doesn't list or a card that can't record, so
// each caller tests the result.
CSkinWnd* CVolumeBar::GetControl(int c, int k) const
{
    if (c < 0 || c >= kMaxSoundCards || k < 0 || k >= kKeywords)
        return nullptr;
    return m_controls[c][k];
}

CSoundCapture* CVolumeBar::GetCapture(int c) const
{
    return c >= 0 && c < kMaxSoundCards ? m_captures[c].get() : nullptr;
}

int CVolumeBar::IsSlotSet(int c) const
{
    return c >= 0 && c < kMaxSoundCards ? m_slots[c] : 0;
}

bool CVolumeBar::IsMeterRunning(int c) const
{
    return c >= 0 && c < kMaxSoundCards && m_meterTimers[c].isActive();
}

// Reads the card's state into the controls. Controls whose mixer line is missing are disabled but
// still get a value; without a card all are disabled and keep what they show.
void CVolumeBar::ShowMixerValues(int c)
{
    CSoundCard* card = Card(c);
    for (int k = VOL_MAINVOL; k < kKeywords; ++k) {
        CSkinWnd* control = GetControl(c, k);
        if (!control)
            continue;
        const int mixer = MixerControlOf(k);
        const bool has = card && (mixer < 0 || card->HasControl(CSoundCard::Control(mixer)));
        // The level meter is output only, so it stays disabled whatever the card offers.
        control->setEnabled(has && k != VOL_RECORDLEVEL);
        if (!card)
            continue;
        int value = 0;
        switch (k) {
        // Undoes the offset of the knob scale: a master volume of -30 is shown at 70, and
        // SetMixerValue subtracts 100 again.
        case VOL_MAINVOL: value = card->GetMasterVolume() + 100; break;
        case VOL_PAN: card->GetOutputPan(&value); value = std::clamp(value, -5000, 5000); break;
        case VOL_BASS: value = card->GetMasterBass() + 100; break;
        case VOL_TREBLE: value = card->GetMasterTreble() + 100; break;
        // The card can report values down to -10000, below the slider's end, so a silent output
        // rests at -5000.
        case VOL_WAVE: card->GetOutputVolume(&value); value = std::max(value, -5000); break;
        case VOL_MIC: value = card->GetMicVolume(); break;
        case VOL_CD: value = card->GetCdVolume(); break;
        case VOL_LINE: value = card->GetLineVolume(); break;
        case VOL_MIDI: value = card->GetSynthVolume(); break;
        case VOL_RECORD: value = m_slots[c] ? 1 : 0; break;
        // The continue belongs to the loop, so it also skips SetValue below; the meter gets its
        // levels from OnMeterTimer.
        case VOL_RECORDLEVEL: continue;
        case VOL_RECORDVOL: value = card->GetRecordVolume(); break;
        // A mute button is lit when the line can be heard, so a muted line gives 0. SetMute
        // reverses this in the same way.
        default: value = GetMute(*card, k) ? 0 : 1; break;
        }
        control->SetValue(value);
    }
}

void CVolumeBar::OnControlNotify(unsigned message, int controlId, int value)
{
    const int c = controlId / kKeywords, k = controlId % kKeywords;
    switch (message) {
    case SKN_VALUE:
        SetMixerValue(controlId, value);
        break;
    case SKN_SWITCH:
        SetMute(controlId, value);
        break;
    case SKN_BUTTON:
        if (k != VOL_RECORD)
            break;
        // Both press and release take the keys from the mixer's strip, but only the press, code 0,
        // goes on to the recording. With the bar as context object, Qt drops the queued call if
        // the bar is destroyed first.
        DeselectStrip(0);
        // The dialog runs once the press has been handled, not inside the button's mouse event.
        if (value == 0)
            QMetaObject::invokeMethod(this, [this, c] { OnRecordButton(c); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void CVolumeBar::SetMixerValue(int id, int value)
{
    CSoundCard* card = Card(id / kKeywords);
    if (!card)
        return;
    switch (id % kKeywords) {
    case VOL_MAINVOL: card->SetMasterVolume(value - 100); break;
    // An end of the slider stands for the full extreme: -5000 sends -10000 and 5000 sends 10000,
    // while 4999 goes out as it is. The wave volume does the same at its lower end, so the bottom
    // position silences the output.
    case VOL_PAN: card->SetOutputPan(value <= -5000 ? -10000 : value >= 5000 ? 10000 : value); break;
    case VOL_BASS: card->SetMasterBass(value - 100); break;
    case VOL_TREBLE: card->SetMasterTreble(value - 100); break;
    case VOL_WAVE: card->SetOutputVolume(value <= -5000 ? -10000 : value); break;
    case VOL_MIC: card->SetMicVolume(value); break;
    case VOL_CD: card->SetCdVolume(value); break;
    case VOL_LINE: card->SetLineVolume(value); break;
    case VOL_MIDI: card->SetSynthVolume(value); break;
    case VOL_RECORDVOL: card->SetRecordVolume(value); break;
    default: break;
    }
}

void CVolumeBar::SetMute(int id, int state)
{
    CSoundCard* card = Card(id / kKeywords);
    if (!card)
        return;
    // The button reports 1 for audible, the card expects 1 for muted.
    const int muted = state == 0 ? 1 : 0;
    switch (id % kKeywords) {
    case VOL_WAVEMUTE: card->SetWaveMute(muted); break;
    case VOL_MICMUTE: card->SetMicMute(muted); break;
    case VOL_CDMUTE: card->SetCdMute(muted); break;
    case VOL_LINEMUTE: card->SetLineMute(muted); break;
    case VOL_MIDIMUTE: card->SetSynthMute(muted); break;
    default: break;
    }
}

// Brings the slider in line with a volume set elsewhere. Values below its range rest at the end:
// -7000 shows as -5000.
void CVolumeBar::ShowOutputVolume(int c, int volume)
{
    if (CSkinWnd* wave = GetControl(c, VOL_WAVE))
        wave->SetValue(std::max(volume, -5000));
}

void CVolumeBar::ShowMicState(int c, int muted)
{
    if (CSkinWnd* mute = GetControl(c, VOL_MICMUTE))
        mute->SetValue(muted == 0 ? 1 : 0);
}

// Waiting means armed but not running: the slot is set and its capture exists, but it has not
// started. StartArmedRecordings uses the same test, so running recordings aren't started twice.
int CVolumeBar::HasWaitingRecording() const
{
    for (int c = 0; c < kMaxSoundCards; ++c)
        if (m_slots[c] && m_captures[c] && !m_captures[c]->IsRecording())
            return 1;
    return 0;
}

// If one card fails to start, StartSlot clears that slot alone and the loop goes on to the next
// card.
void CVolumeBar::StartArmedRecordings()
{
    for (int c = 0; c < kMaxSoundCards; ++c)
        if (m_slots[c] && m_captures[c] && !m_captures[c]->IsRecording())
            StartSlot(c);
}

// The button works as a toggle: a set slot is stopped, whether it runs or only waits. When
// StartRecording gives 0, ClearSlot removes the capture left behind by a cancelled dialog or a
// failed step and puts the button out.
void CVolumeBar::OnRecordButton(int c)
{
    if (c < 0 || c >= kMaxSoundCards)
        return;
    if (m_slots[c]) {
        StopRecording(c);
        return;
    }
    if (!StartRecording(c))
        ClearSlot(c);
}

// Opens the device, asks for name and format, prepares the capture, opens the file and only then
// arms the slot. Each failure returns 0 and leaves the capture in place for the caller to clear.
// The result is the slot's state at the end, so a start that fails at once also gives 0.
int CVolumeBar::StartRecording(int c)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    CDeckoraDoc* doc = app ? app->m_pDoc : nullptr;
    if (!doc || c < 0 || c >= kMaxSoundCards)
        return 0;
    // Suggests the document's title with its extension replaced: "Party.mix" becomes "Party.wav".
    const std::string name = std::filesystem::path(doc->GetTitle()).stem().string() + ".wav";

    m_captures[c] = std::make_unique<CSoundCapture>();
    CSoundCapture* capture = m_captures[c].get();
    // The device is opened before the dialog, which is given the capture, so a missing driver is
    // reported before the user has filled anything in.
    if (!(g_captureOpener ? g_captureOpener(*capture, c) : capture->Create(app->m_captureGuids[c]))) {
        ShowError(IDS_RECORD_DRIVER);
        return 0;
    }

    CSoundCard* card = Card(c);
    CRecordSongDlg dlg(this, name, capture, card);
    dlg.LoadSettings(app->GetProfile());
    // The dialog itself asks before a chosen name replaces an existing file.
    const int answer = g_dialogRunner ? g_dialogRunner(dlg) : dlg.DoModal();
    if (answer != IDOK)
        return 0;
    dlg.SaveSettings(app->GetProfile());
    // The format has to be set before Prepare, which follows below, so that the capture is
    // prepared with the user's choice.
    capture->SetFormatIndex(dlg.m_format);
    if (card) {
        card->SelectRecordSource(dlg.m_source);
        if (CSkinWnd* volume = GetControl(c, VOL_RECORDVOL)) {
            // Whether there is a record level, and what it is, is read again after the chosen
            // source has been selected.
            volume->setEnabled(card->HasControl(CSoundCard::kRecordLevel) != 0);
            volume->SetValue(card->GetRecordVolume());
        }
    }

    // Comes before any file is touched, so a driver that refuses leaves an existing recording
    // under its own name.
    if (!capture->Prepare()) {
        ShowError(IDS_RECORD_DRIVER);
        return 0;
    }
    // An earlier recording of the name is kept aside until the new file is open.
    const std::filesystem::path path = dlg.GetPathName();
    std::error_code ec;
    std::filesystem::path kept;
    if (std::filesystem::exists(path, ec)) {
        kept = SpareName(path);
        std::filesystem::rename(path, kept, ec);
        // If the old file can't be moved aside, the recording is given up; opening the new file
        // would otherwise overwrite it.
        if (ec) {
            ShowError(IDS_RECORD_FILE);
            return 0;
        }
    }
    if (!capture->OpenWaveFile(path.string())) {
        // kept is empty when there was no earlier file. Otherwise the old recording gets its name
        // back here if the new file couldn't be opened, and is deleted below once the new one is
        // open.
        if (!kept.empty())
            std::filesystem::rename(kept, path, ec);
        ShowError(IDS_RECORD_FILE);
        return 0;
    }
    if (!kept.empty())
        std::filesystem::remove(kept, ec);

    // From here on the recording counts as armed, with its button lit. If the clock stands still
    // and the user didn't ask for an immediate start, it waits for StartArmedRecordings.
    m_slots[c] = 1;
    if (CSkinWnd* button = GetControl(c, VOL_RECORD))
        button->SetValue(1);
    if (doc->IsClockRunning() || dlg.m_startImmediately)
        StartSlot(c);
    return m_slots[c];
}

void CVolumeBar::StartSlot(int c)
{
    // The timer is started ahead of the capture; if the capture fails, ClearSlot stops the timer
    // again.
    m_meterTimers[c].start(kMeterPeriodMs, this);
    if (m_captures[c] && m_captures[c]->Start())
        return;
    ShowError(IDS_RECORD_DRIVER);
    // A recording that does not run must not look as if it did.
    ClearSlot(c);
}

void CVolumeBar::StopRecording(int c)
{
    if (c < 0 || c >= kMaxSoundCards)
        return;
    ClearSlot(c);
}

// Brings the slot back to its idle state from any stage: armed, running or half prepared. The
// capture is stopped, then closed, and only then destroyed. Calling it twice does no more than
// reset what is already idle, which happens when a start fails inside StartRecording.
void CVolumeBar::ClearSlot(int c)
{
    m_slots[c] = 0;
    if (m_captures[c]) {
        m_captures[c]->Stop();
        m_captures[c]->Close();
        m_captures[c].reset();
    }
    m_meterTimers[c].stop();
    if (CSkinWnd* button = GetControl(c, VOL_RECORD))
        button->SetValue(0);
    if (auto* meter = dynamic_cast<CLevelMeter*>(GetControl(c, VOL_RECORDLEVEL)))
        meter->ShowLevel(0, 0, nullptr, 0);
}

void CVolumeBar::OnMeterTimer(int c)
{
    CSoundCapture* capture = GetCapture(c);
    if (!capture)
        return;
    int left = 0, right = 0;
    capture->GetPeaks(&left, &right);
    // The meter shows the mean of both channels on both of its bars: peaks of 60 and 40 give 50
    // twice. Resetting the peaks afterwards makes each tick show only what came in since the last
    // one.
    const int level = (left + right) / 2;
    if (auto* meter = dynamic_cast<CLevelMeter*>(GetControl(c, VOL_RECORDLEVEL)))
        meter->ShowLevel(level, level, nullptr, 0);
    capture->ResetPeaks();
    if (capture->HasReachedFileLimit()) {
        // The capture thread stopped writing at the limit; the stop closes the file whole.
        std::string text = LoadStringResource(IDS_RECORD_FULL);
        const std::string::size_type at = text.find("%s");
        // Only the first "%s" is filled in, and a text without one is used unchanged.
        if (at != std::string::npos)
            text.replace(at, 2, capture->LongestFileText());
        // The limit text and the file name must be taken before StopRecording, which destroys the
        // capture and leaves this pointer dangling.
        const std::string file = capture->GetFileName();
        StopRecording(c);
        text += " " + file;
        WriteConsoleNote(text);
        if (CMainFrame* frame = CMainFrame::Get())
            frame->SetStatusMessage(text);
    }
}

void CVolumeBar::timerEvent(QTimerEvent* event)
{
    // A stopped QBasicTimer has the id 0, which no running timer uses, so idle slots can't match.
    // Timers that aren't the bar's own go to the base class.
    for (int c = 0; c < kMaxSoundCards; ++c)
        if (event->timerId() == m_meterTimers[c].timerId()) {
            OnMeterTimer(c);
            return;
        }
    CSkinBar::timerEvent(event);
}

// Replaces the base painting because the section describes a single card: its pictures, borders
// and texts are drawn once per panel, each time shifted by the panel's width.
void CVolumeBar::PaintBar(QPainter& painter)
{
    painter.fillRect(GetPanel()->rect(), SkinColour(m_backColor, Qt::black));
    const CSkinConfig* skin = GetSkin();
    if (!skin)
        return;
    const SkinWindowTables& t = skin->GetTables(SKIN_KIND_VOLUME);
    for (int c = 0; c < m_cards; ++c) {
        const int x = c * m_panelWidth;
        PaintSkinBitmaps(painter, t.bitmaps.data(), t.bitmapCount, t.pictures, QRect(x, 0, m_panelWidth, m_height));
        if (m_border) {
            painter.setPen(SkinColour(m_textColor));
            painter.setBrush(Qt::NoBrush);
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height, so it is made smaller by one to keep the right and bottom lines inside the
            // panel.
            painter.drawRect(QRect(x, 0, m_panelWidth, m_height).adjusted(0, 0, -1, -1));
        }
        PaintSkinBorders(painter, t.borders.data(), t.borderCount, x, 0);
        PaintSkinTexts(painter, *skin, t.texts.data(), t.textCount, 0xFFFFFF, x, 0);
    }
}
