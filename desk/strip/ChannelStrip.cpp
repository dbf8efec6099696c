/*
 * Builds the controls of one mixer channel from the skin's channel tables and turns clicks, knob
 * moves, keys and wheel turns into calls on the document. Create makes the strip's window first,
 * then CreateControls makes the control objects, colours them and gives each its window. After
 * that a control's message enters at OnControlNotify, which sorts it by kind into OnButton,
 * OnControlValue or another handler. Value changes go to the strip's own media and to the media of
 * the channels that have it as master. The handlers find controls through m_controls, indexed by
 * control id, where an empty slot means the strip has no such control.
 */
#include "desk/strip/ChannelStrip.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MixerTableWindow.h"
#include "desk/SkinConfig.h"
#include "desk/controls/BlinkButton.h"
#include "desk/controls/ColorLabel.h"
#include "desk/controls/DigitDisplay.h"
#include "desk/controls/DualButton.h"
#include "desk/controls/EffectSlots.h"
#include "desk/controls/HighlightLabel.h"
#include "desk/controls/JogWheel.h"
#include "desk/controls/LabelKnob.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/NumberBox.h"
#include "desk/controls/PercentSlider.h"
#include "desk/controls/PitchBendSlider.h"
#include "desk/controls/PlusMinusButtons.h"
#include "desk/controls/RepeatButton.h"
#include "desk/controls/ShapeToggleButton.h"
#include "desk/controls/SkinComboBase.h"
#include "desk/controls/SkinComboBox.h"
#include "desk/controls/SkinKnob.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinSlider.h"
#include "desk/controls/StateButton.h"
#include "desk/controls/TextDisplay.h"
#include "desk/controls/TriggerButton.h"
#include "desk/controls/ValueBox.h"
#include "desk/pictures/BuiltInPictures.h"
#include "desk/strip/StripHost.h"
#include "platform/win/WindowMessage.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Windows virtual keys the strip acts on.
enum : unsigned {
    kKeyBack = 0x08, kKeyTab = 0x09, kKeyReturn = 0x0D, kKeyEscape = 0x1B, kKeySpace = 0x20,
    kKeyLeft = 0x25, kKeyUp = 0x26, kKeyRight = 0x27, kKeyDown = 0x28,
};

// The named pictures of the controls made from picture pairs.
int PictureOf(int id)
{
    // The result is an index for the skin's bitmap calls. The three kill buttons share one
    // picture.
    switch (id) {
    case CH_MUTE: return BM_MUTE;
    case CH_LOOP: return BM_LOOP;
    case CH_STATE: return BM_PLAYSTATE;
    case CH_PLAYPAUSE: return BM_PLAYPAUSE;
    case CH_CUE: return BM_CUE;
    case CH_PLAY: return BM_PLAY;
    case CH_STOP: return BM_STOP;
    case CH_FRAME: return BM_FRAME;
    case CH_DISPLAY: return BM_WAVE;
    case CH_ADD: return BM_ADD;
    case CH_EDIT: return BM_EDIT;
    case CH_FWD: return BM_UP;
    case CH_BACK: return BM_BACK;
    case CH_MONITOR: return BM_MONITOR;
    case CH_EFFECTS: return BM_EFFECTS;
    case CH_KBASS: case CH_KMID: case CH_KTREB: return BM_KILL;
    case CH_DIRECT: return BM_DIRECT;
    case CH_VOICE: return BM_VOICE;
    case CH_REVERSE: return BM_BEATREVERSE;
    case CH_RONDEQ: return BM_RONDEK;
    case CH_PITCHRESET: return BM_PITCHRESET;
    case CH_EFFECTFRAME: return BM_FRAMEEFFECT;
    default: break;
    }
    if (id >= CH_EFFECTS1 && id < CH_EFFECTS6)
        return BM_EFFECTS;
    // The offset carries over, so CH_BEAT0 + 3 gets BM_BEAT0 + 3. Both sets of ids must stay
    // consecutive and in the same order, as must the location ids below.
    if (id >= CH_BEAT0 && id <= CH_BEAT16)
        return BM_BEAT0 + (id - CH_BEAT0);
    if (id >= CH_LOCATION1 && id < CH_LOCATION10)
        return BM_LOC1 + (id - CH_LOCATION1);
    // MakeControl tests for this value before it asks the skin, and then works with null bitmaps
    // and a size of 0.
    return -1;
}

// Looks at the primary screen, whichever screen the strip is on. With no screen the answer is
// false, so the full colours are used.
bool IsScreen256Colours()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() <= 8;
}

// One pointer for all strips, null until SetDialogs is called. The strips do not delete it.
CStripDialogs* g_dialogs = nullptr;

} // namespace

// Static, so all strips share it: making a level meter in any strip sets it again for the others.
int CChannelStrip::s_fixedMeterDisplay = 0;
int CChannelStrip::s_reverseFromPause = 0;
std::function<int(QMenu&)> CChannelStrip::s_menuHook;

