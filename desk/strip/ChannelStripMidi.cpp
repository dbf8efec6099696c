// The strip side of the MIDI controller: 34 buttons with the repeat of a held
// one, and 10 continuous controls scaled to the strip's own controls. Every row
// runs the strip's own operation, so MIDI posts what the matching control posts.
#include "desk/strip/ChannelStrip.h"

#include "app/DeckoraApp.h"
#include "app/Media.h"
#include "app/Music.h"
#include "desk/MidiMapping.h"
#include "desk/controls/JogWheel.h"
#include "desk/controls/RepeatButton.h"

#include <QTimerEvent>

namespace {

using M = CMidiMapping;

// Timer repeats use code 3, which matches neither constant, so a row that tests for press ignores
// them and a row that tests for "not release" acts on them.
constexpr int kPress = 0, kRelease = 2;
// OnJog reads a value above the jog range as the start of a touch, so this only has to lie far
// beyond a usable range.
constexpr int kJogTouch = 0x0FFFFFFF;
constexpr int kJogStep = 500;
constexpr int kWindStep = 2000;

} // namespace

void CChannelStrip::OnMidiButton(int row, int code)
{
    if (row < 0 || row >= M::kButtonCount || !m_media)
        return;
    // A period of zero means the row does not repeat. There is one timer and one held row, so
    // pressing a second repeating row takes the repeat over from the first. The action itself runs
    // below at once, without waiting for the first tick.
    if (const int period = M::ButtonRepeat(row)) {
        if (code == kRelease) {
            m_heldMidiButton = -1;
            m_midiTimer.stop();
            m_midiPeriod = 0;
        } else {
            m_heldMidiButton = row;
            m_midiTimer.start(period, this);
            m_midiPeriod = period;
        }
    }
    RunMidiButton(row, code);
    SetHighlight(0);
}

void CChannelStrip::OnTimer(int)
{
    // The held row is -1 when nothing is held, so a tick that arrives then does nothing.
    if (m_heldMidiButton >= 0 && m_heldMidiButton < M::kButtonCount)
        RunMidiButton(m_heldMidiButton, 3);
}

void CChannelStrip::timerEvent(QTimerEvent* event)
{
    // Timers that are not the repeat timer belong to the base class and must be passed on.
    if (event->timerId() == m_midiTimer.timerId())
        OnTimer(0);
    else
        CSkinWnd::timerEvent(event);
}

