// The strip's transport: play, pause, cue, stop and close, frame play, winding,
// locations, the jog wheel and the position and state displays.
#include "desk/strip/ChannelStrip.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/LocationList.h"
#include "app/Media.h"
#include "app/MediaWnd.h"
#include "audio/TimeEdit.h"
#include "desk/SkinConfig.h"
#include "desk/controls/BlinkButton.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/RepeatButton.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinButton.h"
#include "desk/controls/SkinSlider.h"
#include "desk/pictures/BuiltInPictures.h"

#include <algorithm>

void CChannelStrip::StartWarning()
{
    if (auto* lamp = dynamic_cast<CShapeButton*>(GetControl(CH_STATE)))
        if (!lamp->IsBlinking())
            lamp->StartBlink();
}

void CChannelStrip::StopWarning()
{
    if (auto* lamp = dynamic_cast<CShapeButton*>(GetControl(CH_STATE)))
        lamp->StopBlink();
}

void CChannelStrip::Play()
{
    if (!m_media)
        return;
    StopWarning();
    ForMediaAndSlaves([this](CMedia* media, std::uint32_t time) { m_doc->PlayMedia(media, time); });
}

void CChannelStrip::PlayPause()
{
    if (!m_media)
        return;
    StopWarning();
    const std::uint32_t time = MixTime();
    // The search for slaves starts just after this strip. The cursor carries the place from one
    // NextSlaveMedia call to the next.
    int cursor = m_number + 1;
    CMedia* media = m_media;
    // A running media is paused here and the loop starts with its slaves. Otherwise the loop
    // starts with the media itself, which then gets played. Each slave is switched by its own
    // state, so a running one stops while a halted one starts. All of them share one time stamp.
    if (m_media->IsRunning()) {
        m_doc->PauseMedia(m_media, time);
        media = NextSlaveMedia(cursor);
    }
    for (; media; media = NextSlaveMedia(cursor)) {
        if (media->IsRunning())
            m_doc->StopMedia(media, time);
        else
            m_doc->PlayMedia(media, time);
    }
}

void CChannelStrip::Cue(int code)
{
    if (!m_media)
        return;
    // In this mixer type a press at the cue point plays, and any call away from it, a release
    // included, goes back. With the cue at 5000, a press there starts play and a release at 5800
    // returns to 5000. In the other types only code 0 acts.
    if (m_app->m_settings.typMixer == 2) {
        if (m_media->GetPosition() == m_media->GetCuePosition()) {
            if (code == 0 || code == 1)
                Play();
        } else {
            GoToCue();
        }
        return;
    }
    if (code == 0)
        GoToCue();
}

void CChannelStrip::GoToCue()
{
    if (!m_media)
        return;
    StopWarning();
    // In cue-set mode the button stores the present position as the cue and moves nothing. This
    // applies to the strip's own media, not to the slaves.
    if (m_cueSetMode) {
        m_media->SetCuePosition(m_media->GetPosition());
        m_media->NotifyAttachedWindow(CMedia::kNotifyProcessed);
        return;
    }
    ForMediaAndSlaves([this](CMedia* media, std::uint32_t time) { m_doc->CueMedia(media, time); });
}

void CChannelStrip::SetCueSetMode(int on)
{
    // The picture changes only if the skin has a cue button. The mode is set either way, since
    // GoToCue depends on it.
    if (auto* cue = dynamic_cast<CSkinButton*>(GetControl(CH_CUE))) {
        const CSkinConfig& skin = m_app->GetSkin();
        const int picture = on ? BM_CUESET : BM_CUE;
        cue->ReplaceBitmaps(skin.GetBitmapOff(picture), skin.GetBitmapOn(picture));
    }
    m_cueSetMode = on;
}

void CChannelStrip::EnterCueSet()
{
    if (m_cueSetMode)
        return;
    SetCueSetMode(1);
    ShowLevels(0, 0);
}

void CChannelStrip::LeaveModes()
{
    if (m_cueSetMode)
        SetCueSetMode(0);
    if (m_frameMode)
        SetFrameMode(0);
}