// The index counts from 0 and m_number from 1. Calls such as GetMasterChannel take the number,
// while GetChannelMedia takes the index, so a channel found by number needs 1 taken off.
CChannelStrip::CChannelStrip(CDeckoraDoc* document, int channelIndex)
    : m_doc(document), m_number(channelIndex + 1), m_app(CDeckoraApp::Get())
{
    // Focus comes by click and not by Tab, which the strip uses as a command key.
    setFocusPolicy(Qt::ClickFocus);
}

CChannelStrip::~CChannelStrip()
{
    DestroyControls();
}

void CChannelStrip::SetDialogs(CStripDialogs* dialogs)
{
    g_dialogs = dialogs;
}

CStripDialogs* CChannelStrip::Dialogs()
{
    return g_dialogs;
}

// Null when there is no parent or the parent is not a host, so each caller tests the result.
CStripHost* CChannelStrip::Host() const
{
    return dynamic_cast<CStripHost*>(parentWidget());
}

CDocumentView* CChannelStrip::TableSender() const
{
    return m_app ? m_app->m_pTableView : nullptr;
}

std::uint32_t CChannelStrip::MixTime() const
{
    return m_doc ? m_doc->GetMixTime() : 0;
}

bool CChannelStrip::IsMusic() const
{
    return m_media && m_media->GetKind() == CMedia::kMusic;
}

// ---- Creation ----------------------------------------------------------------

int CChannelStrip::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    // The window has to exist before the controls, which are created as its children. A result of
    // 0 means that this or one of the controls failed.
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    // paintEvent fills the whole strip itself, so Qt need not fill it first.
    setAutoFillBackground(false);
    return CreateControls();
}

