// The strip's pitch, tempo and frame controls: the pitch box and buttons, the
// pitch bend and pitch keys, the tempo display and taps, the beat frames, the
// frame-length text, the frame display mode, reverse and the frame effects.
#include "desk/strip/ChannelStrip.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MediaFunctions.h"
#include "app/MediaWnd.h"
#include "audio/DeckEngine.h"
#include "audio/LevelHelpers.h"
#include "audio/PitchScaling.h"
#include "desk/InPlaceEditDlg.h"
#include "desk/controls/BlinkButton.h"
#include "desk/controls/LevelMeter.h"
#include "desk/controls/PitchBendSlider.h"
#include "desk/controls/TextDisplay.h"
#include "desk/controls/ValueBox.h"

#include <cstdlib>

namespace {

// Frame lengths in beats, indexed by beat number. The first six have buttons from CH_BEAT0 on; the
// last, 32, has none, which is why the lamp code stops at index 5. All are exact in a float, so
// they can be compared with ==.
constexpr float kBeatTable[7] = {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f};

std::function<std::optional<QString>(const QString&)>& FrameEditHook()
{
    // A local static gives one hook for all strips, built on first use. It is empty until a test
    // sets it.
    static std::function<std::optional<QString>(const QString&)> hook;
    return hook;
}

} // namespace

void CChannelStrip::SetFrameEditHookForTesting(std::function<std::optional<QString>(const QString&)> hook)
{
    FrameEditHook() = std::move(hook);
}

// ---- Pitch -------------------------------------------------------------------

void CChannelStrip::SetPitch(double percent)
{
    // While a bend is active the pitch is left alone. Otherwise the same percentage goes to this
    // strip's media and its slaves, which removes any difference between them.
    if (!m_media || m_media->GetPitchBend() != 0.0)
        return;
    ForMediaAndSlaves([this, percent](CMedia* media, std::uint32_t time) { m_doc->SetMediaPitch(media, time, percent, 0); });
}

void CChannelStrip::AddPitch(double delta)
{
    if (!m_media || m_media->GetPitchBend() != 0.0)
        return;
    ForMediaAndSlaves([this, delta](CMedia* media, std::uint32_t time) {
        // The delta is added to each media's own pitch, so differences between the media and its
        // slaves are kept, unlike in SetPitch.
        m_doc->SetMediaPitch(media, time, media->GetPitch() + delta, 0);
    });
}

void CChannelStrip::SetPitchFromBox()
{
    if (auto* box = dynamic_cast<CValueBox*>(GetControl(CH_PITCH)))
        SetPitch(box->GetDoubleValue());
}

void CChannelStrip::SetPitchValue(double percent)
{
    SetPitch(percent);
}

void CChannelStrip::PitchKey(int k, int code)
{
    if (!m_media || k < 0 || k >= 4)
        return;
    // Only code 0 bends to the key's configured amount; any other code ends the bend by aiming at
    // 0. Media already at the target are skipped, so no needless bend is posted.
    const double target = code == 0 ? m_app->m_settings.pbKey[k] : 0.0;
    ForMediaAndSlaves([this, target](CMedia* media, std::uint32_t time) {
        if (media->GetPitchBend() != target)
            m_doc->BendMediaPitch(media, time, target, 0);
    });
}

void CChannelStrip::SetPitchBendRange(int percent)
{
    // The slider counts in tenths of a percent: 8 percent gives a range of -80 to 80.
    if (auto* bend = dynamic_cast<CSkinSlider*>(GetControl(CH_PITCHBEND)))
        bend->SetRange(-10 * percent, 10 * percent);
}

void CChannelStrip::ShowPitch()
{
    if (auto* box = dynamic_cast<CValueBox*>(GetControl(CH_PITCH)))
        box->SetValue(m_media ? m_media->GetPitch() : 0.0);
}

void CChannelStrip::ShowPitchValue(double percent)
{
    if (auto* box = dynamic_cast<CValueBox*>(GetControl(CH_PITCH)))
        box->SetValue(percent);
    RefreshTempo();
}

// ---- Tempo -------------------------------------------------------------------

void CChannelStrip::ShowTempo()
{
    auto* bpm = dynamic_cast<CTextDisplay*>(GetControl(CH_BPM));
    if (!bpm || !m_media)
        return;
    // A tag tempo of 0 means that no tempo is known, so the display is cleared and no number is
    // shown.
    if (m_media->GetTagTempo() == 0.0f) {
        bpm->Reset();
        return;
    }
    const double tempo = m_media->GetTempo();
    bpm->SetText(QString::asprintf("%3.1f", tempo));
    bpm->SetBpm(tempo);
}

