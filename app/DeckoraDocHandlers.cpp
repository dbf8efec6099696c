// The handlers of the 32 action types and the operations they share. Each
// returns the result bits the tick reads (DeckoraDoc.h); in render mode none of
// them touches a view.
#include "app/DeckoraDoc.h"
#include "app/VideoOutput.h"

#include "app/Action.h"
#include "app/ActionVoice.h"
#include "app/DeckoraApp.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "app/MediaFunctions.h"
#include "app/MediaListWindow.h"
#include "app/MediaWnd.h"
#include "app/MixerTableWindow.h"
#include "app/Music.h"
#include "app/SequencerWindow.h"
#include "audio/DeckEngine.h"
#include "audio/SoundCard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// The fade timings come in pairs of period and divider, handed together to SetFade. StopWithFade
// and ScheduleFadeIn both choose the pair by m_renderMode, so a change to one pair reaches fades
// in both directions.
constexpr int kFadeTickPeriod = 400;
constexpr int kFadeDivider = 8;
constexpr int kRenderFadeTickPeriod = 100;
constexpr int kRenderFadeDivider = 100;

// Tests bit 0 of the open flag only, so other bits may be set without making the media count as
// loaded. The media must not be null.
bool IsLoaded(const CMedia* media)
{
    return (media->GetOpenFlag() & 1) != 0;
}

bool FromSequence(const CAction* action)
{
    return (action->GetTypeWord() & CAction::kFromSequence) != 0;
}

// Changes only the type bits and keeps the flags beside them, such as kFromSequence and
// kFromMixer. The new type is not masked, so it must fit in kTypeMask. This is how a waiting Stop
// becomes a fade step without being replaced.
void SetType(CAction* action, int type)
{
    action->SetTypeWord((action->GetTypeWord() & ~CAction::kTypeMask) | static_cast<std::uint32_t>(type));
}

// Replaces the low byte of the state and keeps the bits above it: 0x302 with state 4 gives 0x304.
// A state above 0xFF would spill into those upper bits.
void SetLowState(CMedia* media, std::uint32_t state)
{
    media->SetState((media->GetState() & ~0xFFu) | state);
}

} // namespace

// Gives the handler for a type number, or null for a number outside the table, so the caller has
// to test the result before calling it.
CDeckoraDoc::Handler CDeckoraDoc::GetHandler(int type)
{
    // The position in the table is the type number. An entry moved or inserted in the middle would
    // send every later type to the wrong handler.
    static const Handler kHandlers[CAction::kTypeCount] = {
        &CDeckoraDoc::RunNoAction,            // 0
        &CDeckoraDoc::RunPlayAction,          // 1
        &CDeckoraDoc::RunStopAction,          // 2
        &CDeckoraDoc::RunCloseAction,         // 3
        &CDeckoraDoc::RunVolumeAction,        // 4
        &CDeckoraDoc::RunPanAction,           // 5
        &CDeckoraDoc::RunPauseAction,         // 6
        &CDeckoraDoc::RunEffectAction,        // 7
        &CDeckoraDoc::RunControlAction,       // 8
        &CDeckoraDoc::RunFrameEffectAction,   // 9
        &CDeckoraDoc::RunNoAction,            // 10
        &CDeckoraDoc::RunEndAction,           // 11
        &CDeckoraDoc::RunFadeOutStep,         // 12
        &CDeckoraDoc::RunVoiceAction,         // 13
        &CDeckoraDoc::RunMoveAction,          // 14
        &CDeckoraDoc::RunFrameAction,         // 15
        &CDeckoraDoc::RunBassAction,          // 16
        &CDeckoraDoc::RunMidAction,           // 17
        &CDeckoraDoc::RunTrebleAction,        // 18
        &CDeckoraDoc::RunOutputAction,        // 19
        &CDeckoraDoc::RunNoAction,            // 20
        &CDeckoraDoc::RunGainAction,          // 21
        &CDeckoraDoc::RunSeekAction,          // 22
        &CDeckoraDoc::RunFadeInStep,          // 23
        &CDeckoraDoc::RunPitchAction,         // 24
        &CDeckoraDoc::RunMasterFadeInAction,  // 25
        &CDeckoraDoc::RunMasterFadeOutAction, // 26
        &CDeckoraDoc::RunPitchBendAction,     // 27
        &CDeckoraDoc::RunCrossFadeAction,     // 28
        &CDeckoraDoc::RunCueAction,           // 29
        &CDeckoraDoc::RunFrameBeatAction,     // 30
        &CDeckoraDoc::RunEffectVolumeAction,  // 31
    };
    return type >= 0 && type < CAction::kTypeCount ? kHandlers[type] : nullptr;
}