// Makes the object only; CreateControls gives it a window later. The item is taken by reference
// because some cases replace an option of 0 with a default, which stays in the skin's table and
// reaches the control when CreateControls calls SetOptions. An id without a kind of control gives
// null.
CSkinWnd* CChannelStrip::MakeControl(int id, SkinItem& item)
{
    CSkinConfig& skin = m_app->GetSkin();
    int width = 0;
    // Each call also writes width, so width is meaningful only after font has been called.
    auto font = [&](int defaultIndex) { return skin.GetChannelFont(id, &width, defaultIndex); };
    const int picture = PictureOf(id);
    const CSkinBitmap* off = picture >= 0 ? skin.GetBitmapOff(picture) : nullptr;
    const CSkinBitmap* on = picture >= 0 ? skin.GetBitmapOn(picture) : nullptr;
    const int pw = picture >= 0 ? skin.GetBitmapDef(picture).width : 0;
    const int ph = picture >= 0 ? skin.GetBitmapDef(picture).height : 0;
    const int pitchBend = m_app->m_settings.pitchBend;

    switch (id) {
    case CH_CH: {
        auto* c = new CHighlightLabel;
        c->SetColors(0x808080, m_backColor, 0xFFFFFF);
        c->SetText(QString::number(m_number));
        c->SetFont(font(0));
        return c;
    }
    case CH_LEVEL: {
        auto* c = new CLevelMeter(font(1));
        // Needle mode below sets the flag to 1 again, so it ends as 0 only when the option is not
        // 1 and bit 1 is clear.
        s_fixedMeterDisplay = item.option == 1;
        if (item.option & 2) {
            // A needle meter over the skin's dial picture.
            const SkinBitmapDef& dial = skin.GetBitmapDef(BM_VUEMETER);
            c->SetBitmaps(skin.GetBitmapOff(BM_VUEMETER), skin.GetBitmapOn(BM_VUEMETER), dial.width, dial.height);
            // The option packs the needle's settings: length in bits 4-15, sweep in bits 16-23,
            // style in bits 24-31. For example 0x013C0502 gives length 80, sweep 60 and style 1. A
            // length of 0 becomes 90 percent of the item's height, so 45 for a height of 50; a
            // sweep or style of 0 is not passed on.
            const int length = (item.option >> 4) & 0xFFF;
            c->SetNeedleLength(length ? length : item.h * 90 / 100);
            if (const int sweep = (item.option >> 16) & 0xFF)
                c->SetNeedleSweep(sweep);
            if (const int style = (item.option >> 24) & 0xFF)
                c->SetNeedleStyle(style);
            c->SelectMode(CLevelMeter::Needles);
            s_fixedMeterDisplay = 1;
        }
        return c;
    }
    case CH_MUTE: case CH_LOOP: case CH_MONITOR: case CH_KBASS: case CH_KMID: case CH_KTREB:
    case CH_DIRECT: case CH_VOICE:
        return new CShapeToggleButton(off, on, pw, ph);
    case CH_STATE: {
        // The lamp shows what the document says; a click does not change it.
        auto* c = new CShapeToggleButton(off, on, pw, ph, 1);
        c->SetReadOnly(1);
        return c;
    }
    case CH_SLAVE: {
        auto* c = new CNumberBox;
        c->SetColors(0x808080, m_backColor, 0);
        return c;
    }
    case CH_TIME: case CH_DUR: case CH_TIMEPAST: {
        // The font is fetched in its own statement because the call also fills width. Inside the
        // constructor call the two arguments could be evaluated in either order, and width might
        // still be 0.
        const QFont* f = font(id == CH_TIMEPAST ? 0 : 2);
        return new CDigitDisplay(f, width, QStringLiteral("00:00.0"), QLatin1Char('0'), 0);
    }
    case CH_PLAYPAUSE: case CH_CUE: case CH_PLAY: case CH_STOP: case CH_FRAME: case CH_DISPLAY:
    case CH_REVERSE: case CH_RONDEQ: case CH_PITCHRESET: case CH_EFFECTFRAME: {
        auto* c = new CBlinkButton(off, on, pw, ph);
        c->SetBlinkPeriod(350);
        return c;
    }
    case CH_ADD: case CH_EDIT:
        return new CTriggerButton(off, on, pw, ph);
    case CH_FWD: case CH_BACK: {
        auto* c = new CRepeatButton(off, on, pw, ph);
        c->SetRepeat(2000, 400, 4, 5000);
        return c;
    }
    case CH_BPM: {
        auto* c = new CTextDisplay;
        c->SetFont(font(0));
        return c;
    }
    case CH_GAIN: {
        auto* c = new CSkinKnob(1);
        // The knob counts from 0 to 40 and OnControlValue takes 20 off, so the document gets -20
        // to 20 and the start value of 20 means a gain of 0.
        c->m_minimum = 0;
        c->m_maximum = 40;
        c->m_margin = 3;
        c->m_wheelFactor = 1.0 / 120;
        c->SetValue(20);
        return c;
    }
    case CH_BASS: case CH_MID: case CH_TREB:
        // The tone knobs keep the range of their class. OnControlValue takes 100 off their value,
        // so 100 is the neutral position.
        return new CSkinKnob(1);
    case CH_OUT: {
        auto* c = new CLabelKnob;
        c->SetFont(font(1));
        return c;
    }
    case CH_PITCH: {
        auto* c = new CValueBox(0.0, -95.0, 125.0);
        c->SetFont(font(0));
        return c;
    }
    case CH_VOL: {
        if (item.option == 0)
            item.option = 0x11;
        // The slider's lowest position, -450, stands for more than its number: PostVolume sends it
        // on as -1000.
        auto* c = new CSkinSlider(-450, 0, 0, 10, 100);
        const CSkinBitmap* thumb = skin.GetBitmapOff(BM_SLIDERVE);
        c->SetThumbBitmaps(thumb, skin.GetBitmapOn(BM_SLIDERVE), skin.GetBitmapDef(BM_SLIDERVE).width,
                           skin.GetBitmapDef(BM_SLIDERVE).height);
        return c;
    }
    case CH_PAN: {
        if (item.option == 0)
            item.option = 0x20;
        // As with the volume, the two end positions are special: OnControlValue turns -400 and 400
        // into -1000 and 1000.
        auto* c = new CSkinSlider(-400, 400, 0, 20, 200);
        c->SetThumbBitmaps(skin.GetBitmapOff(BM_SLIDERHO), skin.GetBitmapOn(BM_SLIDERHO),
                           skin.GetBitmapDef(BM_SLIDERHO).width, skin.GetBitmapDef(BM_SLIDERHO).height);
        return c;
    }
    case CH_EFFECTS:
        return new CEffectSlots(off, on, pw, ph, font(1));
    case CH_PLAYBAR:
        return new CPercentSlider(0, 100, 0, 1, 10, 20);
    case CH_JOG:
        return new CJogWheel(1);
    case CH_PITCHBEND:
        if (item.option == 0)
            item.option = 0x37;
        // The slider works in tenths of the bend. With a setting of 8 it runs from -80 to 80,
        // which OnControlValue turns into -8.0 to 8.0.
        return new CPitchBendSlider(-10 * pitchBend, 10 * pitchBend, 0, 1, pitchBend, 1);
    case CH_NAME: {
        auto* c = new CColorLabel;
        c->SetFont(font(1));
        // Bits 4-7 choose how the name is shown. An option of 0x20 gives mode 2; 0x50 gives 5,
        // which is out of range and leaves m_nameMode as it was.
        const int mode = (item.option >> 4) & 15;
        if (mode <= 2)
            m_nameMode = mode;
        return c;
    }
    case CH_PITCHBUTTON: case CH_TRACKSPIN: {
        auto* c = new CPlusMinusButtons(id == CH_PITCHBUTTON ? 100 : 200, &skin);
        c->SetFont(font(id == CH_PITCHBUTTON ? 1 : 2));
        return c;
    }
    case CH_MEDIA: {
        auto* c = new CSkinComboBox;
        c->SetFont(font(2));
        return c;
    }
    case CH_TRACK: case CH_FRAMETEXT: {
        auto* c = new CColorLabel;
        c->SetFont(font(id == CH_TRACK ? 2 : 1));
        return c;
    }
    default:
        break;
    }
    if (id >= CH_EFFECTS1 && id < CH_EFFECTS6)
        return new CShapeToggleButton(off, on, pw, ph);
    if (id >= CH_EFFECTSVOL1 && id < CH_EFFECTSVOL6) {
        if (item.option == 0)
            item.option = 1;
        return new CSkinSlider(0, 100, 0, 10, 100);
    }
    if (id >= CH_LOCATION1 && id < CH_LOCATION10) {
        // A source of -1 marks a picture the skin does not have. The button then gets null
        // pictures in place of the skin's bitmaps.
        const bool hasPicture = skin.GetBitmapDef(picture).source != -1;
        auto* c = new CDualButton(id - CH_LOCATION1 + 1, hasPicture ? off : nullptr, hasPicture ? on : nullptr, pw, ph);
        c->SetFont(font(1));
        c->SetStateColour(QColor::fromRgb(DeskColour::kPaused)); // lit where a location is stored
        return c;
    }
    if (id >= CH_BEAT0 && id <= CH_BEAT16) {
        auto* c = new CStateButton(off, on, pw, ph);
        c->SetStateColour(QColor::fromRgb(DeskColour::kLoop)); // the frame's beat length
        return c;
    }
    // The slot in m_controls stays empty, and the loops over the controls skip it.
    return nullptr;
}

