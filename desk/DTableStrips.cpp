// The table's work on its strip windows: each per-channel operation reaches the
// channel's strip, or nothing when the channel has none.
#include "desk/DTableView.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/strip/ChannelStrip.h"

// Fills m_strips from slot 0 upward and overwrites each pointer without freeing it, so
// DestroyStrips must run before a second call. The strip count and geometry must already be in
// m_layout. On failure it returns 0 after deleting the strip that failed; the ones made before it
// stay in m_strips until DestroyStrips.
int CDTableView::CreateStrips()
{
    CDeckoraDoc* doc = Doc();
    if (!doc)
        return 1; // no document, no decks: the panels stay empty
    for (int i = 0; i < m_layout.GetStripCount(); ++i) {
        auto* strip = new CChannelStrip(doc, i);
        strip->SetColors(m_stripText, m_stripBack, 0);
        if (!strip->Create(kSkinChildVisible, m_layout.DescriptionStripRect(i), GetCanvas(), 1000 + i)) {
            delete strip;
            return 0;
        }
        // Stored before the media goes in, so a call back into the table during AssignMedia
        // already finds this strip.
        m_strips[i] = strip;
        strip->AssignMedia(doc->GetChannelMedia(i));
    }
    return 1;
}

// Covers the whole array rather than the current count, so it does not depend on what m_layout
// holds. The loop variable is a reference, which lets each slot be nulled as well as freed;
// afterwards GetStrip returns null and the per-channel calls do nothing. The selection goes too,
// since its index would name a strip that is gone.
void CDTableView::DestroyStrips()
{
    for (CChannelStrip*& strip : m_strips) {
        delete strip;
        strip = nullptr;
    }
    m_selected = -1;
}

// The gate for the per-channel calls. With 4 strips, slots -1 and 4 both give null, and so does a
// slot in range whose strip has not been made.
CChannelStrip* CDTableView::GetStrip(int i) const
{
    return StripIndex(i) >= 0 ? m_strips[i] : nullptr;
}

CMedia* CDTableView::GetStripMedia(int slot) const
{
    // The strip's own media is the one answer: the table keeps no copy.
    const CChannelStrip* strip = GetStrip(slot);
    return strip ? strip->GetMedia() : nullptr;
}

// PaintCanvas asks this to decide which slots it has to fill itself.
bool CDTableView::HasStripWindow(int i) const
{
    return GetStrip(i) != nullptr;
}

void CDTableView::StripAssign(int i, CMedia* media)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->AssignMedia(media);
}

void CDTableView::StripApplyLocked(int i, CMedia* media)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ApplyLockedControls(media);
}

void CDTableView::StripClear(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ClearMedia();
}

void CDTableView::StripLeaveModes(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->LeaveModes();
}

void CDTableView::StripShowPosition(int i, int positionMs)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ShowPosition(positionMs);
}

void CDTableView::StripShowLevels(int i, int left, int right)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ShowLevels(left, right);
}

void CDTableView::StripWarn(int i, bool start)
{
    if (CChannelStrip* strip = GetStrip(i))
        start ? strip->StartWarning() : strip->StopWarning();
}

void CDTableView::StripShowPlaying(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ShowPlaying();
}

void CDTableView::StripNumberPad(int i, int mode)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->NumberPadCommand(mode);
}

void CDTableView::StripLocation(int i, int location, bool store)
{
    if (CChannelStrip* strip = GetStrip(i))
        store ? strip->StoreLocation(location) : strip->GoToLocation(location);
}

// The 0 for a missing strip reads as "key not used", and keyPressEvent then ignores the event so
// that it can travel on to the parent.
int CDTableView::StripOnKey(int i, int virtualKey)
{
    CChannelStrip* strip = GetStrip(i);
    return strip ? strip->OnKey(static_cast<unsigned>(virtualKey)) : 0;
}

void CDTableView::StripHighlight(int i, int state)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->SetHighlight(state);
}

// The Tab reason makes the strip see a keyboard focus change, not a click.
void CDTableView::StripFocus(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->setFocus(Qt::TabFocusReason);
}