void CChannelStrip::RunMidiButton(int row, int code)
{
    if (!m_media)
        return;
    const bool press = code == kPress, release = code == kRelease;
    const bool music = m_media->GetKind() == CMedia::kMusic;
    switch (row) {
    case M::CUE:
        // Release is forwarded as well because one mixer type returns to the cue point when the
        // button is let go.
        Cue(release ? 2 : 0);
        return;
    case M::PLAYPAUSE:
        if (press)
            PlayPause();
        return;
    case M::FRAME:
        if (press)
            PlayFrame();
        return;
    case M::PITCH_UP: case M::PITCH_DOWN:
        if (!release) {
            // The new pitch is built on the media's present pitch and then read back for the
            // display. While a pitch bend is active SetPitch does nothing, so the display shows
            // the unchanged pitch.
            SetPitchValue(m_media->GetPitch() + (row == M::PITCH_UP ? 0.1 : -0.1));
            ShowPitchValue(m_media->GetPitch());
        }
        return;
    case M::PITCHKEY1_UP: case M::PITCHKEY1_DOWN: case M::PITCHKEY2_UP: case M::PITCHKEY2_DOWN:
        if (press || release) {
            // Indexed by the row's distance from PITCHKEY1_UP, so the four rows must stay
            // consecutive and in this order: PITCHKEY1_DOWN, at distance 1, gives key 0.
            static const int keys[4] = {3, 0, 1, 2};
            PitchKey(keys[row - M::PITCHKEY1_UP], code);
        }
        return;
    case M::JOG_UP: case M::JOG_DOWN: {
        const int step = row == M::JOG_UP ? kJogStep : -kJogStep;
        // The touch goes out once, before the first step. Repeats send further steps only, and the
        // release sends 0, which OnJog takes as the end of the touch.
        if (press)
            OnControlValue(CH_JOG, kJogTouch, 1);
        OnControlValue(CH_JOG, release ? 0 : step, 1);
        return;
    }
    case M::BACK: case M::FWD: {
        const int id = row == M::BACK ? CH_BACK : CH_FWD;
        if (release) {
            Wind(id, CRepeatButton::kReleased);
            return;
        }
        // The press and release codes bracket the winding, suspending and resuming the DSP. The
        // step that follows is repeated by the timer, without a second suspend.
        if (press)
            Wind(id, CRepeatButton::kPressed);
        Wind(id, kWindStep);
        return;
    }
    case M::TRACK_UP: case M::TRACK_DOWN:
        if (!release)
            StepTrack(row == M::TRACK_UP ? 1 : -1);
        return;
    case M::OUT_UP: case M::OUT_DOWN: {
        if (release || !music)
            return;
        // The output wraps at both ends: with 4 cards, up from 3 gives 0 and down from 0 gives 3.
        const int cards = m_app->m_nCards;
        int v = m_media->GetOutput() + (row == M::OUT_UP ? 1 : -1);
        if (v >= cards)
            v = 0;
        else if (v < 0)
            v = cards - 1;
        OnControlValue(CH_OUT, v, 0);
        return;
    }
    case M::MUTE:
        if (press)
            OnSwitch(CH_MUTE, m_media->IsMuted() ? 0 : 1, 0);
        return;
    case M::LOOP:
        if (press)
            OnSwitch(CH_LOOP, m_media->IsLooping() ? 0 : 1, 0);
        return;
    case M::REVERSE:
        if (press || release)
            ToggleReverse(code);
        return;
    case M::RONDEQ:
        if (press)
            SendToCompanion(32270);
        return;
    case M::CUT:
        if (press)
            m_media->Mute();
        else if (release)
            m_media->Unmute();
        return;
    default:
        break;
    }
    // Everything below is a toggle or a selection, so a timer repeat must not reach it.
    if (!press)
        return;
    if (row >= M::EFFECT1 && row <= M::EFFECT3) {
        if (auto* m = dynamic_cast<CMusic*>(m_media); m && music) {
            // Slots count from 1 but the controls are offset from the first one: EFFECT2 is slot 2
            // and control CH_EFFECTS1 + 1.
            const int slot = row - M::EFFECT1 + 1;
            OnSwitch(CH_EFFECTS1 + slot - 1, m->IsEffectEnabled(slot) ? 0 : 1, 0);
        }
    } else if (row >= M::KILL1 && row <= M::KILL3) {
        const int kills[3] = {m_media->GetKillBass(), m_media->GetKillMid(), m_media->GetKillTreble()};
        OnSwitch(CH_KBASS + row - M::KILL1, kills[row - M::KILL1] ? 0 : 1, 0);
    } else if (row >= M::BEAT0 && row <= M::BEAT16) {
        SetFrameBeat(row - M::BEAT0);
    }
}

int CChannelStrip::MidiControlValue(int row, int v, int pitchBendRange, int* control)
{
    *control = 0;
    switch (row) {
    case M::VOLUME: {
        *control = CH_VOL;
        // Zero gets its own value, well below the -446 that a value of 1 gives. Above that the
        // scale is linear and cut toward zero: 64 gives -223 and 127 gives 0.
        if (v == 0)
            return -1000;
        // The scale is a 32-bit float, as the controller's table has always held it.
        const float f = 1.0f / 127.0f;
        return static_cast<int>(v * static_cast<double>(f) * 450.0 - 450.0);
    }
    case M::PAN:
        *control = CH_PAN;
        // 64 is the centre. 0 gives -400, while 127 gives 393, because the upper half has one step
        // fewer.
        return (v - 64) * 400 / 64;
    case M::GAIN:
        *control = CH_GAIN;
        return v * 40 / 127;
    case M::BASS: case M::MID: case M::TREB:
        *control = CH_BASS + row - M::BASS;
        return v * 200 / 127;
    case M::EFFECTVOL1: case M::EFFECTVOL2: case M::EFFECTVOL3:
        *control = CH_EFFECTSVOL1 + row - M::EFFECTVOL1;
        return v * 100 / 127;
    case M::PITCHBEND:
        *control = CH_PITCHBEND;
        // The result is in tenths of a percent, matching the slider range set by
        // SetPitchBendRange. With a range of 8, 0 gives -80 and 127 gives 78.
        return (v - 64) * pitchBendRange * 10 / 64;
    default:
        return 0;
    }
}

void CChannelStrip::OnMidiControl(int row, int value)
{
    int control = 0;
    const int v = MidiControlValue(row, value, m_app->m_settings.pitchBend, &control);
    // A control of 0 marks a row that has no mapping, so nothing is posted for it.
    if (control)
        OnControlValue(control, v, 0);
}

void CChannelStrip::SetJogRange(int range)
{
    if (auto* jog = dynamic_cast<CJogWheel*>(GetControl(CH_JOG)))
        jog->SetJogRange(range);
}