void CChannelStrip::MakeControls()
{
    SkinWindowTables& tables = m_app->GetSkin().GetTables(SKIN_KIND_CHANNEL);
    // With a table that is too short no control is made at all. The later loops rely on this,
    // since they index the table for the controls that exist.
    if (tables.items.size() < SKIN_CHANNEL_COUNT)
        return;
    for (int id = 1; id < SKIN_CHANNEL_COUNT; ++id) {
        SkinItem& item = tables.items[id];
        // The effect and location buttons are made even when the skin does not list them. Their
        // place, style and colours still come from their table entries.
        const bool always = (id >= CH_EFFECTS1 && id < CH_EFFECTS6) || (id >= CH_LOCATION1 && id < CH_LOCATION10);
        if (!item.present && !always)
            continue;
        m_controls[id] = MakeControl(id, item);
    }
}

void CChannelStrip::ApplyColors()
{
    const SkinWindowTables& tables = m_app->GetSkin().GetTables(SKIN_KIND_CHANNEL);
    for (int id = 1; id < SKIN_CHANNEL_COUNT; ++id) {
        if (!m_controls[id])
            continue;
        const SkinItem& item = tables.items[id];
        // A text or background colour of -1 means the skin gives none, and the strip's own colour
        // is used. The third colour is passed on as it stands.
        m_controls[id]->SetColors(item.ct == -1 ? m_textColor : item.ct, item.cb == -1 ? m_backColor : item.cb, item.co);
    }
    // The knobs' pens, with darker fallbacks on a screen of 256 colours.
    const bool few = IsScreen256Colours();
    auto pen = [&](int id, QColor fallback) {
        // Here a colour of 0 also counts as not given, unlike in the loop above where only -1
        // does.
        const int ct = tables.items[id].ct;
        return ct > 0 ? SkinColour(ct) : few ? QColor(Qt::black) : fallback;
    };
    for (int id : {CH_GAIN, CH_BASS, CH_MID, CH_TREB}) {
        // The cast gives null for an empty slot as well as for another kind of control, so one
        // test covers both.
        auto* knob = dynamic_cast<CSkinKnob*>(m_controls[id]);
        if (!knob)
            continue;
        knob->m_outerPen = pen(id, id == CH_GAIN ? QColor(80, 110, 20) : QColor(100, 80, 60));
        knob->m_tickPen = Qt::white;
        knob->m_indicatorColour = Qt::white;
    }
    if (auto* out = dynamic_cast<CLabelKnob*>(m_controls[CH_OUT])) {
        out->m_outerPen = pen(CH_OUT, QColor(100, 80, 40));
        out->m_tickPen = Qt::white;
        out->m_indicatorColour = Qt::white;
    }
    if (auto* jog = dynamic_cast<CJogWheel*>(m_controls[CH_JOG])) {
        jog->m_outerPen = few ? QColor(Qt::black) : QColor(100, 80, 60);
        jog->m_tickPen = Qt::white;
        jog->m_indicatorColour = few ? QColor(Qt::black) : QColor(32, 32, 32);
        jog->m_focusColour = few ? QColor(128, 128, 128) : QColor(98, 98, 98);
    }
}