void CChannelStrip::StopOrClose(int code)
{
    if (code == 0)
        Stop();
    else if (code == 1)
        Close();
}

void CChannelStrip::Stop()
{
    if (!m_media)
        return;
    StopWarning();
    // Leaving frame mode through LeaveModes also ends cue-set mode. A strip that is only in
    // cue-set mode keeps it here.
    if (m_frameMode)
        LeaveModes();
    // Decided once from this strip's media, before any command is posted, so that the slaves do
    // the same as it does. The first stop at 42000 halts there; a second one seeks to 0.
    const bool rewind = m_media->IsStopped() && m_media->GetPosition() != 0;
    ForMediaAndSlaves([this, rewind](CMedia* media, std::uint32_t time) {
        if (rewind)
            m_doc->SeekMedia(media, time, 0);
        else
            m_doc->StopMedia(media, time);
    });
}

void CChannelStrip::Close()
{
    // Closing works only from position 0, so a media halted midway has to be rewound first. Slaves
    // are not closed along with it.
    if (m_media && m_media->GetPosition() == 0)
        m_doc->CloseMedia(m_media, MixTime());
}

void CChannelStrip::PlayFrame()
{
    if (!IsMusic())
        return;
    StopWarning();
    // Frame play and cue-set mode exclude each other on this path, so the cue button gets its
    // normal picture and action back.
    if (m_cueSetMode)
        SetCueSetMode(0);
    ForMediaAndSlaves([this](CMedia* media, std::uint32_t time) {
        // The strip's own media is known to be music here, but a slave may be of another kind and
        // is then skipped.
        if (media->GetKind() == CMedia::kMusic)
            m_doc->PlayFrame(media, time);
    });
}

void CChannelStrip::NumberPadCommand(int mode)
{
    if (!m_media)
        return;
    StopWarning();
    switch (mode) {
    case 0:
        if (m_media->IsPlaying())
            StopOrClose(0);
        else
            Play();
        break;
    case 1:
        StopOrClose(0);
        break;
    case 2:
        if (m_media->IsPaused())
            PlayFrame();
        else
            // Stamped with the current mix time so a recording keeps it where it happened.
            m_doc->SeekMedia(m_media, MixTime(), m_media->GetCuePosition());
        break;
    default:
        break;
    }
}

void CChannelStrip::Wind(int id, int code)
{
    if (!m_media)
        return;
    // These two codes move nothing; they suspend and resume the DSP around a wind, unless the
    // media is paused. Any other code is either a double click or the distance to move.
    if (code == CRepeatButton::kPressed || code == CRepeatButton::kReleased) {
        if (!m_media->IsPaused()) {
            if (code == CRepeatButton::kPressed)
                m_media->SuspendDsp();
            else
                m_media->ResumeDsp();
        }
        return;
    }
    const std::uint32_t time = MixTime();
    const int warning = m_app->m_settings.warning;
    const bool forward = id == CH_FWD;
    // Winding back while playing may leave the warning zone, so the blinking ends.
    if (!forward && m_media->IsPlaying())
        StopWarning();
    int cursor = m_number + 1;
    for (CMedia* media = m_media; media; media = NextSlaveMedia(cursor)) {
        const int end = media->GetEndPos();
        // The point where the end warning begins. With an end of 300000 and a warning of 20000 it
        // is 280000; a warning as long as the media or longer gives the end itself.
        const int zone = warning < end ? end - warning : end;
        const bool frames = m_frameMode && media->GetKind() == CMedia::kMusic;
        // In frame mode a forward double click has no effect. A backward one still falls through
        // to the rewind below.
        if (frames && code == CRepeatButton::kDoubleClick && forward)
            continue;
        if (frames && code != CRepeatButton::kDoubleClick) {
            const int length = media->GetFrameLength();
            if (media->IsPlaying()) {
                // A playing frame moves by its own length, whatever distance was asked for. A step
                // that would pass either end is dropped, not shortened: from 8500 with a length of
                // 2000 and an end of 10000, a forward step does nothing.
                const int next = media->GetPausePosition() + (forward ? length : -length);
                if (forward ? next <= end : next >= 0)
                    m_doc->SeekMedia(media, time, next);
            } else {
                m_doc->MoveMedia(media, time, forward ? length : -length);
            }
            continue;
        }
        if (code == CRepeatButton::kDoubleClick) {
            if (forward) {
                // The zone is measured on the absolute scale and the seek from the start position,
                // hence the subtraction: a zone of 280000 with a start of 10000 seeks to 270000.
                m_doc->SeekMedia(media, time, zone - media->GetStartPos());
            } else {
                // Rewinding by double click also moves the cue point to the beginning.
                m_doc->SeekMedia(media, time, 0);
                media->SetCuePosition(0);
                media->NotifyAttachedWindow(CMedia::kNotifyProcessed);
            }
        } else {
            m_doc->MoveMedia(media, time, forward ? code : -code);
        }
    }
}