void CDTableView::StripWheel(int i, unsigned flags, int delta, const QPoint& screenPoint)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->OnWheel(flags, delta, screenPoint);
}

void CDTableView::StripCue(int i, int code)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->Cue(code);
}

void CDTableView::StripRefreshRange(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->RefreshRange();
}

void CDTableView::StripShowTempo(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->ShowTempo();
}

void CDTableView::StripOpenEffects(int i)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->OpenEffectsSheet();
}

void CDTableView::StripSendToCompanion(int i, int command)
{
    if (CChannelStrip* strip = GetStrip(i))
        strip->SendToCompanion(command);
}

// Reads the control itself, so the answer is what the strip shows. Without a strip or a CH_OUT
// control the output counts as 1, not 0.
int CDTableView::GetStripOutput(int i) const
{
    const CChannelStrip* strip = GetStrip(i);
    const CSkinWnd* out = strip ? strip->GetControl(CH_OUT) : nullptr;
    return out ? out->GetValue() : 1;
}

// Folds any non-zero control value to 1; a missing strip or control counts as off.
int CDTableView::IsStripEffectOn(int slot)
{
    const CChannelStrip* strip = GetStrip(slot);
    const CSkinWnd* effects = strip ? strip->GetControl(CH_EFFECTS) : nullptr;
    return effects && effects->GetValue() ? 1 : 0;
}

// Works in two passes: the first switches the strip's modes and display, the second sets the
// transport look from the state passed in. A state outside the five listed changes nothing.
void CDTableView::UpdateStripState(int state, int slot)
{
    CChannelStrip* strip = GetStrip(slot);
    if (!strip)
        return;
    switch (state) {
    case CDeckoraDoc::kStatePlaying:
        // Pause and frame loop put the strip into a mode of its own, so a strip that starts
        // playing has to leave it before the playing display goes up.
        strip->LeaveModes();
        strip->ShowPlaying();
        break;
    case CDeckoraDoc::kStateStopped:
        strip->ShowStopped();
        // The stopped position comes from the media, as the call brings only a state. With no
        // media the position display is left as it was.
        if (CMedia* media = strip->GetMedia())
            strip->ShowPosition(media->GetAbsolutePosition());
        break;
    case CDeckoraDoc::kStatePaused:
        strip->EnterCueSet();
        break;
    case CDeckoraDoc::kStateUnloaded:
        strip->ShowUnloaded();
        break;
    case CDeckoraDoc::kStateFrameLoop:
        strip->EnterFrameMode();
        break;
    default:
        break;
    }
    // The document tells the state before the deck has taken it.
    if (state == CDeckoraDoc::kStatePlaying)
        strip->ShowTransportLook(1);
    else if (state == CDeckoraDoc::kStatePaused || state == CDeckoraDoc::kStateFrameLoop)
        strip->ShowTransportLook(2);
    else if (state == CDeckoraDoc::kStateStopped || state == CDeckoraDoc::kStateUnloaded)
        strip->ShowTransportLook(0);
}

namespace {
// Takes a null strip and a control the strip lacks, so callers can pass GetStrip's result straight
// in.
void SetControl(CChannelStrip* strip, int id, int value)
{
    if (CSkinWnd* control = strip ? strip->GetControl(id) : nullptr)
        control->SetValue(value);
}
} // namespace

void CDTableView::UpdateStripTempo(int slot)
{
    StripShowTempo(slot);
}

void CDTableView::UpdateStripPitch(int slot, double pitch)
{
    if (CChannelStrip* strip = GetStrip(slot))
        strip->ShowPitchValue(pitch);
}

void CDTableView::SetStripVolume(int slot, int volume) { SetControl(GetStrip(slot), CH_VOL, volume); }
void CDTableView::SetStripPan(int slot, int balance) { SetControl(GetStrip(slot), CH_PAN, balance); }
// The three tone controls hold the level shifted up by 100: level 0 sets 100 and level -30 sets
// 70. Volume and balance above go in unshifted.
void CDTableView::SetStripBass(int slot, int level) { SetControl(GetStrip(slot), CH_BASS, level + 100); }
void CDTableView::SetStripMid(int slot, int level) { SetControl(GetStrip(slot), CH_MID, level + 100); }
void CDTableView::SetStripTreble(int slot, int level) { SetControl(GetStrip(slot), CH_TREB, level + 100); }