void CChannelStrip::RefreshTempo()
{
    if (m_media)
        ShowTempo();
}

void CChannelStrip::OnTempoTap(int, int code)
{
    auto* bpm = dynamic_cast<CTextDisplay*>(GetControl(CH_BPM));
    if (code != 32 || !bpm || !m_media)
        return;
    // The display holds the tempo at the present pitch, while the tag holds it without pitch. The
    // pitch has to be taken out before storing, or it would be counted twice when the tempo is
    // next shown.
    m_media->SetTagTempo(UnscaleByPitch(static_cast<float>(bpm->GetBpm()), m_media->GetPitch()));
    m_media->NotifyAttachedWindow(CMedia::kNotifyTempo);
    m_doc->UpdateAllViews(TableSender(), CDeckoraDoc::kHintTempoTapped, m_media);
}

void CChannelStrip::MidiPlay(int value, int stop, int interval)
{
    if (!m_media)
        return;
    // A stop request wins over everything else. After that the same input has two uses: on a media
    // that is not playing it sets the volume and starts play, and on one that is already playing
    // it counts as a tempo tap.
    if (stop) {
        StopOrClose(0);
        return;
    }
    if (!m_media->IsPlaying()) {
        OnControlValue(CH_VOL, value, 1);
        ShowValue(CH_VOL, value);
        Play();
        return;
    }
    auto* bpm = dynamic_cast<CTextDisplay*>(GetControl(CH_BPM));
    if (!m_app->m_settings.beatBeep || !bpm)
        return;
    // Both limits are excluded. A tap outside them leaves the stored tempo as it is and only
    // redraws the number.
    if (interval > 150 && interval < 1700) {
        bpm->TapInterval(interval);
        const float tag = UnscaleByPitch(static_cast<float>(bpm->GetBpm()), m_media->GetPitch());
        m_media->SetTagTempo(tag);
        m_media->NotifyAttachedWindow(CMedia::kNotifyTempo);
        m_media->UpdateBpm();
        m_doc->UpdateAllViews(TableSender(), CDeckoraDoc::kHintMediaEdited, m_media);
    } else {
        bpm->SetText(QString::asprintf("%3.1f", bpm->GetBpm()));
    }
}

// ---- Beat frames -------------------------------------------------------------

int CChannelStrip::BeatIndexOfFrameText(const std::string& text)
{
    // strtod reads the leading number and ignores the rest. "4" gives index 3, while "500" or an
    // empty text matches no entry and gives -1.
    const float beats = static_cast<float>(std::strtod(text.c_str(), nullptr));
    for (int k = 0; k < 7; ++k)
        if (kBeatTable[k] == beats)
            return k;
    return -1;
}

void CChannelStrip::SetFrameBeat(int k)
{
    if (m_media && k >= 0 && k < 7)
        m_doc->SetMediaFrameBeat(m_media, MixTime(), kBeatTable[k]);
}

void CChannelStrip::OnBeatButton(int id, int code)
{
    // Without media there is no frame to change, so the button merely lights while it is held.
    if (!m_media) {
        if (code == 0 || code == 2)
            ShowState(id, code == 0 ? 1 : 0);
        return;
    }
    if (code != 0)
        return;
    // The old lamp is put out before the new one is lit. In the other order, pressing the button
    // that is already lit would leave it dark.
    const int current = BeatIndexOfFrameText(m_media->GetFrameLengthText());
    if (current >= 0 && current < 6)
        ShowState(CH_BEAT0 + current, 0);
    ShowState(id, 1);
    SetFrameBeat(id - CH_BEAT0);
}

void CChannelStrip::ShowFrameBeat()
{
    if (!m_media)
        return;
    // All lamps are cleared first because the frame text may have changed elsewhere. A length that
    // is not one of the six button values leaves them all dark.
    for (int id = CH_BEAT0; id <= CH_BEAT16; ++id)
        ShowState(id, 0);
    const int k = BeatIndexOfFrameText(m_media->GetFrameLengthText());
    if (k >= 0 && k < 6)
        ShowState(CH_BEAT0 + k, 1);
}