void CChannelStrip::GoToLocation(int k)
{
    if (!m_media || k < 0 || k > 9)
        return;
    const CLocationList& locations = m_media->GetLocations();
    const int position = k < locations.GetCount() ? locations.GetPosition(k) : -1;
    m_doc->SeekMedia(m_media, MixTime(), position);
}

void CChannelStrip::StoreLocation(int k)
{
    if (!m_media || k < 0 || k > 9)
        return;
    CLocationList& locations = m_media->GetLocations();
    locations.At(k).SetPosition(m_media->GetPosition());
    // Raising the count to k + 1 also brings in lower slots that were never stored. ShowLocations
    // therefore checks that a slot is not free as well as its index.
    locations.EnsureCount(k + 1);
    ShowLocations();
    if (m_doc)
        m_doc->SetModifiedFlag();
}

void CChannelStrip::OnJog(int value, std::uint32_t time)
{
    if (!m_media || !(m_media->GetOpenFlag() & 1))
        return;
    const int range = m_app->m_settings.cfJog;
    auto* jog = GetControl(CH_JOG);
    // The wheel bends the pitch only when its lowest option bit is set and the media is running.
    // In all other cases it scratches.
    const bool bend = jog && (jog->GetOptions() & 1) && m_media->IsRunning();
    if (bend) {
        if (value == 0) {
            m_doc->BendMediaPitch(m_media, time, 0.0, 1);
        } else if (value < range) {
            const int pitchBend = m_app->m_settings.pitchBend;
            // Forward turns bend more strongly than backward ones. With a range of 1000 and a
            // pitch bend of 8, 500 gives 500 / 1000 * 20 = 10 percent, while -500 gives -8. A
            // value at or above the range, such as the touch value, changes nothing.
            const int k = value < 0 ? 2 * pitchBend : (5 * pitchBend) / 2;
            const double amount = std::clamp(static_cast<double>(value) / range * k, -95.0, 125.0);
            m_doc->BendMediaPitch(m_media, time, amount, 1);
        }
        return;
    }
    const bool music = m_media->GetKind() == CMedia::kMusic;
    // Above the range means that the wheel was touched, 0 that it was let go, and anything else is
    // a scratch movement. The touch has to come first, as it turns jog mode on.
    if (value > range) {
        m_media->SetJogMode(1);
        if (music) {
            // A stopped deck is started by frame play for the scratch. The flag makes the release
            // pause it again and leave frame mode, while a deck that was not stopped is left as it
            // is.
            m_jogFromStop = m_media->IsStopped();
            if (m_jogFromStop)
                m_doc->PlayFrame(m_media, time);
        }
    } else if (value == 0) {
        m_media->SetJogMode(0);
        if (music && m_jogFromStop) {
            m_doc->PauseMedia(m_media, time);
            SetFrameMode(0);
        }
    } else {
        m_doc->ScratchMedia(m_media, time, value);
    }
}

QString CChannelStrip::PositionText(int ms) const
{
    return QString::fromStdString(CTimeEdit(ms).GetCounterText());
}