// A position set from here ends a running end warning; ShowStripPosition starts it again if the
// media is still close to its end.
void CDTableView::SetStripPosition(int slot, int positionMs)
{
    if (CChannelStrip* strip = GetStrip(slot)) {
        strip->ShowPosition(positionMs);
        strip->StopWarning();
    }
}

void CDTableView::UpdateStripGain(int slot, int)
{
    if (CChannelStrip* strip = GetStrip(slot))
        strip->ShowGain();
}

// The value in the call is dropped, as ShowOutput takes none.
void CDTableView::UpdateStripOutput(int slot, int)
{
    if (CChannelStrip* strip = GetStrip(slot))
        strip->ShowOutput();
}

// Effects run from 0 to 5 and their control ids must be consecutive: effect 2 is CH_EFFECTS1 + 2.
// The range check keeps a wrong number from reaching some other control's id.
void CDTableView::SetStripEffect(int slot, int effect, int on)
{
    if (effect < 0 || effect >= 6)
        return;
    SetControl(GetStrip(slot), CH_EFFECTS1 + effect, on);
    // The SFX box's switches follow too, whoever turned the effect.
    if (CChannelStrip* strip = GetStrip(slot))
        strip->ShowEffects();
}

void CDTableView::SetStripEffectVolume(int slot, int effect, int volume)
{
    if (effect >= 0 && effect < 6)
        SetControl(GetStrip(slot), CH_EFFECTSVOL1 + effect, volume);
}

void CDTableView::SetStripControl(int slot, int control, int value)
{
    if (CChannelStrip* strip = GetStrip(slot))
        strip->SetSwitchDisplay(control, value);
}

void CDTableView::UpdateStripFrame(int slot)
{
    if (CChannelStrip* strip = GetStrip(slot))
        strip->ShowFrameLength();
}

// Goes through the array itself, so slots without a strip must be skipped here. A strip made later
// does not get this range from CreateStrips.
void CDTableView::SetPitchBendRange(int percent)
{
    for (CChannelStrip* strip : m_strips)
        if (strip)
            strip->SetPitchBendRange(percent);
}

void CDTableView::SetJogTime(int ms)
{
    for (CChannelStrip* strip : m_strips)
        if (strip)
            strip->SetJogRange(ms);
}

// Reads the volume control, not the document; a channel without a strip or volume control reports
// 0.
int CDTableView::GetDeckVolume(int channel) const
{
    const CChannelStrip* strip = GetStrip(channel);
    const CSkinWnd* vol = strip ? strip->GetControl(CH_VOL) : nullptr;
    return vol ? vol->GetValue() : 0;
}

// Needs the document as well as the strip, because the jog is passed on with the current mix time.
void CDTableView::JogDeck(int channel, int amount)
{
    const CDeckoraDoc* doc = Doc();
    if (CChannelStrip* strip = GetStrip(channel); strip && doc)
        strip->OnJog(amount, doc->GetMixTime());
}

void CDTableView::CueDeck(int channel, int code) { StripCue(channel, code); }

void CDTableView::PitchKeyDeck(int channel, int key, int code)
{
    if (CChannelStrip* strip = GetStrip(channel))
        strip->PitchKey(key, code);
}

void CDTableView::PlayPauseDeck(int channel)
{
    if (CChannelStrip* strip = GetStrip(channel))
        strip->PlayPause();
}

void CDTableView::MidiStripPlay(int channel, int value, int stop, int interval)
{
    if (CChannelStrip* strip = GetStrip(channel))
        strip->MidiPlay(value, stop, interval);
}

void CDTableView::MidiStripVolume(int channel, int value)
{
    if (CChannelStrip* strip = GetStrip(channel))
        strip->SetVolume(value);
}
