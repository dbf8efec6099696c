// The strip's media: taking and forgetting it, its name, track number and
// popups, the MEDIA list and the track spin, the mixer switches, the effect
// controls, the locked controls, the level feed and the ADD, EDIT and DISPLAY buttons.
#include "desk/strip/ChannelStrip.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaWnd.h"
#include "app/MediaListWindow.h"
#include "app/Music.h"
#include "audio/DeckEngine.h"
#include "audio/Effects.h"
#include "audio/TimeEdit.h"
#include "desk/SkinConfig.h"
#include "desk/controls/BlinkButton.h"
#include "desk/controls/EffectSlots.h"
#include "desk/controls/LabelKnob.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/SkinComboBox.h"
#include "desk/controls/SkinSlider.h"
#include "desk/strip/StripDialogs.h"
#include "desk/strip/StripHost.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// Switch number -> control id.
constexpr int kSwitchControls[6] = {CH_KBASS, CH_KMID, CH_KTREB, CH_DIRECT, CH_VOICE, CH_MUTE};

QString Text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Where a media goes in a list kept sorted by item text, as a sorting list box
// sorts: without regard to case, after its equals.
int SortedPosition(CSkinComboBox* list, CMedia* media)
{
    const QString text = CSkinComboBox::ItemText(media);
    QComboBox* combo = list->GetCombo();
    int i = 0;
    // With the items Alpha and Beta, a new "alpha" stops at Beta and gets position 1; a text
    // greater than the whole list gets count(), the end.
    while (i < combo->count() && combo->itemText(i).compare(text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

} // namespace

int CChannelStrip::ControlOfSwitch(int k)
{
    return k >= 0 && k < 6 ? kSwitchControls[k] : 0;
}

// Gives the place in kSwitchControls, the same number OnSwitch passes to SetMediaControl:
// CH_DIRECT gives 3. An id that is not in the table gives 0, the same answer as CH_KBASS, so the
// caller has to pass a switch control.
int CChannelStrip::SwitchOfControl(int id)
{
    for (int k = 0; k < 6; ++k)
        if (kSwitchControls[k] == id)
            return k;
    return 0;
}

int CChannelStrip::OutputCount() const
{
    // A video has 3 outputs however many cards there are; other media and an empty strip go by the
    // card count.
    if (m_media && m_media->GetKind() == CMedia::kVideo)
        return 3;
    return m_app->m_nCards;
}

// ---- Taking and forgetting a media -------------------------------------------

int CChannelStrip::AssignMedia(CMedia* media)
{
    if (!media)
        return 0;
    // Taking the same media again refreshes the displays but skips the mode calls below; those run
    // on a change of media.
    const bool same = media == m_media;
    // Set before the display calls, since methods such as ShowGain and ShowName read the media
    // from here and take no parameter.
    m_media = media;

    ShowDuration();
    if (auto* bar = dynamic_cast<CSkinSlider*>(GetControl(CH_PLAYBAR)))
        bar->SetRange(0, media->GetRangeLength());
    const bool open = media->GetOpenFlag() & 1;
    ShowPosition(open ? media->GetAbsolutePosition() : media->GetStartPos());

    if (!same) {
        // A media can report paused and playing together; that combination puts the strip in frame
        // mode, while a plain pause does not.
        if (open && media->IsPaused()) {
            if (media->IsPlaying())
                EnterFrameMode();
            ShowPlaying();
        } else if (open) {
            LeaveModes();
            ShowPlaying();
        } else {
            ShowUnloaded();
        }
    }

    ShowTransportLook(MediaTransportLook());
    ShowLocations();

    m_lastVolume = media->GetVolume();
    ShowValue(CH_VOL, m_lastVolume);
    ShowValue(CH_PAN, media->GetBalance());
    ShowTempo();
    ShowGain();

    if (auto* out = dynamic_cast<CLabelKnob*>(GetControl(CH_OUT))) {
        // For MIDI the knob is pinned to 1..1 and disabled. The range counts from 1, which is why
        // ShowOutput adds 1 to the media's output.
        if (media->IsMidi()) {
            out->SetRange(1, 1);
            out->setEnabled(false);
        } else {
            out->setEnabled(true);
            out->SetRange(1, OutputCount());
        }
    }
    ShowOutput();
    ShowPitch();

    const bool music = media->GetKind() == CMedia::kMusic;
    if (CSkinWnd* monitor = GetControl(CH_MONITOR)) {
        monitor->setVisible(music);
        monitor->SetValue(0);
    }
    SetEnabled(CH_GAIN, music);
    SetEnabled(CH_DIRECT, music);
    // DIRECT is the inverse of the media's DSP flag: lit when the DSP is off.
    ShowState(CH_DIRECT, music && !media->IsDspEnabled() ? 1 : 0);
    const int tones[3] = {media->GetBass(), media->GetMid(), media->GetTreble()};
    const int kills[3] = {media->GetKillBass(), media->GetKillMid(), media->GetKillTreble()};
    // The loop needs the ids of the bass, mid and treble knobs, and of their kill buttons, to be
    // consecutive in that order. Tones are shown 100 higher than stored: a bass of -30 sets the
    // knob to 70, and ApplyLockedControls takes the 100 off again.
    for (int i = 0; i < 3; ++i) {
        SetEnabled(CH_BASS + i, music);
        SetEnabled(CH_KBASS + i, music);
        if (music) {
            ShowValue(CH_BASS + i, tones[i] + 100);
            ShowState(CH_KBASS + i, kills[i] ? 1 : 0);
        } else {
            if (CSkinWnd* knob = GetControl(CH_BASS + i))
                knob->Reset();
            ShowState(CH_KBASS + i, 0);
        }
    }
    if (!music)
        if (CSkinWnd* gain = GetControl(CH_GAIN))
            gain->Reset();

    ShowState(CH_LOOP, media->IsLooping());
    ShowState(CH_MUTE, 0);
    ShowState(CH_VOICE, media->GetStereoMode() == 3 ? 1 : 0);
    ShowEffects();
    if (auto* list = dynamic_cast<CSkinComboBox*>(GetControl(CH_MEDIA)))
        list->SetSingleMedia(media);
    ShowName();
    ShowTrackNumber(media->GetListIndex());
    ShowFrameBeat();
    ShowFrameLength();
    return 1;
}

void CChannelStrip::ClearMedia()
{
    // An empty strip returns at once, so its controls are not reset a second time.
    if (!m_media)
        return;
    for (CSkinWnd* control : m_controls)
        if (control)
            control->Reset();
    m_media = nullptr;
    if (auto* frame = dynamic_cast<CBlinkButton*>(GetControl(CH_FRAME)))
        frame->StopBlink();
    SetCueSetMode(0);
    m_frameMode = 0;
}

// Carries this strip's knob positions over to a media for the groups locked in the settings, the
// opposite direction to AssignMedia. It has to run before AssignMedia, which moves the same knobs
// to the media's own values; by then the media already holds the locked ones.
void CChannelStrip::ApplyLockedControls(CMedia* media)
{
    if (!media)
        return;
    const CAppSettings& s = m_app->m_settings;
    if (s.controlOut)
        if (CSkinWnd* out = GetControl(CH_OUT)) {
            const int v = out->GetValue(); // the knob gives its 0-based position
            // Counted for the media passed in: m_media may still be the previous one, and
            // OutputCount would answer for that.
            const int outputs = media->GetKind() == CMedia::kVideo ? 3 : m_app->m_nCards;
            if (v >= 0 && v < outputs)
                media->SetOutput(v);
        }
    if (s.controlVol) {
        // A control value of -450 is stored as -1000; other values go through unchanged, so -449
        // stays -449.
        if (CSkinWnd* vol = GetControl(CH_VOL))
            media->SetVolume(vol->GetValue() == -450 ? -1000 : vol->GetValue());
        if (CSkinWnd* pan = GetControl(CH_PAN))
            media->SetBalance(pan->GetValue());
    }
    if (s.controlEq) {
        if (CSkinWnd* bass = GetControl(CH_BASS))
            media->SetBass(bass->GetValue() - 100);
        if (CSkinWnd* mid = GetControl(CH_MID))
            media->SetMid(mid->GetValue() - 100);
        if (CSkinWnd* treble = GetControl(CH_TREB))
            media->SetTreble(treble->GetValue() - 100);
    }
}

// ---- Displays ----------------------------------------------------------------

void CChannelStrip::ShowGain()
{
    // The knob runs 20 above the stored gain, so a gain of 0 puts it at 20.
    if (m_media)
        ShowValue(CH_GAIN, m_media->GetGain() + 20);
    else if (CSkinWnd* gain = GetControl(CH_GAIN))
        gain->Reset();
}

void CChannelStrip::ShowOutput()
{
    ShowValue(CH_OUT, m_media ? m_media->GetOutput() + 1 : 1);
}

void CChannelStrip::ShowEffects()
{
    if (auto* effectSlots = dynamic_cast<CEffectSlots*>(GetControl(CH_EFFECTS)))
        effectSlots->SetMusic(m_media);
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (!music || m_media->GetKind() != CMedia::kMusic)
        return;
    // Slots count from 1 and the ids from CH_EFFECTS1, so slot 2 is CH_EFFECTS1 + 1. An empty slot
    // gets a dark, disabled button.
    for (int s = 1; s <= 3; ++s) {
        const int button = CH_EFFECTS1 + s - 1;
        if (CEffects* effect = music->GetEffectInSlot(s)) {
            SetEnabled(button, true);
            ShowState(button, music->IsEffectEnabled(s) ? 1 : 0);
            ShowValue(CH_EFFECTSVOL1 + s - 1, effect->GetMix());
        } else {
            SetEnabled(button, false);
            ShowState(button, 0);
        }
    }
}

void CChannelStrip::ShowName()
{
    if (!m_media)
        return;
    ShowText(CH_NAME, NameText(m_media));
}

QString CChannelStrip::NameText(CMedia* media) const
{
    switch (m_nameMode) {
    case 0: return Text(media->GetTitle());
    case 1: return Text(media->GetAuthor());
    case 2: return Text(media->GetAuthor() + " - " + media->GetTitle());
    default: return {};
    }
}

void CChannelStrip::ShowTrackNumber(int index)
{
    // The index counts from 0 and the display from 1, padded to five digits: 0 gives 00001, and -1
    // gives 00000.
    ShowText(CH_TRACK, QString::asprintf("%5.5d", index + 1));
}

void CChannelStrip::ShowLevels(int left, int right)
{
    auto* meter = dynamic_cast<CLevelMeter*>(GetControl(CH_LEVEL));
    if (!meter)
        return;
    const int mode = meter->GetMode();
    // Bands and needles draw from the samples of a playing song and ignore left and right; when no
    // samples come, the meter is not updated. In other modes, or when no song is playing, the two
    // levels are shown.
    if ((mode == CLevelMeter::Bands || mode == CLevelMeter::Needles) && IsMusic() && m_media->IsPlaying()) {
        auto* music = static_cast<CMusic*>(m_media);
        if (music->GetEngine() && music->GetMeterSamples(m_meterSamples))
            meter->ShowLevel(0, 0, &m_meterSamples, 0);
        return;
    }
    meter->ShowLevel(left, right, nullptr, 0);
}

// ---- Popups and tooltips -----------------------------------------------------

int CChannelStrip::OnContextMenu(QWidget* owner, int x, int y)
{
    const QPoint at(x, y);
    auto contains = [&](int id) {
        const CSkinWnd* c = GetControl(id);
        return c && QRect(c->mapToGlobal(QPoint(0, 0)), c->size()).contains(at);
    };
    struct Entry {
        int command;
        const char* text;
    };
    // The commands run on from 32280 and 32290, so a mode is the command less its base: name mode
    // 2 is command 32282. A new entry has to keep to that order, and both its count here and its
    // range in OnDisplayCommand have to grow with it.
    static const Entry kNames[] = {{32280, "Name"}, {32281, "Author"}, {32282, "Name + Author"}};
    static const Entry kTimes[] = {{32290, "Time elapsed"}, {32291, "Time remaining"}};
    const Entry* entries = nullptr;
    int count = 0, checked = 0;
    if (contains(CH_NAME)) {
        entries = kNames, count = 3, checked = 32280 + m_nameMode;
    } else if (contains(CH_TIME)) {
        entries = kTimes, count = 2, checked = 32290 + m_timeMode;
    }
    // 0 tells contextMenuEvent that the click was on neither text, and it then ignores the event
    // so that it goes on to the parent.
    if (!entries)
        return 0;
    auto* menu = new QMenu(owner ? owner : this);
    for (int i = 0; i < count; ++i) {
        QAction* action = menu->addAction(QString::fromLatin1(entries[i].text));
        action->setData(entries[i].command);
        action->setCheckable(true);
        action->setChecked(entries[i].command == checked);
    }
    if (s_menuHook) {
        const int chosen = s_menuHook(*menu);
        delete menu;
        if (chosen)
            OnDisplayCommand(chosen);
        return 1;
    }
    // Shown without a nested loop, like the table's own menu: the choice comes
    // back through the signal and the menu goes once it has closed.
    connect(menu, &QMenu::triggered, this, [this](QAction* chosen) { OnDisplayCommand(chosen->data().toInt()); });
    // The deletion is deferred because the menu can hide before triggered is emitted; it has to be
    // alive for that signal.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    menu->popup(at);
    return 1;
}

void CChannelStrip::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the point is no click on NAME or TIME: the table's menu.
    if (event->reason() == QContextMenuEvent::Mouse
        && OnContextMenu(window(), event->globalPos().x(), event->globalPos().y()))
        event->accept();
    else
        event->ignore();
}

void CChannelStrip::OnDisplayCommand(int id)
{
    // The mode is kept without a media too, and AssignMedia shows the next one in it.
    if (id >= 32280 && id <= 32282) {
        m_nameMode = id - 32280;
        if (m_media)
            ShowName();
    } else if (id >= 32290 && id <= 32291) {
        m_timeMode = id - 32290;
        if (m_media)
            RefreshPosition();
    }
}

QString CChannelStrip::GetToolTipText(int id) const
{
    if (!m_app || !m_app->m_settings.toolTips || id <= 0 || id >= SKIN_CHANNEL_COUNT)
        return {};
    if (m_media && (id == CH_MEDIA || id == CH_NAME)) {
        std::string text = m_media->GetTitle();
        // Parts are added while the text is short enough, then the whole is cut to 79 characters.
        // A title of 45 and an author of 20 make 45 + 3 + 20 = 68, under 70, so the remix follows;
        // a title of 50 gets no author but can still get the remix.
        if (text.size() < 50 && !m_media->GetAuthor().empty())
            text += " - " + m_media->GetAuthor();
        if (text.size() < 70 && !m_media->GetRemix().empty())
            text += " - " + m_media->GetRemix();
        return Text(text).left(79);
    }
    if (m_media && id >= CH_LOCATION1 && id <= CH_LOCATION10) {
        const CLocationList& locations = m_media->GetLocations();
        const int k = id - CH_LOCATION1;
        // A button with no location stored in its place falls through to the tooltip of the skin
        // table; a stored location without a name shows its time.
        if (k < locations.GetCount()) {
            const std::string name = locations.GetName(k);
            if (!name.empty())
                return Text(name).left(79);
            return QStringLiteral("Location at %1")
                .arg(QString::fromStdString(CTimeEdit(locations.GetPosition(k)).GetHundredthsText()));
        }
    }
    const SkinWindowTables& tables = m_app->GetSkin().GetTables(SKIN_KIND_CHANNEL);
    const char* tip = id < static_cast<int>(tables.items.size()) ? tables.items[id].tooltip : nullptr;
    return tip ? QString::fromUtf8(tip).left(79) : QString();
}

// ---- The MEDIA list and the track spin ---------------------------------------

void CChannelStrip::OnMediaDropDown()
{
    auto* list = dynamic_cast<CSkinComboBox*>(GetControl(CH_MEDIA));
    if (!m_media || !list)
        return;
    // The setting picks source and order. 2 takes the mix sequence, the others the document's
    // media list; 3 lists that whole, while the others keep only the media of this channel. 1
    // sorts by item text, the rest keep the source order.
    const int mode = m_app->m_settings.mixerList;
    std::vector<CMedia*> source;
    if (mode == 2) {
        const CMixSequence& sequence = m_doc->GetSequence();
        for (int i = 0; i < sequence.GetSize(); ++i)
            source.push_back(sequence.GetAt(i) ? sequence.GetAt(i)->GetMedia() : nullptr);
    } else {
        source = m_doc->m_mediaList;
    }
    if (source.empty())
        return;
    list->Reset();
    int k = 0;
    for (CMedia* media : source) {
        if (mode == 3) {
            list->InsertMedia(media, k++);
            continue;
        }
        if (!media || m_doc->GetMediaChannel(media) != GetSlot())
            continue;
        if (mode == 1)
            list->InsertMedia(media, SortedPosition(list, media));
        else
            list->InsertMedia(media, k++);
    }
    // The filter can leave out the media the strip shows, so it is then put at the top. With it
    // selected, closing the list without a new choice finds chosen == m_media in OnMediaCloseUp
    // and loads nothing.
    if (!list->SelectMedia(m_media)) {
        list->InsertMedia(m_media, 0);
        list->SelectMedia(m_media);
    }
}

void CChannelStrip::OnMediaCloseUp()
{
    auto* list = dynamic_cast<CSkinComboBox*>(GetControl(CH_MEDIA));
    if (!list)
        return;
    CMedia* chosen = list->GetSelectedMedia();
    if (!chosen || chosen == m_media)
        return;
    LoadMedia(chosen, m_app->m_settings.mixerList);
    list->SetSingleMedia(chosen);
}

// The order matters: the document's slot is filled, the locked controls are applied, the file is
// loaded if it is not open yet, and only then does AssignMedia show the result. The mode is the
// mixerList setting, or 3 from the track spin.
void CChannelStrip::LoadMedia(CMedia* media, int mode)
{
    if (!media || !m_doc)
        return;
    const int slot = GetSlot();
    if (mode == 3) {
        // In mode 3 the media may already sit in a channel; that channel is emptied and its strip
        // display reset before the media moves here.
        const int c = m_doc->FindChannelOfMedia(media);
        if (c >= 0) {
            m_doc->ClearChannel(c);
            if (CStripHost* host = Host())
                host->ResetStripDisplay(c);
        }
        media->SetChannel(slot);
    }
    m_doc->SetChannelMedia(media, slot);
    ApplyLockedControls(media);
    const int kind = media->GetKind();
    if (!(media->GetOpenFlag() & 1) && (kind == CMedia::kMusic || kind == CMedia::kVideo)) {
        m_doc->LoadMediaIntoChannel(media, 0);
        const CAppSettings& s = m_app->m_settings;
        if (s.autoCue)
            media->ProcessBuffer(s.autoCue, s.cueTime, s.cueDb);
        m_doc->AutoDetectBpm(media);
        m_doc->AutoMatchBpm(media);
        if (m_app->m_pMediaView)
            m_app->m_pMediaView->UpdateItemImage(media);
    }
    // Kept because AssignMedia overwrites m_media. The close action for the old media runs once
    // the strip has moved to the new one, and not at all when the same media was chosen again.
    CMedia* previous = m_media;
    AssignMedia(media);
    if (previous && previous != media)
        m_doc->RunCloseAction(nullptr, previous);
}

void CChannelStrip::OnTrackSpin(int code)
{
    const int count = m_doc ? m_doc->GetMediaCount() : 0;
    if (count == 0)
        return;
    switch (code) {
    case 0x1000000:
        // A spin remembers its start here, moves m_trackStart while only the displays change, and
        // loads the entry reached when 0x1000001 arrives. Without a media it starts at -1, so a
        // step up tries entry 0 first and a step down the last entry.
        m_trackStart = m_media ? m_media->GetListIndex() : -1;
        break;
    case -1:
    case 1:
        StepTrack(code);
        break;
    case 0x0FFFFFFF:
        ShowTrackEntry(0);
        break;
    case 0x10000000:
        ShowTrackEntry(count - 1);
        break;
    case 0x1000001:
        if (m_trackStart >= 0 && m_trackStart < count)
            LoadMedia(m_doc->m_mediaList[static_cast<size_t>(m_trackStart)], 3);
        break;
    default:
        break;
    }
}

void CChannelStrip::StepTrack(int step)
{
    const int n = m_doc ? m_doc->GetMediaCount() : 0;
    if (n == 0)
        return;
    const int channels = m_doc->GetChannelCount();
    int i = m_trackStart;
    // Steps past entries held by other channels, wrapping at both ends: with 5 entries, a step up
    // from 4 goes to 0. The other channels can hold at most channels - 1 different media, so with
    // 4 channels the fourth different entry tried is free at the latest. When no entry is free,
    // the display stays as it was.
    for (int tries = std::min(n, channels); tries > 0; --tries) {
        i += step;
        if (i < 0)
            i = n - 1;
        else if (i >= n)
            i = 0;
        CMedia* media = m_doc->m_mediaList[static_cast<size_t>(i)];
        bool elsewhere = false;
        // The strip's own slot is left out, so stepping can come back to the media it holds.
        for (int c = 0; c < channels && !elsewhere; ++c)
            elsewhere = c != GetSlot() && media && m_doc->GetChannelMedia(c) == media;
        if (!elsewhere) {
            ShowTrackEntry(i);
            return;
        }
    }
}

void CChannelStrip::ShowTrackEntry(int index)
{
    if (!m_doc || index < 0 || index >= m_doc->GetMediaCount())
        return;
    CMedia* media = m_doc->m_mediaList[static_cast<size_t>(index)];
    if (!media)
        return;
    m_trackStart = index;
    // The entry is shown, not taken: the displays borrow its media for a moment.
    CMedia* held = m_media;
    // Has to be put back at the end: a return added in between would leave the strip holding a
    // media it never loaded.
    m_media = media;
    ShowDuration();
    const int position = (media->GetOpenFlag() & 1) ? media->GetAbsolutePosition() : media->GetStartPos();
    // Time mode 1 shows the time left: an end of 200000 ms and a position of 50000 give 150000. A
    // live media shows its position in either mode.
    ShowText(CH_TIME, PositionText(m_timeMode == 1 && !media->IsLive() ? media->GetEndPos() - position : position));
    if (auto* list = dynamic_cast<CSkinComboBox*>(GetControl(CH_MEDIA)))
        list->SetSingleMedia(media);
    ShowName();
    ShowTrackNumber(media->GetListIndex());
    m_media = held;
}

// ---- Switches ----------------------------------------------------------------

void CChannelStrip::OnSwitch(int id, int state, int fromControl)
{
    if (!m_media)
        return;
    id &= 0xFFFF;
    const std::uint32_t time = MixTime();
    // The kills, DIRECT, VOICE, MUTE and the effects go to the document with the mix time, while
    // LOOP and MONITOR act directly on the media and its engine. The control numbers are the
    // places in kSwitchControls, so CH_KMID - CH_KBASS gives 1.
    switch (id) {
    case CH_MUTE:
        m_doc->SetMediaControl(m_media, time, 5, state, 0);
        break;
    case CH_LOOP:
        if (state)
            StopWarning();
        m_media->SetLoop(state);
        break;
    case CH_MONITOR:
        if (auto* music = dynamic_cast<CMusic*>(m_media); music && music->GetEngine() && m_app->m_pMonitorCard)
            music->GetEngine()->SetMonitorOutput(m_app->m_pMonitorCard, state);
        break;
    case CH_KBASS: case CH_KMID: case CH_KTREB:
        m_doc->SetMediaControl(m_media, time, id - CH_KBASS, state, 0);
        // Switching one kill on darkens the other two buttons; switching it off leaves them alone.
        if (state)
            for (int other = CH_KBASS; other <= CH_KTREB; ++other)
                if (other != id)
                    ShowState(other, 0);
        break;
    case CH_DIRECT:
        m_doc->SetMediaControl(m_media, time, 3, state, 0);
        break;
    case CH_VOICE:
        m_doc->SetMediaControl(m_media, time, 4, state, 0);
        break;
    default:
        if (id >= CH_EFFECTS1 && id <= CH_EFFECTS6)
            m_doc->SetMediaEffect(m_media, time, id - CH_EFFECTS1, state, 0);
        else
            return;
        break;
    }
    // When the control itself reported the change, its display is not set again.
    if (!fromControl)
        ShowState(id, state);
}

// The display half of OnSwitch: it sets the lamps and posts no document operation. A number
// outside 0..5 is ignored.
void CChannelStrip::SetSwitchDisplay(int k, int state)
{
    const int id = ControlOfSwitch(k);
    if (!id)
        return;
    if (state && id >= CH_KBASS && id <= CH_KTREB)
        for (int other = CH_KBASS; other <= CH_KTREB; ++other)
            if (other != id)
                ShowState(other, 0);
    ShowState(id, state);
}

// ---- Effects sheet, ADD, EDIT, DISPLAY ---------------------------------------

void CChannelStrip::OpenEffectsSheet()
{
    if (!IsMusic())
        return;
    // A sheet already open for this media is brought forward, so no second one is opened.
    if (QObject* window = m_media->GetEffectsWindow()) {
        if (auto* widget = qobject_cast<QWidget*>(window)) {
            widget->showNormal();
            widget->raise();
        }
        return;
    }
    if (CStripDialogs* dialogs = Dialogs()) {
        const std::string caption = LoadStringResource(IDS_EFFECTS_ON) + m_media->GetTitle();
        // The caption is a local string, so the pointer is valid only until this call returns.
        dialogs->OpenEffectsSheet(m_media, caption.c_str(), this);
    }
}

void CChannelStrip::OnLButtonDblClk(const QPoint& point)
{
    if (!m_media) {
        AddMedia();
        return;
    }
    if (GetControl(CH_EFFECTS)) {
        EditMedia();
        return;
    }
    QRect area;
    // The area is the one rectangle around the effect buttons and volume knobs, gaps between them
    // included. Controls that were not made add nothing, and with none at all the double click
    // edits the media.
    for (int i = 0; i < 5; ++i)
        for (int id : {CH_EFFECTSVOL1 + i, CH_EFFECTS1 + i})
            if (CSkinWnd* c = GetControl(id))
                area |= c->geometry();
    if (area.contains(point))
        OpenEffectsSheet();
    else
        EditMedia();
}

void CChannelStrip::AddMedia()
{
    CStripDialogs* dialogs = Dialogs();
    if (!dialogs)
        return;
    // The media goes into this channel whatever "Change" says.
    CAppSettings& s = m_app->m_settings;
    const int saved = s.tmode;
    // Only bit 0 is cleared for the length of the call and then restored; changes made to the
    // other bits meanwhile are kept. A tmode of 5 is 4 during the call, and if it comes back as 6
    // the result is 7.
    s.tmode &= ~1;
    dialogs->AddNewMedia(CMedia::kMusic, GetSlot());
    s.tmode = (s.tmode & ~1) | (saved & 1);
}

void CChannelStrip::EditMedia()
{
    if (m_media)
        if (CStripDialogs* dialogs = Dialogs())
            dialogs->EditMediaProperties(m_media);
}

void CChannelStrip::ShowWaveEditor()
{
    if (!IsMusic())
        return;
    // A window already attached to the media is shown again instead of opening another editor.
    if (CMediaWnd* window = m_media->GetAttachedWindow()) {
        if (auto* widget = dynamic_cast<QWidget*>(window))
            widget->showNormal();
        return;
    }
    // Once the document reports the editor as opened, the strip takes the keyboard focus back.
    if (m_doc->OpenWaveEditor(m_media) == 1)
        setFocus(Qt::OtherFocusReason);
}