void CChannelStrip::ShowFrameLength()
{
    if (!m_media)
        return;
    const int ms = m_media->GetFrameLength();
    const float tempo = m_media->GetTagTempo();
    ShowText(CH_FRAMETEXT, QString::asprintf("%4dms %1.2f", ms, MsToBeats(ms, tempo)));
    // Outside frame mode the meter must not be touched, since SetFrame would switch it to its
    // frame cells.
    if (m_frameMode)
        if (auto* meter = dynamic_cast<CLevelMeter*>(GetControl(CH_LEVEL)))
            meter->SetFrame(ms, m_media->GetBufferBytes(), tempo);
}

void CChannelStrip::ApplyFrameText(const std::string& text)
{
    if (!m_media)
        return;
    const float tempo = m_media->GetTagTempo();
    const int ms = ParseFrameLength(text, tempo);
    // A length of 0 means that the text gave no usable frame. The old text and length then both
    // stay, so the two keep matching.
    if (ms == 0)
        return;
    // The typed text is stored beside the milliseconds because the beat lamps are found from the
    // text, not from the length.
    m_media->SetFrameLengthText(text);
    m_media->SetFrameLength(ms);
    ShowFrameLength();
}

void CChannelStrip::OnEditFrameLength(int id, int)
{
    CSkinWnd* control = GetControl(id);
    if (!m_media || !control || m_media->GetFrameLength() == 0 || m_media->GetLatency() == 0)
        return;
    const QString start = QString::number(m_media->GetFrameLength());
    std::optional<QString> typed;
    // A hook takes the place of the modal dialog. An empty result from it counts as a cancelled
    // edit.
    if (FrameEditHook()) {
        typed = FrameEditHook()(start);
    } else {
        CInPlaceEditDlg dialog(this);
        dialog.m_text = start;
        // The dialog lies exactly over the control, so the position has to be converted to screen
        // coordinates.
        dialog.m_rect = QRect(control->mapToGlobal(QPoint(0, 0)), control->size());
        if (control->HasSkinFont())
            dialog.m_font = control->font();
        if (dialog.exec() == QDialog::Accepted)
            typed = dialog.m_text;
    }
    if (!typed)
        return;
    ApplyFrameText(typed->toStdString());
    ShowFrameBeat();
}

void CChannelStrip::SetFrameMode(int on)
{
    m_frameMode = on;
    auto* meter = dynamic_cast<CLevelMeter*>(GetControl(CH_LEVEL));
    if (!s_fixedMeterDisplay && meter && IsMusic()) {
        if (on) {
            // The mode must be saved before SetFrame changes it, as it is what the meter returns
            // to when frame mode ends.
            m_savedMeterMode = meter->GetMode();
            // The beat display switches the meter to its frame cells itself.
            meter->SetFrame(m_media->GetFrameLength(), m_media->GetBufferBytes(), m_media->GetTagTempo());
            ShowState(CH_STATE, 1);
        } else {
            meter->ChangeMode(m_savedMeterMode);
            meter->ShowLevel(0, 0, nullptr, 0);
        }
    }
    auto* frame = dynamic_cast<CBlinkButton*>(GetControl(CH_FRAME));
    // Only a frame button whose lowest option bit is set blinks.
    if (!frame || !(frame->GetOptions() & 1))
        return;
    if (!on) {
        frame->StopBlink();
        return;
    }
    frame->SetBlinkPeriod(FrameBlinkPeriod(m_media ? m_media->GetFrameLength() : 0, m_media ? m_media->GetTagTempo() : 0.0f));
    frame->StartBlink();
}

int CChannelStrip::FrameBlinkPeriod(int frameMs, float tagTempo)
{
    // Frames of up to 500 ms blink at their own length, longer ones at the value FrameValueToMs
    // gives for 1.0 at the tag tempo. Any period under 50, such as that of an empty frame, becomes
    // 350: a 300 ms frame blinks at 300, a 20 ms frame at 350.
    int period = frameMs <= 500 ? frameMs : FrameValueToMs(1.0, tagTempo);
    return period < 50 ? 350 : period;
}

// ---- Reverse -----------------------------------------------------------------

void CChannelStrip::ToggleReverse(int code)
{
    if (!m_media)
        return;
    if (code == 0 || code == 1) {
        // The press records whether the media was paused, because the release has to know. If it
        // was not, frame play starts before the direction changes.
        if (!m_media->IsPaused()) {
            PlayFrame();
            s_reverseFromPause = 0;
        } else {
            s_reverseFromPause = 1;
        }
        m_media->ToggleReverse();
        return;
    }
    // Any other code ends the hold. The second toggle undoes the first, and PlayPause follows only
    // if the press had started frame play.
    m_media->ToggleReverse();
    if (!s_reverseFromPause)
        PlayPause();
}