void CChannelStrip::ShowPosition(int positionMs)
{
    // A live stream has no end to count down to: it shows the time it has played.
    if (m_media && m_timeMode == 1 && !m_media->IsLive())
        ShowText(CH_TIME, PositionText(m_media->GetEndPos() - positionMs));
    else
        ShowText(CH_TIME, PositionText(positionMs));
    if (m_media) {
        ShowText(CH_TIMEPAST, PositionText(positionMs));
        // The bar counts from the start position, while the texts show absolute time: a start of
        // 10000 and a position of 25000 put the bar at 15000.
        ShowValue(CH_PLAYBAR, positionMs - m_media->GetStartPos());
    }
    // The location editors change the media's list too; the marks follow it.
    ShowLocations();
}

void CChannelStrip::RefreshPosition()
{
    if (!m_media) {
        for (int id : {CH_TIME, CH_TIMEPAST, CH_PLAYBAR})
            if (CSkinWnd* control = GetControl(id))
                control->Reset();
        return;
    }
    // A media that is not open has no current position to read, so its start is shown.
    ShowPosition((m_media->GetOpenFlag() & 1) ? m_media->GetAbsolutePosition() : m_media->GetStartPos());
}

void CChannelStrip::ShowDuration()
{
    if (!m_media) {
        if (CSkinWnd* dur = GetControl(CH_DUR))
            dur->Reset();
        return;
    }
    ShowText(CH_DUR, PositionText(m_media->GetEndPos()));
}

void CChannelStrip::RefreshRange()
{
    if (auto* bar = dynamic_cast<CSkinSlider*>(GetControl(CH_PLAYBAR))) {
        // The value is kept and set again in case the new range moves it. RefreshPosition then
        // supplies the true position when there is media.
        const int value = bar->GetValue();
        bar->SetRange(0, m_media ? m_media->GetRangeLength() : 0);
        bar->SetValue(value);
    }
    RefreshPosition();
    ShowDuration();
}

int CChannelStrip::MediaTransportLook() const
{
    // A pause halts the deck and leaves the strip in cue-set mode; a paused
    // deck that still plays is the frame loop, paused too.
    if (!m_media || !(m_media->GetOpenFlag() & 1))
        return 0;
    // Paused is tested before playing because a paused frame loop reports both.
    if (m_media->IsPaused())
        return 2;
    if (m_media->IsPlaying())
        return 1;
    return m_cueSetMode ? 2 : 0;
}

void CChannelStrip::ShowTransportLook(int look)
{
    if (!m_media)
        look = 0;
    const QColor colour = QColor::fromRgb(look == 2 ? DeskColour::kPaused : DeskColour::kPlaying);
    for (int id : {CH_PLAY, CH_PLAYPAUSE})
        if (auto* button = dynamic_cast<CSkinButton*>(GetControl(id))) {
            // The colour is set before the value so that the button lights in the right one. Look
            // 0 also gets the playing colour, but the value of 0 keeps the button unlit.
            button->SetStateColour(colour);
            button->SetValue(look != 0 ? 1 : 0);
        }
}

void CChannelStrip::ShowLocations()
{
    for (int k = 0; k < CLocationList::kSlots; ++k) {
        int stored = 0;
        if (m_media) {
            const CLocationList& locations = m_media->GetLocations();
            stored = k < locations.GetCount() && !locations.At(k).IsFree() ? 1 : 0;
        }
        ShowState(CH_LOCATION1 + k, stored);
    }
}

void CChannelStrip::ShowPlaying()
{
    StopWarning();
    ShowState(CH_STATE, 1);
    if (m_media && !m_media->IsPlaying())
        ShowLevels(0, 0);
    ShowTransportLook(MediaTransportLook());
}

void CChannelStrip::ShowStopped()
{
    LeaveModes();
    ShowLevels(0, 0);
    StopWarning();
}

void CChannelStrip::ShowUnloaded()
{
    LeaveModes();
    ShowLevels(0, 0);
    if (auto* lamp = dynamic_cast<CShapeButton*>(GetControl(CH_STATE)))
        lamp->StopBlinkOff();
    ShowState(CH_MONITOR, 0);
}

void CChannelStrip::EnterFrameMode()
{
    // The check protects the saved meter mode: entering twice would save the frame cells as the
    // mode to return to.
    if (!m_frameMode)
        SetFrameMode(1);
}