int CChannelStrip::CreateControls()
{
    if (!m_app)
        return 0;
    // The objects must exist before the key forwarding and the colours can be set on them, and
    // both are done before any control gets its window.
    MakeControls();
    if (m_controls[CH_PITCHBEND])
        m_controls[CH_PITCHBEND]->SetKeyForwarding(1);
    if (m_controls[CH_JOG])
        m_controls[CH_JOG]->SetKeyForwarding(1);
    for (int id : {CH_VOL, CH_PAN, CH_GAIN, CH_BASS, CH_MID, CH_TREB})
        if (m_controls[id])
            m_controls[id]->SetKeyForwarding(1);
    for (int id = CH_EFFECTSVOL1; id < CH_EFFECTSVOL6; ++id)
        if (m_controls[id])
            m_controls[id]->SetKeyForwarding(1);
    ApplyColors();

    const SkinWindowTables& tables = m_app->GetSkin().GetTables(SKIN_KIND_CHANNEL);
    for (int id = 1; id < SKIN_CHANNEL_COUNT; ++id) {
        CSkinWnd* control = m_controls[id];
        if (!control)
            continue;
        const SkinItem& item = tables.items[id];
        // This is where the defaults that MakeControl wrote into the table take effect.
        control->SetOptions(item.option);
        // One failure ends the whole creation. The controls made so far stay in m_controls until
        // DestroyControls deletes them.
        if (!control->Create(item.style, QRect(item.x, item.y, item.w, item.h), this, id))
            return 0;
    }
    // The knob's remaining colours need its face made.
    for (int id : {CH_GAIN, CH_BASS, CH_MID, CH_TREB, CH_JOG})
        if (auto* knob = dynamic_cast<CSkinKnob*>(m_controls[id]))
            knob->RefreshFace();
    SetPitchBendRange(m_app->m_settings.pitchBend);
    SetJogRange(m_app->m_settings.cfJog);
    if (auto* pitch = dynamic_cast<CValueBox*>(m_controls[CH_PITCH]))
        pitch->SetSpinAccel(m_app->m_settings.speedType);
    if (auto* media = dynamic_cast<CSkinComboBase*>(m_controls[CH_MEDIA])) {
        // The strip is the context object of both connections, so Qt drops them when the strip is
        // destroyed.
        connect(media, &CSkinComboBase::dropDown, this, [this](int) { OnMediaDropDown(); });
        connect(media, &CSkinComboBase::closeUp, this, [this](int) { OnMediaCloseUp(); });
    }
    if (auto* slave = dynamic_cast<CNumberBox*>(m_controls[CH_SLAVE]); slave && m_doc)
        slave->SetNumber(m_doc->GetMasterChannel(m_number));
    return 1;
}

// Deletes the controls before the base class is destroyed, including those that never got a window
// because creation stopped early. The slots are set to null so that later lookups find nothing
// instead of a deleted control.
void CChannelStrip::DestroyControls()
{
    for (CSkinWnd*& control : m_controls) {
        delete control;
        control = nullptr;
    }
}

// ---- Dispatch ----------------------------------------------------------------

void CChannelStrip::OnControlNotify(unsigned message, int id, int value)
{
    switch (message) {
    case SKN_VALUEBOX:
        // Codes 10 and 11 do not apply the pitch; any other code reads it from the box.
        if (value != 10 && value != 11)
            SetPitchFromBox();
        break;
    case SKN_BUTTON:
        // A button selects its strip before it acts, even when OnButton then does nothing for lack
        // of media.
        SetHighlight(0);
        OnButton(id, value);
        break;
    case SKN_SWITCH:
        OnSwitch(id, value, 1);
        break;
    case SKN_TAP:
        OnTempoTap(id, value);
        break;
    case SKN_VALUE:
        OnControlValue(id, value, 1);
        break;
    case SKN_EFFECTSLOT:
        OpenEffectsSheet();
        break;
    case SKN_NUMBERBOX:
        OnSlaveClick(value);
        break;
    case SKN_LABEL:
        OnLabelDblClk(id, value);
        break;
    default:
        break;
    }
}

