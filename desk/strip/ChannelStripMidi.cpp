// The strip side of the MIDI controller: 34 buttons with the repeat of a held
// one, and 10 continuous controls scaled to the strip's own controls. Every row
// runs the strip's own operation, so MIDI posts what the matching control posts.
#include "desk/strip/ChannelStrip.h"

#include "app/DeckoraApp.h"
#include "app/Media.h"
#include "app/Music.h"
#include "desk/controls/JogWheel.h"
#include "desk/controls/RepeatButton.h"

#include <QTimerEvent>

namespace {

enum MidiRow {
    kRowCue, kRowPlayPause, kRowFrame, kRowPitchUp, kRowPitchDown, kRowPitchKey1Up, kRowPitchKey1Down,
    kRowPitchKey2Up, kRowPitchKey2Down, kRowJogUp, kRowJogDown, kRowBack, kRowFwd, kRowTrackUp, kRowTrackDown,
    kRowOutUp, kRowOutDown, kRowEffect1, kRowEffect3 = kRowEffect1 + 2, kRowMute, kRowLoop, kRowKill1,
    kRowKill3 = kRowKill1 + 2, kRowBeat0, kRowBeat16 = kRowBeat0 + 5, kRowReverse, kRowRondeq, kRowCut, kRowCount
};

constexpr int kPress = 0, kRelease = 2;
constexpr int kJogTouch = 0x0FFFFFFF;
constexpr int kJogStep = 500;
constexpr int kWindStep = 2000;

} // namespace

int CChannelStrip::MidiRepeatPeriod(int row)
{
    switch (row) {
    case kRowPitchUp: case kRowPitchDown: case kRowJogUp: case kRowJogDown: case kRowBack: case kRowFwd:
        return 200;
    case kRowTrackUp: case kRowTrackDown:
        return 500;
    default:
        return 0;
    }
}

void CChannelStrip::OnMidiButton(int row, int code)
{
    if (row < 0 || row >= kRowCount || !m_media)
        return;
    if (const int period = MidiRepeatPeriod(row)) {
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
    if (m_heldMidiButton >= 0 && m_heldMidiButton < kRowCount)
        RunMidiButton(m_heldMidiButton, 3);
}

void CChannelStrip::timerEvent(QTimerEvent* event)
{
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
    case kRowCue:
        Cue(release ? 2 : 0);
        return;
    case kRowPlayPause:
        if (press)
            PlayPause();
        return;
    case kRowFrame:
        if (press)
            PlayFrame();
        return;
    case kRowPitchUp: case kRowPitchDown:
        if (!release) {
            SetPitchValue(m_media->GetPitch() + (row == kRowPitchUp ? 0.1 : -0.1));
            ShowPitchValue(m_media->GetPitch());
        }
        return;
    case kRowPitchKey1Up: case kRowPitchKey1Down: case kRowPitchKey2Up: case kRowPitchKey2Down:
        if (press || release) {
            static const int keys[4] = {3, 0, 1, 2};
            PitchKey(keys[row - kRowPitchKey1Up], code);
        }
        return;
    case kRowJogUp: case kRowJogDown: {
        const int step = row == kRowJogUp ? kJogStep : -kJogStep;
        if (press)
            OnControlValue(CH_JOG, kJogTouch, 1);
        OnControlValue(CH_JOG, release ? 0 : step, 1);
        return;
    }
    case kRowBack: case kRowFwd: {
        const int id = row == kRowBack ? CH_BACK : CH_FWD;
        if (release) {
            Wind(id, CRepeatButton::kReleased);
            return;
        }
        if (press)
            Wind(id, CRepeatButton::kPressed);
        Wind(id, kWindStep);
        return;
    }
    case kRowTrackUp: case kRowTrackDown:
        if (!release)
            StepTrack(row == kRowTrackUp ? 1 : -1);
        return;
    case kRowOutUp: case kRowOutDown: {
        if (release || !music)
            return;
        const int cards = m_app->m_nCards;
        int v = m_media->GetOutput() + (row == kRowOutUp ? 1 : -1);
        if (v >= cards)
            v = 0;
        else if (v < 0)
            v = cards - 1;
        OnControlValue(CH_OUT, v, 0);
        return;
    }
    case kRowMute:
        if (press)
            OnSwitch(CH_MUTE, m_media->IsMuted() ? 0 : 1, 0);
        return;
    case kRowLoop:
        if (press)
            OnSwitch(CH_LOOP, m_media->IsLooping() ? 0 : 1, 0);
        return;
    case kRowReverse:
        if (press || release)
            ToggleReverse(code);
        return;
    case kRowRondeq:
        if (press)
            SendToCompanion(32270);
        return;
    case kRowCut:
        if (press)
            m_media->Mute();
        else if (release)
            m_media->Unmute();
        return;
    default:
        break;
    }
    if (!press)
        return;
    if (row >= kRowEffect1 && row <= kRowEffect3) {
        if (auto* m = dynamic_cast<CMusic*>(m_media); m && music) {
            const int slot = row - kRowEffect1 + 1;
            OnSwitch(CH_EFFECTS1 + slot - 1, m->IsEffectEnabled(slot) ? 0 : 1, 0);
        }
    } else if (row >= kRowKill1 && row <= kRowKill3) {
        const int kills[3] = {m_media->GetKillBass(), m_media->GetKillMid(), m_media->GetKillTreble()};
        OnSwitch(CH_KBASS + row - kRowKill1, kills[row - kRowKill1] ? 0 : 1, 0);
    } else if (row >= kRowBeat0 && row <= kRowBeat16) {
        SetFrameBeat(row - kRowBeat0);
    }
}

int CChannelStrip::MidiControlValue(int row, int v, int pitchBendRange, int* control)
{
    *control = 0;
    switch (row) {
    case 0: {
        *control = CH_VOL;
        if (v == 0)
            return -1000;
        // The scale is a 32-bit float, as the controller's table has always held it.
        const float f = 1.0f / 127.0f;
        return static_cast<int>(v * static_cast<double>(f) * 450.0 - 450.0);
    }
    case 1:
        *control = CH_PAN;
        return (v - 64) * 400 / 64;
    case 2:
        *control = CH_GAIN;
        return v * 40 / 127;
    case 3: case 4: case 5:
        *control = CH_BASS + row - 3;
        return v * 200 / 127;
    case 6: case 7: case 8:
        *control = CH_EFFECTSVOL1 + row - 6;
        return v * 100 / 127;
    case 9:
        *control = CH_PITCHBEND;
        return (v - 64) * pitchBendRange * 10 / 64;
    default:
        return 0;
    }
}

void CChannelStrip::OnMidiControl(int row, int value)
{
    int control = 0;
    const int v = MidiControlValue(row, value, m_app->m_settings.pitchBend, &control);
    if (control)
        OnControlValue(control, v, 0);
}

void CChannelStrip::SetJogRange(int range)
{
    if (auto* jog = dynamic_cast<CJogWheel*>(GetControl(CH_JOG)))
        jog->SetJogRange(range);
}