// ---- views -------------------------------------------------------------------------

void CDeckoraDoc::ShowRowState(CMedia* media, int state)
{
    if (!m_renderMode && m_pApp && m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->OnMediaState(state, media->GetListIndex());
}

void CDeckoraDoc::ShowStripState(CMedia* media, int state)
{
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->UpdateStripState(state, slot);
}

// Sets the slot to -1 first and returns a table only together with a slot of 0 or more. Callers
// may therefore use the slot without another test once the pointer is not null.
CMixerTableWindow* CDeckoraDoc::StripOf(CMedia* media, int* slot)
{
    *slot = -1;
    if (m_renderMode || !m_pApp || !m_pApp->m_pTableView)
        return nullptr;
    *slot = FindChannelOfMedia(media);
    return *slot >= 0 ? m_pApp->m_pTableView : nullptr;
}

// For changes a strip control can make itself. Handlers that must refresh the strip even then,
// such as pitch, seek and cue, call StripOf instead.
CMixerTableWindow* CDeckoraDoc::StripFor(const CAction* action, CMedia* media, int* slot)
{
    // The control that made the change already shows it.
    if (action->GetTypeWord() & CAction::kFromMixer) {
        *slot = -1;
        return nullptr;
    }
    return StripOf(media, slot);
}

// Reads the level back from the media, so call it after the volume has been set, not before.
void CDeckoraDoc::ShowStripVolume(CMedia* media)
{
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->SetStripVolume(slot, media->GetVolume());
}

// ---- shared operations ---------------------------------------------------------------

void CDeckoraDoc::ApplyCleanupHorizon(CMedia* media)
{
    // Beyond the media's end as it stands now, with a second to spare.
    const std::int64_t horizon = static_cast<std::int64_t>(media->GetEndPos()) + GetMixTime() -
                                 media->GetAbsolutePosition() + 1000;
    // For an end at 200000, a mix time of 60000 and a position of 50000 the horizon is 200000 +
    // 60000 - 50000 + 1000 = 211000 on the mix clock. The sum is made in 64 bits so that it cannot
    // wrap.
    FinishPendingFades(media, horizon);
    StopPendingVoices(media, horizon);
}

// Searches the pending list, which may hold null entries, for a fade-out step of this media.
// StopWithFade uses it so that a second Stop during a fade cuts the sound at once instead of
// starting another fade.
int CDeckoraDoc::IsFadingOut(const CMedia* media) const
{
    for (const CAction* action : m_pendingList)
        if (action && action->GetMedia() == media && action->GetType() == CAction::kFadeOutStep)
            return 1;
    return 0;
}

// Either turns the action into a fade-out step and returns 0, or stops the media now and returns
// 7. A null action asks for the immediate stop, which is how the last fade step ends the media.
int CDeckoraDoc::StopWithFade(CAction* action, CMedia* media, int updateClock)
{
    if (action && action->GetFade().IsEnabled() && action->GetFade().GetLength() > 0 && !IsFadingOut(media)) {
        const std::uint32_t clock = GetMixTime();
        // Earlier fades of this media, up to 50 past the current clock, are finished before the
        // new one starts, so two fades do not pull at the same volume. The action still has its
        // old type here and becomes a fade step only afterwards.
        FinishPendingFades(media, static_cast<std::int64_t>(clock) + 50);
        const int period = m_renderMode ? kRenderFadeTickPeriod : kFadeTickPeriod;
        const int divider = m_renderMode ? kRenderFadeDivider : kFadeDivider;
        action->SetFade(period, divider, static_cast<int>(clock), 0);
        SetType(action, CAction::kFadeOutStep);
        return 0;
    }
    StopMediaNow(media, updateClock);
    ApplyCleanupHorizon(media);
    // The running list owns the action that started the media. Taking the entry out hands it over
    // to be freed here, and deleting null does nothing when no entry was found.
    delete TakeRunningEntry(media);
    return 7;
}

// Closes without a fade and never reads the action, so callers may pass null. With updateClock at
// 0 the mix clock is left alone even if this was the last running media.
int CDeckoraDoc::CloseMediaNow(CAction*, CMedia* media, int updateClock)
{
    if (media->IsPlaying()) {
        ApplyCleanupHorizon(media);
        if (CAction* entry = TakeRunningEntry(media)) {
            delete entry;
            // The clock stops only when the last running entry has gone and neither a mix nor a
            // recording still needs it.
            if (updateClock && m_runningList.empty() && !m_mixPlaying && !m_recording) {
                // Back to the time the clock last stood still.
                m_clockRunning = 0;
                AnchorClock(m_frozenClock);
            }
        }
    }
    // The unload comes last because the cleanup horizon is computed from the media's position and
    // end.
    UnloadMedia(media);
    return 7;
}

// The fade runs on a pending copy of the Play action. The original stays in the running list for
// as long as the media plays, while the copy ends with the fade.
void CDeckoraDoc::ScheduleFadeIn(const CAction* play, CMedia* media, std::uint32_t start, int elapsed)
{
    CAction* step = SchedulePendingCopy(play, play->GetStart());
    SetType(step, CAction::kFadeInStep);
    SetLowState(media, CMedia::kFadingIn);
    const int period = m_renderMode ? kRenderFadeTickPeriod : kFadeTickPeriod;
    const int divider = m_renderMode ? kRenderFadeDivider : kFadeDivider;
    step->GetFade().SetDirection(0);
    step->SetFade(period, divider, static_cast<int>(start), elapsed);
    // The media takes the fade's first level here, before RunPlayAction calls Play, so the track
    // is not heard at its old volume for a moment.
    media->SetVolume(step->GetFade().GetCurrent());
}

// Queues the spoken announcement as an action of its own. It is skipped when the media's voice
// number is out of range or no speech voice is held for it.
void CDeckoraDoc::ScheduleVoice(const CAction* play, CMedia* media)
{
    const int v = media->GetVoiceNumber();
    if (v < 0 || v >= kMaxVoices || !m_pApp || !m_pApp->m_pVoices[v])
        return;
    const CVoiceSettings& settings = m_pApp->m_settings.voices[v];
    auto* voice = new CActionVoice;
    // The copy brings over the Play's own start and type, so both are set after it. With a Play at
    // 60000 and a voice start of 2000, the announcement is due at 62000.
    voice->CopyFrom(*play);
    voice->SetStart(play->GetStart() + settings.start);
    SetType(voice, CAction::kVoice);
    voice->SetVoice(v);
    voice->SetMessage(media->GetVoiceText());
    voice->SetSpeechVoice(m_pApp->m_pVoices[v]);
    voice->SetPitch(settings.pitch);
    voice->SetVolume(settings.volume);
    voice->SetSpeed(settings.speed);
    InsertPending(voice);
}

void CDeckoraDoc::ApplyOutputEffects(CMedia* media)
{
    // The strip's switch is a view: nothing of it while rendering.
    if (m_renderMode || !m_pApp || !m_pApp->m_pMonitorCard || !m_pApp->m_pTableView)
        return;
    auto* music = dynamic_cast<CMusic*>(media);
    CDeckEngine* engine = music ? music->GetEngine() : nullptr;
    // An engine that already has a monitor buffer is left as it is, so resuming a paused deck does
    // not set up the output a second time.
    if (!engine || engine->m_monitorBuffer)
        return;
    if (m_pApp->m_pTableView->IsStripEffectOn(GetMediaChannel(media)))
        engine->SetMonitorOutput(m_pApp->m_pMonitorCard, 1);
}

// Keeps the time and the number of plays. A last play time of 0 means never played, and then the
// count starts at 1 whether or not the media was paused.
void CDeckoraDoc::NoteLastPlay(CMedia* media, int wasPaused)
{
    const auto now = static_cast<std::uint32_t>(std::time(nullptr));
    bool changed = false;
    if (media->GetLastPlayTime() == 0) {
        media->SetLastPlayTime(now);
        media->SetPlayCount(1);
        changed = true;
    } else {
        const std::int64_t seconds = static_cast<std::int64_t>(now) - media->GetLastPlayTime();
        // A new start counts only once more time has passed than the media's range lasts. With a
        // range of 180000, a restart after 100 seconds changes nothing, and one after 200 seconds
        // moves the time on.
        if (seconds > media->GetRangeLength() / 1000) {
            media->SetLastPlayTime(now);
            // A resume renews the time but is not another play.
            if (!wasPaused)
                media->SetPlayCount(media->GetPlayCount() + 1);
            changed = true;
        }
    }
    if (changed && !m_renderMode && m_pApp && m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->UpdateLastPlayCell(media);
}

// With a start point of 5000, a recorded 12000 seeks to 7000. A recorded position before the start
// point, such as 3000, is held at 0.
int CDeckoraDoc::SeekRecordedPosition(CMedia* media, int absolute)
{
    // Actions keep the absolute position; a seek counts from the start point.
    return media->Seek(std::max(0, absolute - media->GetStartPos()));
}

// ---- the handlers --------------------------------------------------------------------

int CDeckoraDoc::RunNoAction(CAction*, CMedia*)
{
    return 0;
}

// Works in a fixed order: how late the action is, then pitch and position, then loading, then
// either resuming a paused media or starting it anew. Parameters 0 to 3 are volume, balance,
// recorded position and pitch.
int CDeckoraDoc::RunPlayAction(CAction* action, CMedia* media)
{
    const CAppSettings& settings = EngineSettings();
    const std::uint32_t clock = GetMixTime();
    const bool fromSequence = FromSequence(action);

    std::int64_t latency = 0;
    if (!m_renderMode)
        latency = media->GetKind() == CMedia::kVideo ? settings.videoLatency : settings.dxLatency;
    // A Play due where the mix starts begins at its own position: nothing plays
    // yet to keep in step with, and a shift would cut the head of the track.
    const std::int64_t lateness =
        fromSequence && !m_startTick ? static_cast<std::int64_t>(clock) - action->GetStart() : 0;
    if (fromSequence && m_startTick)
        latency = 0;

    // Only a sequence Play on an unloaded or stopped media restores the recorded pitch and
    // position. A media that is paused or already playing keeps its own.
    const bool startsAgain = fromSequence && (!IsLoaded(media) || media->IsStopped());
    if (startsAgain) {
        const double pitch = action->GetParamFloat(3);
        if (media->GetPitch() != pitch) {
            media->ApplyPitch(pitch);
            int slot = -1;
            if (CMixerTableWindow* table = StripOf(media, &slot))
                table->UpdateStripPitch(slot, media->GetPitch());
        }
    }
    // A late Play joins its track where it would stand by now: the time it is
    // late runs through the media at its pitch.
    std::int64_t shift = 0;
    // A Play 500 late at a pitch of +10 percent gives 500 * 1.1 = 550 of media time. The pitch was
    // applied above, so this uses the recorded one. A speed of zero or less counts as 1.
    if (lateness > 0) {
        const double speed = 1.0 + media->GetPitch() / 100.0;
        shift = static_cast<std::int64_t>(static_cast<double>(lateness) * (speed > 0.0 ? speed : 1.0));
    }
    latency += shift;
    // The two limits are tested apart because only the sum may overshoot. With an end of 10000, a
    // shift of 9950 and a deck latency of 100, the latency of 10050 falls to 0 while the shift
    // stays.
    if (latency > media->GetEndPos() || latency < 0)
        latency = 0;
    if (shift > media->GetEndPos())
        shift = 0;

    if (startsAgain) {
        // A loaded media takes the shift at once; one still to load takes it on
        // its position with the deck latency below.
        const int recorded = action->GetParam(2);
        const int late = IsLoaded(media) ? static_cast<int>(shift) : 0;
        // A negative recorded position means none was stored, and then only the lateness moves the
        // media. A shift that would pass the end is dropped: 8000 recorded and 3000 late, with an
        // end of 10000, starts at 8000.
        if (recorded >= 0)
            SeekRecordedPosition(media, recorded + late < media->GetEndPos() ? recorded + late : recorded);
        else if (late > 0)
            media->MovePlayPosition(late);
    }

    if (!IsLoaded(media)) {
        if (fromSequence && !m_renderMode && m_pApp && m_pApp->m_pTableView)
            m_pApp->m_pTableView->ShowStripMedia(media, GetMediaChannel(media));
        // The latency already contains the shift, which is why the seek above left it out for an
        // unloaded media. Adding it in both places would skip twice as far.
        media->MovePlayPosition(static_cast<int>(latency));
        if (!LoadMediaIntoChannel(media, 1)) {
            // A station still opening plays once it has opened.
            PlayWhenOpen(media, 1);
            return 3;
        }
    }

    ShowRowState(media, kStatePlaying);
    ShowStripState(media, kStatePlaying);

    // A resume leaves volume, balance and fades as they are and does not store the action, hence 7
    // and not 6.
    if (media->IsPaused()) {
        StartEqualizerBank(media);
        ApplyOutputEffects(media);
        media->Play();
        NoteLastPlay(media, 1);
        return 7;
    }

    // From here the running list holds the action, so the handler returns 6, without the bit 0
    // that the 7 of the resume path carries.
    m_runningList.push_back(action);
    if (settings.voice && media->GetVoiceFlag())
        ScheduleVoice(action, media);
    // A fade sets the volume itself, so parameter 0 is applied only without one. RunVolumeAction
    // can take the Play action directly because the volume is parameter 0 in both types.
    if (action->GetFade().IsEnabled() && action->GetFade().GetLength() > 0)
        ScheduleFadeIn(action, media, clock, 0);
    else if (action->GetParam(0) != media->GetVolume())
        RunVolumeAction(action, media);
    if (action->GetParam(1) != media->GetBalance())
        RunPanAction(action, media);
    StartEqualizerBank(media);
    ApplyOutputEffects(media);
    // Sound starts only now, after level, balance, equaliser and monitor output are in place.
    media->Play();
    NoteLastPlay(media, 0);
    return 6;
}

int CDeckoraDoc::RunStopAction(CAction* action, CMedia* media)
{
    if (!media)
        return 3;
    return StopWithFade(action, media, 1);
}

int CDeckoraDoc::RunCloseAction(CAction* action, CMedia* media)
{
    return CloseMediaNow(action, media, 1);
}

int CDeckoraDoc::RunVolumeAction(CAction* action, CMedia* media)
{
    media->SetVolume(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripVolume(slot, action->GetParam(0));
    return 7;
}

int CDeckoraDoc::RunPanAction(CAction* action, CMedia* media)
{
    // The Play handler passes its own action, whose balance is parameter 1.
    const int balance = action->GetParam(action->GetType() == CAction::kPlay ? 1 : 0);
    media->SetBalance(balance);
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripPan(slot, balance);
    return 7;
}

int CDeckoraDoc::RunPauseAction(CAction*, CMedia* media)
{
    if (!m_renderMode) {
        HaltMedia(media, 1);
        ShowRowState(media, kStatePaused);
        ShowStripState(media, kStatePaused);
    }
    ApplyCleanupHorizon(media);
    delete TakeRunningEntry(media);
    return 7;
}

// Parameter 0 counts effects from 0, as the strip does, while the music counts from 1: a parameter
// of 0 switches effect 1.
int CDeckoraDoc::RunEffectAction(CAction* action, CMedia* media)
{
    if (media->GetKind() != CMedia::kMusic)
        return 7;
    if (auto* music = dynamic_cast<CMusic*>(media))
        music->EnableEffect(action->GetParam(0) + 1, action->GetParam(1), !m_renderMode);
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripEffect(slot, action->GetParam(0), action->GetParam(1));
    return 7;
}

int CDeckoraDoc::RunControlAction(CAction* action, CMedia* media)
{
    const int control = action->GetParam(0);
    const int value = action->GetParam(1);
    // Parameter 0 names the switch and parameter 1 its new value. An unknown switch changes
    // nothing on the media, though its number is still passed on to the strip.
    switch (control) {
    case 0:
        media->SetKillBass(value);
        break;
    case 1:
        media->SetKillMid(value);
        break;
    case 2:
        media->SetKillTreble(value);
        break;
    case 3:
        // This switch is inverted: a value of 1 turns the processing off.
        media->EnableDsp(!value);
        break;
    case 4:
        media->SetStereoMode(value ? 3 : 0);
        break;
    case 5:
        if (value)
            media->Mute();
        else
            media->Unmute();
        break;
    default:
        break;
    }
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripControl(slot, control, value);
    return 7;
}

int CDeckoraDoc::RunFrameEffectAction(CAction*, CMedia* media)
{
    auto* music = dynamic_cast<CMusic*>(media);
    CDeckEngine* engine = music ? music->GetEngine() : nullptr;
    // A media that is not music gives a null engine as well, so the test on the engine also guards
    // the use of music after it. Only a paused deck is worked on.
    if (!engine || !music->IsPaused())
        return 7;
    int writePosition = 0, size = 0;
    // The whole buffer is processed again from its start. The write position is fetched only
    // because the call returns it.
    if (music->GetBuffer(&writePosition, &size))
        engine->ProcessRegion(0, size);
    media->NotifyAttachedWindow(10);
    return 7;
}

int CDeckoraDoc::RunEndAction(CAction* action, CMedia* media)
{
    // A Stop that turned into a fade step stays pending; freeing it would drop the fade.
    return RunStopAction(action, media) == 0 ? 0 : 3;
}

// Runs again for as long as it returns 0. The fade ends when StepVolume has no step left or when
// the media reaches its end, whichever comes first, and both ways lead to the stop below.
int CDeckoraDoc::RunFadeOutStep(CAction* action, CMedia* media)
{
    CFade& fade = action->GetFade();
    if (media->GetAbsolutePosition() < media->GetEndPos()) {
        if (fade.IsFirst())
            ShowRowState(media, kStateFadingOut);
        if (media->IsStopped() && !m_renderMode) {
            // Stopped by someone else: the fade leaves the media's own level as it found it.
            media->SetVolume(action->GetFadeStartLevel());
            ShowStripVolume(media);
            return 3;
        }
        if (fade.StepVolume(media, static_cast<int>(GetMixTime()))) {
            ShowStripVolume(media);
            return 0;
        }
    }
    ShowStripVolume(media);
    // The action gives up its fade type before the stop, so a search by type no longer finds it
    // among the media's fades while the stop clears the pending ones.
    SetType(action, CAction::kStop);
    // Null is passed on purpose. This action's fade is still enabled, so StopWithFade would take
    // it for a new Stop and start the fade over again.
    const int result = RunStopAction(nullptr, media);
    // The media keeps the level it had before the fade for its next play.
    media->SetVolume(action->GetFadeStartLevel());
    ShowStripVolume(media);
    return result;
}

int CDeckoraDoc::RunVoiceAction(CAction* action, CMedia* media)
{
    auto* voice = dynamic_cast<CActionVoice*>(action);
    // A render runs faster than real time and holds no speech: the card would babble.
    if (!EngineSettings().voice || !voice || !voice->GetSpeechVoice() || !media || m_renderMode)
        return 3;
    voice->Speak(media->GetTitle(), media->GetAuthor(), media->GetGenre(), media->GetAlbum(), media->GetYear(),
                 media->GetComment(), media->GetStartPos(), media->GetEndPos(), action->GetRow(),
                 media->GetListIndex(), static_cast<int>(GetMixTime()));
    return 3;
}

int CDeckoraDoc::RunMoveAction(CAction* action, CMedia* media)
{
    media->MovePosition(action->GetParam(0));
    if (!media->IsPlaying()) {
        int slot = -1;
        if (CMixerTableWindow* table = StripFor(action, media, &slot))
            table->SetStripPosition(slot, media->GetAbsolutePosition());
    }
    return 7;
}

// Parameter 0 is the frame length and parameter 1 the recorded position. A loaded media is moved
// only if it is stopped, so a playing one begins its frame loop where it stands.
int CDeckoraDoc::RunFrameAction(CAction* action, CMedia* media)
{
    const int frameLength = action->GetParam(0);
    const int position = action->GetParam(1);
    const bool fromSequence = FromSequence(action);
    if (IsLoaded(media)) {
        if (fromSequence && media->IsStopped())
            SeekRecordedPosition(media, position);
        if (frameLength != media->GetFrameLength())
            media->SetFrameLength(frameLength);
    } else {
        if (fromSequence)
            SeekRecordedPosition(media, position);
        if (frameLength != media->GetFrameLength()) {
            // An unloaded media gets its length as text before the load: 250 becomes "250.00", and
            // 0 becomes an empty text.
            char text[32] = "";
            if (frameLength != 0)
                std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(frameLength));
            media->SetFrameLengthText(text);
        }
        if (fromSequence && !m_renderMode && m_pApp && m_pApp->m_pTableView)
            m_pApp->m_pTableView->ShowStripMedia(media, GetMediaChannel(media));
        if (!LoadMediaIntoChannel(media, 1))
            return 3;
    }
    // Read before Pause, which changes the state. A media that was stopped has no running entry
    // yet, so this action becomes one and 6 is returned; otherwise the action is not kept.
    const bool stopped = media->IsStopped() != 0;
    ApplyOutputEffects(media);
    media->Pause();
    ShowRowState(media, kStateFrameLoop);
    ShowStripState(media, kStateFrameLoop);
    if (!stopped)
        return 7;
    m_runningList.push_back(action);
    return 6;
}

int CDeckoraDoc::RunBassAction(CAction* action, CMedia* media)
{
    media->SetBass(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripBass(slot, action->GetParam(0));
    return 7;
}

int CDeckoraDoc::RunMidAction(CAction* action, CMedia* media)
{
    media->SetMid(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripMid(slot, action->GetParam(0));
    return 7;
}

int CDeckoraDoc::RunTrebleAction(CAction* action, CMedia* media)
{
    media->SetTreble(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripTreble(slot, action->GetParam(0));
    return 7;
}

// The output number means a video window, 0 to 2, for a video and a sound card for other media. A
// number out of range returns -1 before anything has been switched.
int CDeckoraDoc::RunOutputAction(CAction* action, CMedia* media)
{
    const int output = action->GetParam(0);
    if (output == media->GetOutput())
        return 7;
    void* target = nullptr;
    if (media->GetKind() == CMedia::kVideo) {
        if (output < 0 || output > 2)
            return -1;
        CVideoOutput* window = m_pApp ? m_pApp->m_pVideoWnds[output] : nullptr;
        // A loaded video takes the window from the one shown there.
        if (window && (media->GetOpenFlag() & 1) && window->GetMedia() && window->GetMedia() != media)
            CloseMediaNow(nullptr, window->GetMedia(), 0);
        target = window;
    } else {
        if (!m_pApp || output < 0 || output >= m_pApp->m_nCards)
            return -1;
        target = m_pApp->m_pCards[output];
    }
    media->SwitchOutput(target);
    media->SetOutput(output);
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->UpdateStripOutput(slot, output);
    return 7;
}

int CDeckoraDoc::RunGainAction(CAction* action, CMedia* media)
{
    media->SetGain(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->UpdateStripGain(slot, action->GetParam(0));
    return 7;
}

// The parameter already counts from the start point, so it goes to Seek as it is, unlike the
// positions of Play and frame actions. The strip is given the absolute position.
int CDeckoraDoc::RunSeekAction(CAction* action, CMedia* media)
{
    media->Seek(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->SetStripPosition(slot, media->GetAbsolutePosition());
    return 7;
}

int CDeckoraDoc::RunFadeInStep(CAction* action, CMedia* media)
{
    if (!media->IsPlaying() && !m_renderMode) {
        // Cut short: the media keeps the level the fade was heading for, not a step on the way.
        media->SetVolume(action->GetFade().GetTo());
        ShowStripVolume(media);
        return 3;
    }
    if (action->GetFade().StepVolume(media, static_cast<int>(GetMixTime()))) {
        ShowStripVolume(media);
        return 0;
    }
    // The fade is complete, so the low state byte goes from fading in back to playing. Only the
    // pending copy ends with the 3; the Play action remains in the running list.
    SetLowState(media, CMedia::kPlaying);
    ShowRowState(media, kStatePlaying);
    ShowStripVolume(media);
    return 3;
}

int CDeckoraDoc::RunPitchAction(CAction* action, CMedia* media)
{
    media->ApplyPitch(action->GetParamFloat(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->UpdateStripPitch(slot, media->GetPitch());
    return 7;
}

// Master fades act on the card stored in the action and ignore the media. The end of this one sets
// m_masterFadeState to 0, and the end of the fade-out sets it to 2.
int CDeckoraDoc::RunMasterFadeInAction(CAction* action, CMedia*)
{
    CSoundCard* card = action->GetTargetCard();
    if (!card)
        return 3;
    // The frame stays null while rendering, so the one test on it below also keeps a render away
    // from the window.
    CMainWindow* frame = !m_renderMode && m_pApp ? m_pApp->m_pMainFrame : nullptr;
    if (action->GetFade().StepTarget(card)) {
        if (frame)
            frame->ShowOutputVolume(card->GetIndex(), action->GetFade().GetCurrent());
        return 0;
    }
    m_masterFadeState = 0;
    if (frame) {
        frame->ShowRecordState(-1);
        frame->ShowOutputEnabled(card->GetIndex(), 1);
    }
    card->SetMicMute(1);
    return 3;
}

int CDeckoraDoc::RunMasterFadeOutAction(CAction* action, CMedia*)
{
    CSoundCard* card = action->GetTargetCard();
    if (!card)
        return 3;
    if (action->GetFade().StepTarget(card)) {
        if (!m_renderMode && m_pApp && m_pApp->m_pMainFrame)
            m_pApp->m_pMainFrame->ShowOutputVolume(card->GetIndex(), action->GetFade().GetCurrent());
        return 0;
    }
    m_masterFadeState = 2;
    return 3;
}

// The bend is kept apart from the pitch, and the strip shows their sum: a pitch of 2.0 with a bend
// of -0.5 is shown as 1.5.
int CDeckoraDoc::RunPitchBendAction(CAction* action, CMedia* media)
{
    media->SetPitchBend(action->GetParamFloat(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->UpdateStripPitch(slot, media->GetPitch() + media->GetPitchBend());
    return 7;
}

// Sets the media's level only. Unlike RunVolumeAction it leaves the strip's volume control where
// it is.
int CDeckoraDoc::RunCrossFadeAction(CAction* action, CMedia* media)
{
    media->SetVolume(action->GetParam(0));
    return 7;
}

// Stops at once, even if the action carries a fade, and then moves to the cue point. The seek has
// to come after the cleanup, whose horizon depends on the current position.
int CDeckoraDoc::RunCueAction(CAction* action, CMedia* media)
{
    StopMediaNow(media, 1);
    ApplyCleanupHorizon(media);
    delete TakeRunningEntry(media);
    media->Seek(action->GetParam(0));
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->SetStripPosition(slot, media->GetAbsolutePosition());
    return 7;
}

int CDeckoraDoc::RunFrameBeatAction(CAction* action, CMedia* media)
{
    char text[64];
    // The value is written as text, 0.5 as "0.500000", since ParseFrameLength works on text
    // together with the media's tempo. If it parses to 0, the media keeps its present text and
    // length.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(action->GetParamFloat(0)));
    if (ParseFrameLength(text, media->GetTagTempo()) != 0) {
        media->SetFrameLengthText(text);
        // The length is worked out from the text as the media now holds it. If that is empty or
        // gives 0, the general buffer setting is used, so the frame length is not set from an
        // unusable text.
        int length = ParseFrameLength(media->GetFrameLengthText(), media->GetTagTempo());
        if (media->GetFrameLengthText().empty() || length == 0)
            length = EngineSettings().dxBuffer;
        media->SetFrameLength(length);
    }
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->UpdateStripFrame(slot);
    return 7;
}

// Here parameter 0 counts effects from 1, unlike in RunEffectAction, so the strip gets one less:
// effect 1 is strip effect 0.
int CDeckoraDoc::RunEffectVolumeAction(CAction* action, CMedia* media)
{
    if (media->GetKind() != CMedia::kMusic)
        return 7;
    if (auto* music = dynamic_cast<CMusic*>(media))
        music->SetEffectMix(action->GetParam(0), action->GetParam(1), !m_renderMode);
    int slot = -1;
    if (CMixerTableWindow* table = StripFor(action, media, &slot))
        table->SetStripEffectVolume(slot, action->GetParam(0) - 1, action->GetParam(1));
    return 7;
}