void CChannelStrip::OnButton(int id, int code)
{
    // Without media only adding, the track spin and the beat buttons go on. The cases for the
    // other buttons can therefore use m_media without testing it.
    if (!m_media && id != CH_ADD && id != CH_TRACKSPIN && !(id >= CH_BEAT0 && id <= CH_BEAT16))
        return;
    switch (id) {
    case CH_PLAYPAUSE:
        if (code == 0 || code == 1)
            PlayPause();
        return;
    case CH_CUE:
        Cue(code);
        return;
    case CH_PLAY:
        if (code == 0 || code == 1)
            Play();
        return;
    case CH_STOP:
        StopOrClose(code);
        return;
    case CH_FRAME:
        if (code == 0 || code == 1)
            PlayFrame();
        return;
    case CH_DISPLAY:
        ShowWaveEditor();
        return;
    case CH_ADD:
        AddMedia();
        ShowState(CH_ADD, 0);
        return;
    case CH_EDIT:
        EditMedia();
        ShowState(CH_EDIT, 0);
        return;
    case CH_FWD: case CH_BACK:
        Wind(id, code);
        return;
    case CH_PITCHBUTTON:
        // One click moves the pitch by 0.1, the same step as the up and down keys.
        if (code == -1 || code == 1)
            AddPitch(code * 0.1);
        return;
    case CH_TRACKSPIN:
        OnTrackSpin(code);
        return;
    case CH_REVERSE:
        ToggleReverse(code);
        return;
    case CH_RONDEQ:
        // Sends the same command as the Tab key.
        if (code == 0)
            SendToCompanion(32270);
        return;
    case CH_PITCHRESET:
        if (code == 0)
            SetPitch(0.0);
        return;
    case CH_EFFECTFRAME:
        if (code == 0)
            m_doc->ApplyFrameEffect(m_media, MixTime());
        return;
    default:
        break;
    }
    if (id >= CH_LOCATION1 && id < CH_LOCATION10) {
        // The buttons are numbered from 1 but k from 0. Code 0 jumps to the location, code 1
        // starts play unless it is already running, and code 3 stores the location; other codes do
        // nothing.
        const int k = id - CH_LOCATION1;
        if (code == 0)
            GoToLocation(k);
        else if (code == 1) {
            if (!m_media->IsPlaying())
                Play();
        } else if (code == 3)
            StoreLocation(k);
        return;
    }
    if (id >= CH_BEAT0 && id <= CH_BEAT16)
        OnBeatButton(id, code);
}

// Converts a control's value to the document's scale and applies it to this strip's media, then to
// that of each channel slaved to it. fromStrip is handed on to the document calls that take it.
// Nothing happens while the strip has no media.
void CChannelStrip::OnControlValue(int id, int value, int fromStrip)
{
    if (!m_media)
        return;
    const std::uint32_t time = MixTime();
    // Volume and jog leave before the loop: PostVolume has a loop of its own, followed by the
    // fader start and stop, and OnJog is called once.
    if (id == CH_VOL) {
        PostVolume(value, fromStrip, time);
        return;
    }
    if (id == CH_JOG) {
        OnJog(value, time);
        return;
    }
    // The search for slaves begins at the channel after this one; the strip's own media is the
    // loop's first.
    int cursor = m_number + 1;
    for (CMedia* media = m_media; media; media = NextSlaveMedia(cursor)) {
        switch (id) {
        case CH_GAIN:
            m_doc->SetMediaGain(media, time, value - 20, fromStrip, 1);
            break;
        case CH_OUT:
            m_doc->SetMediaOutput(media, time, value, fromStrip);
            break;
        case CH_PAN:
            // Only the exact ends jump: 400 becomes 1000, while 399 stays 399.
            m_doc->SetMediaPan(media, time, value == -400 ? -1000 : value == 400 ? 1000 : value, fromStrip, 1);
            break;
        case CH_BASS: case CH_MID: case CH_TREB:
            // The tone is found by offset, so the three control ids and the actions from kBass on
            // must keep the same order.
            m_doc->SetMediaTone(media, time, value - 100, CAction::kBass + (id - CH_BASS), fromStrip, 1);
            break;
        case CH_PLAYBAR:
            m_doc->SeekMedia(media, time, value);
            break;
        case CH_PITCHBEND:
            m_doc->BendMediaPitch(media, time, value * 0.1, 0);
            break;
        default:
            if (id >= CH_EFFECTSVOL1 && id <= CH_EFFECTSVOL6)
                m_doc->SetMediaEffectVolume(media, time, id - CH_EFFECTSVOL1 + 1, value, fromStrip);
            else
                return;
            break;
        }
    }
}

void CChannelStrip::PostVolume(int value, int fromStrip, std::uint32_t time)
{
    // From here on -1000 is the closed fader. m_lastVolume holds values on this scale too, so the
    // tests below compare like with like.
    const int posted = value == -450 ? -1000 : value;
    int cursor = m_number + 1;
    for (CMedia* media = m_media; media; media = NextSlaveMedia(cursor))
        m_doc->SetMediaVolume(media, time, posted, fromStrip, 1);

    // Fader start and stop.
    const CAppSettings& s = m_app->m_settings;
    // A setting of 0 would divide by zero below, so it counts as 10.
    const int ratio = s.autoRatio ? s.autoRatio : 10;
    // Play starts when the fader rises into a narrow band above the bottom. With a ratio of 10 the
    // band ends at 450 / 10 - 450 = -405: a move from -1000 to -430 starts the media, while a jump
    // straight to -300 does not.
    if (s.autoStart && posted > -450 && posted <= 450 / ratio - 450 && posted > m_lastVolume && !m_media->IsPlaying())
        Play();
    // Acts on the move that reaches the bottom. While the fader stays there, m_lastVolume is
    // already -1000 and the cue is not repeated.
    if (s.autoStop && posted == -1000 && m_lastVolume > -1000 && !m_media->IsStopped())
        Cue(0);
    // Stored last, because both tests need the previous position.
    m_lastVolume = posted;
}

void CChannelStrip::SetVolume(int value)
{
    // Goes through the same path as a move of the slider, so it can also start or stop the media.
    // Without media nothing is posted, but the slider still moves.
    OnControlValue(CH_VOL, value, 1);
    ShowValue(CH_VOL, value);
}

// Walks the other channels once round in a circle and returns the next one that has this strip as
// master and holds media. For strip 3 of 5 the cursor starts at 4 and visits 4, 5, 1 and 2, then
// ends at 3. The caller keeps the cursor between calls, and null means the round is over. The walk
// ends by meeting m_number, so that number must be one of the document's channels.
CMedia* CChannelStrip::NextSlaveMedia(int& cursor) const
{
    if (cursor == 0 || !m_doc)
        return nullptr;
    const int count = m_doc->GetChannelCount();
    while (cursor != m_number) {
        if (cursor > count) {
            // For strip 1 the wrap would lead straight back to itself, so the round is complete.
            if (m_number == 1)
                return nullptr;
            cursor = 1;
            continue;
        }
        // The cursor moves on before the test, so the next call resumes behind the channel
        // returned here.
        const int channel = cursor++;
        if (m_doc->GetMasterChannel(channel) == m_number)
            if (CMedia* media = m_doc->GetChannelMedia(channel - 1))
                return media;
    }
    return nullptr;
}

void CChannelStrip::OnSlaveClick(int value)
{
    if (!m_doc)
        return;
    const int count = m_doc->GetChannelCount();
    int master = m_doc->GetMasterChannel(m_number);
    // Steps to the next master and wraps to 0, which is no channel's number: with 4 channels 3
    // becomes 4, and 4 becomes 0. A value from 0 to one less than the count sets the master
    // directly, and anything else is ignored.
    if (value == -1)
        master = master < count ? master + 1 : 0;
    else if (value >= 0 && value < count)
        master = value;
    else
        return;
    m_doc->SetMasterChannel(m_number, master);
    if (auto* box = dynamic_cast<CNumberBox*>(m_controls[CH_SLAVE]))
        box->SetNumber(master);
}

void CChannelStrip::OnLabelDblClk(int id, int value)
{
    if (id == CH_FRAMETEXT)
        OnEditFrameLength(id, value);
}

// ---- Keys, selection, wheel --------------------------------------------------

int CChannelStrip::OnKey(unsigned virtualKey)
{
    // Returns 1 for a key the strip uses, even when there was nothing to do, and 0 for the rest.
    // keyPressEvent decides by this whether Qt may pass the key on.
    switch (virtualKey) {
    case kKeyBack:
        // The buttons that the skin shows decide what the key does: without a cue button Backspace
        // stops or closes, and without a play-pause button Return plays.
        if (m_controls[CH_CUE])
            Cue(0);
        else
            StopOrClose(0);
        return 1;
    case kKeyTab:
        SendToCompanion(32270);
        return 1;
    case kKeyReturn:
        if (m_controls[CH_PLAYPAUSE])
            PlayPause();
        else
            Play();
        return 1;
    case kKeyEscape:
        if (m_media) {
            // The new state is the opposite of the present one, and the mute button is then set to
            // match.
            const int state = m_media->IsMuted() ? 0 : 1;
            m_doc->SetMediaControl(m_media, MixTime(), 5, state, 0);
            ShowState(CH_MUTE, state);
        }
        return 1;
    case kKeySpace:
        PlayFrame();
        return 1;
    case kKeyLeft:
    case kKeyRight:
        // The key counts as used even without a host, so it does not travel on to the parent.
        if (CStripHost* host = Host())
            host->StepSelection(virtualKey == kKeyLeft ? -1 : 1);
        return 1;
    case kKeyUp:
        AddPitch(0.1);
        return 1;
    case kKeyDown:
        AddPitch(-0.1);
        return 1;
    default:
        return 0;
    }
}

// An ignored key event goes on to the parent widget, so keys the strip does not use can still work
// there.
void CChannelStrip::keyPressEvent(QKeyEvent* event)
{
    // Keys that a child control left unused reach the strip only through its forwarding.
    if (hasFocus() && OnKey(VirtualKey(event)))
        event->accept();
    else
        event->ignore();
}

bool CChannelStrip::event(QEvent* event)
{
    // Tab would move the focus between the controls; on a strip it sends the frame.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab && hasFocus()) {
        // Handled here because QWidget's own event function uses Tab to move the focus before
        // keyPressEvent would see it.
        OnKey(kKeyTab);
        return true;
    }
    // These messages arrive as Qt events with their arguments in wParam and lParam. Those not
    // handled here go on to the base class.
    if (WindowMessageEvent::Is(event)) {
        auto* m = static_cast<WindowMessageEvent*>(event);
        if (m->message() == SKN_FRAMEMETER) {
            OnEditFrameLength(CH_LEVEL, static_cast<int>(m->lParam()));
            return true;
        }
        if (m->message() == SKN_SWITCH) {
            OnSwitch(static_cast<int>(m->wParam()), static_cast<int>(m->lParam()), 1);
            return true;
        }
    }
    return CSkinWnd::event(event);
}

void CChannelStrip::focusInEvent(QFocusEvent* event)
{
    CSkinWnd::focusInEvent(event);
    // Taking the focus also selects the strip, however the focus came.
    SetHighlight(0);
}

// State 0 means selected, the reverse of the channel label, which gets 1 for it. Repeating the
// present state does nothing, which also keeps the host from being told twice.
void CChannelStrip::SetHighlight(int state)
{
    if (!parentWidget() || state == m_selected)
        return;
    if (state == 0)
        if (CStripHost* host = Host())
            host->SelectStrip(m_number);
    if (m_controls[CH_CH])
        m_controls[CH_CH]->SetHighlight(state == 0 ? 1 : 0);
    // Set after the host was called, so code that runs inside SelectStrip still sees the old
    // state.
    m_selected = state;
}

int CChannelStrip::OnWheel(unsigned keyFlags, int delta, const QPoint& screenPoint)
{
    // Only controls whose record's window-owned field is set take the wheel from
    // the strip; the reader leaves it 0, so each control keeps the wheel it is under.
    const SkinWindowTables& tables = m_app->GetSkin().GetTables(SKIN_KIND_CHANNEL);
    // Bounded by the table's size as well, since the table may be shorter than the list of
    // controls.
    for (int id = 0; id < SKIN_CHANNEL_COUNT && id < static_cast<int>(tables.items.size()); ++id) {
        CSkinWnd* control = m_controls[id];
        if (!control || !tables.items[id].user)
            continue;
        // The wheel's point is in screen coordinates, so the control's rectangle is moved there
        // before the test.
        if (!QRect(control->mapToGlobal(QPoint(0, 0)), control->size()).contains(screenPoint))
            continue;
        // The time and duration displays take the wheel without acting on it; the result is 1 all
        // the same.
        if (id != CH_TIME && id != CH_DUR)
            control->OnWheel(keyFlags, delta, screenPoint);
        return 1;
    }
    return 0;
}

// ---- Mouse and painting ------------------------------------------------------

void CChannelStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && parentWidget()) {
        SetHighlight(0);
        // The click has just given the strip the focus; it is handed on to the parent here.
        parentWidget()->setFocus(Qt::MouseFocusReason);
        // Marks a drag as begun on this strip. Moves and the release are passed to the host only
        // while it is set.
        m_pressed = true;
        if (CStripHost* host = Host())
            host->OnStripPressed(GetSlot());
    }
    event->accept();
}

void CChannelStrip::mouseMoveEvent(QMouseEvent* event)
{
    // Qt keeps the mouse on the strip after a press; the table drags from it.
    if (m_pressed)
        if (CStripHost* host = Host())
            host->OnStripMouse(GetSlot(), event);
    event->accept();
}

void CChannelStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton) {
        // Cleared before the host is called, so moves that arrive during that call are no longer
        // reported as a drag.
        m_pressed = false;
        if (CStripHost* host = Host())
            host->OnStripMouse(GetSlot(), event);
    }
    event->accept();
}

// Qt sends this event in place of the second press, so m_pressed stays clear and the release that
// follows is not reported to the host.
void CChannelStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk(event->position().toPoint());
    event->accept();
}

void CChannelStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Done before the test of m_app, so a strip without the application object still gets its
    // background.
    painter.fillRect(rect(), SkinColour(m_backColor, QColor(30, 30, 30)));
    if (!m_app)
        return;
    // The section's pictures, frames and captions stand in description units.
    const QRect area = BeginDescriptionPaint(painter);
    const CSkinConfig& skin = m_app->GetSkin();
    const SkinWindowTables& tables = skin.GetTables(SKIN_KIND_CHANNEL);
    // Pictures come first, then frames, then captions, so that each lies over the one before.
    PaintSkinBitmaps(painter, tables.bitmaps.data(), tables.bitmapCount, tables.pictures, area);
    PaintSkinBorders(painter, tables.borders.data(), tables.borderCount, 0, 0);
    PaintSkinTexts(painter, skin, tables.texts.data(), tables.textCount, 0xFFFFFF, 0, 0);
}

// ---- Small helpers -----------------------------------------------------------

void CChannelStrip::ShowState(int id, int state)
{
    // Like the helpers below, does nothing when the skin left the control out, so callers need not
    // test for it.
    if (CSkinWnd* control = GetControl(id))
        control->SetValue(state);
}

void CChannelStrip::ShowValue(int id, int value)
{
    if (CSkinWnd* control = GetControl(id))
        control->SetValue(value);
}

void CChannelStrip::ShowText(int id, const QString& text)
{
    if (CSkinWnd* control = GetControl(id))
        control->SetText(text);
}

void CChannelStrip::SetEnabled(int id, bool on)
{
    if (CSkinWnd* control = GetControl(id))
        control->setEnabled(on);
}
