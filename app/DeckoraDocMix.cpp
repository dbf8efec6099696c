// Mix control: the transport of the mix sequence (start, pause, the stops,
// seeking, skipping and moving through it), recording into it, clearing it,
// its length, the talk-over fades of the sound-card outputs, and the export
// of the mix into a file.
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/MainWindow.h"
#include "app/MixExport.h"
#include "app/Media.h"
#include "app/MixerTableWindow.h"
#include "app/SequencerWindow.h"
#include "audio/SoundCard.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRecordStateTalkOverMute = 2;        // "Talk over mute"
constexpr int kRecordStateTalkOverRestoreWait = 3; // "Talk over restore wait"
constexpr int kMasterFadePeriod = 200;
constexpr int kMasterFadeDivider = 4;
constexpr int kSkipBackMargin = 5000;
// The absolute position among a Play action's parameters.
constexpr int kPlayPositionParam = 2;

// How much faster than real time a media plays at its pitch (a pitch of
// -100 % or below would stand still: taken as normal speed).
double SpeedOf(const CMedia* media)
{
    // Pitch is in percent: +25 gives 1.25, -50 gives 0.5. The fallback keeps the result above 0,
    // so callers can divide by it.
    const double speed = 1.0 + media->GetPitch() / 100.0;
    return speed > 0.0 ? speed : 1.0;
}

bool IsMasterFade(const CAction* action)
{
    const int type = action->GetType();
    return type == CAction::kMasterFadeIn || type == CAction::kMasterFadeOut;
}

} // namespace

// Playback begins at m_frozenClock, the position kept while the mix stands. The clock is anchored
// and the sequence queued before the first tick, so that tick already finds the actions due at the
// start time.
void CDeckoraDoc::StartMix()
{
    AnchorClock(m_frozenClock);
    if (HasChannelConflict(0)) {
        AssignSequenceChannels();
        FillChannelsFromSequence();
    }
    QueueSequenceFrom(m_frozenClock);
    m_paused = 0;
    m_recording = 0;
    m_clockRunning = 1;
    m_mixPlaying = 1;
    RunStartTick();
}

void CDeckoraDoc::RunStartTick()
{
    // Waiting for the frame's next tick would start the mix up to a tick late
    // and, by the lateness rule, cut as much off the head of its first track.
    m_startTick = true;
    ActionTick(0);
    // Dropped again at once, so only this one tick counts as a start tick.
    m_startTick = false;
}

// m_paused stays set until StartMix clears it. While it is set, SeekMix only stores the new time
// and leaves queue and media alone.
void CDeckoraDoc::PauseMix()
{
    m_paused = 1;
    std::vector<CMedia*> paused;
    for (CAction* action : m_pendingList) {
        CMedia* media = action ? action->GetMedia() : nullptr;
        // Each media once: a second pause would resume it.
        if (media && std::find(paused.begin(), paused.end(), media) == paused.end()) {
            paused.push_back(media);
            media->Pause();
        }
    }
}

void CDeckoraDoc::StopMix()
{
    // Held records go in first, so the total length read below includes them.
    FlushHeldRecords(true);
    if (m_recording)
        SetMixLength(static_cast<std::uint32_t>(m_sequence.GetTotalLength()));
    m_frozenClock = 0;
    m_tickCounter = 0;
    // Channels stop before the output volumes come back, so nothing is still sounding when a
    // talk-over attenuation is lifted.
    StopAllChannels();
    RestoreMasterVolumes();
    PruneWaveEditorList();
    m_mixPlaying = 0;
    m_recording = 0;
    m_clockRunning = 0;
    m_lastRecordedTime = 0;
    m_lastRecordedMedia = nullptr;
}

void CDeckoraDoc::StopSequence()
{
    FlushHeldRecords(true);
    if (m_recording)
        SetMixLength(static_cast<std::uint32_t>(m_sequence.GetTotalLength()));
    StopRunningEntries(0, 1);
    RemovePendingActions(1);
    // Plays that remain in the running list still need the clock, so it is reset only when none is
    // left.
    if (m_runningList.empty())
        StopIdleClock();
    m_mixPlaying = 0;
    m_lastRecordedTime = 0;
    m_lastRecordedMedia = nullptr;
}

void CDeckoraDoc::StopLivePlay()
{
    StopUnsequencedEntries();
    if (m_runningList.empty())
        StopIdleClock();
}

// Puts the clock back to 0 and undoes a talk-over fade. Callers check first that the running list
// is empty; m_mixPlaying is left to them.
void CDeckoraDoc::StopIdleClock()
{
    m_clockRunning = 0;
    m_frozenClock = 0;
    m_tickCounter = 0;
    RestoreMasterVolumes();
    PruneWaveEditorList();
}

void CDeckoraDoc::StopAllChannels()
{
    StopRunningEntries(1, 0);
    RemovePendingActions(0);
    for (CMedia* media : m_mediaList)
        if (media && media->GetOpenFlag() == 1)
            UnloadMedia(media);
}

void CDeckoraDoc::PruneWaveEditorList()
{
    // Only the pointers leave the list; the media themselves are not deleted.
    m_waveEditorList.erase(std::remove_if(m_waveEditorList.begin(), m_waveEditorList.end(),
                                          [](const CMedia* media) { return !media || !media->GetAttachedWindow(); }),
                           m_waveEditorList.end());
}

void CDeckoraDoc::ToggleSequenceRecording()
{
    if (m_recording) {
        // The flush comes while m_recording is still set and before the length is taken, so the
        // last held records count in it.
        FlushHeldRecords(true);
        m_recording = 0;
        SetMixLength(static_cast<std::uint32_t>(m_sequence.GetTotalLength()));
    } else {
        // Turning recording on does not move the clock; StartRecordingClock does that. The
        // existing sequence is kept.
        m_recording = 1;
        m_recordedActions = 0;
        m_startSettings.clear();
    }
}

// Returns 1 only for the call that starts the clock; without recording, or with the mix already
// playing, it changes nothing. Recording begins at the stored position, not necessarily at 0.
int CDeckoraDoc::StartRecordingClock()
{
    if (!m_recording || m_mixPlaying)
        return 0;
    AnchorClock(m_frozenClock);
    m_mixPlaying = 1;
    return 1;
}

void CDeckoraDoc::ClearSequence()
{
    m_frozenClock = 0;
    AnchorClock(0);
    SetMixLength(0);
    m_sequence.RemoveAll();
    UpdateAllViews(nullptr, kHintSequenceCleared);
    SetModifiedFlag();
}

// Fills the pending list with copies, leaving the sequence itself unchanged. Actions from the
// start time on are copied as they are, earlier ones only if they are a Play still sounding then.
// The early breaks rely on the sequence being ordered by start time.
void CDeckoraDoc::QueueSequenceFrom(std::uint32_t start)
{
    // Signed 64 bits, so the unsigned time compares correctly with signed starts and start plus
    // length cannot overflow.
    const std::int64_t time = start;
    const int count = m_sequence.GetSize();
    for (int i = 0; i < count; ++i) {
        const CAction* action = m_sequence.GetAt(i);
        if (!action || !action->GetMedia())
            continue;
        const std::int64_t begin = action->GetStart();
        // With looping on, an action beginning exactly at m_mixEnd is still queued; the first one
        // after it ends the scan.
        if (m_loop && begin > static_cast<std::int64_t>(m_mixEnd))
            break;
        if (begin >= time) {
            CAction* copy = AddPendingCopy(action);
            if (!copy)
                break;
            // MoveMixPosition recognises sequence plays by this flag and leaves running plays
            // without it alone.
            copy->SetTypeWord(copy->GetTypeWord() | CAction::kFromSequence);
            continue;
        }
        if (action->GetType() != CAction::kPlay)
            continue; // over before the time
        // A Play still sounding at the time: it ends at its length, or earlier
        // at a Stop, Cue or Frame of its media.
        std::int64_t end = begin + action->GetLength();
        // For example, a Play at 10000 with length 60000 would end at 70000, but a Stop of its
        // media at 40000 makes that 40000. Joining at 30000 then queues it, joining at 45000 does
        // not.
        for (int j = i + 1; j < count; ++j) {
            const CAction* later = m_sequence.GetAt(j);
            if (!later)
                continue;
            if (later->GetStart() >= end)
                break;
            const int type = later->GetType();
            if (later->GetMedia() == action->GetMedia() &&
                (type == CAction::kStop || type == CAction::kCue || type == CAction::kFrame)) {
                end = later->GetStart();
                break;
            }
        }
        // A Play ending exactly at the time counts as over.
        if (end <= time)
            continue;
        CAction* copy = AddPendingCopy(action);
        if (!copy)
            break;
        const double speed = SpeedOf(action->GetMedia());
        copy->SetTypeWord(copy->GetTypeWord() | CAction::kFromSequence);
        // The start moves to the join time, so the copy is due in the start tick.
        copy->SetStart(static_cast<int>(time));
        copy->SetLength(static_cast<int>(static_cast<double>(end - time) / speed));
        // The media joins where it would be by now: the Play's own position
        // plus the time it has played at its pitch.
        const std::int64_t from = std::max(action->GetParam(kPlayPositionParam), 0);
        // For example, a Play at 10000 from position 3000 with pitch +25, joined at 30000: 20000
        // ms at speed 1.25 are 25000, so it joins at 28000.
        copy->SetParam(kPlayPositionParam, static_cast<std::int32_t>(from + static_cast<std::int64_t>(
                                                                              static_cast<double>(time - begin) * speed)));
    }
}

// Looks only at the last running entry; an earlier one that still plays is not searched for. The
// list keeps ownership of the result.
CAction* CDeckoraDoc::FindPlayingEntry() const
{
    if (m_runningList.empty())
        return nullptr;
    CAction* entry = m_runningList.back();
    return entry && entry->GetMedia() && entry->GetMedia()->IsPlaying() ? entry : nullptr;
}

// Returns 0 for a time beyond m_mixEnd, which itself is still allowed. In a mix that is playing
// and not paused, the queue is rebuilt from the new time; otherwise the time is only stored, for
// StartMix to begin from.
int CDeckoraDoc::SeekMix(std::uint32_t time)
{
    if (time > m_mixEnd)
        return 0;
    if (m_mixPlaying && !m_paused && time != GetMixTime()) {
        // Old entries and pending copies go before the new queueing, or the same action would be
        // in the lists twice.
        StopRunningEntries(0, 1);
        RemovePendingActions(1);
        AnchorClock(time);
        m_frozenClock = time;
        QueueSequenceFrom(time);
        m_clockRunning = 1;
        RunStartTick();
        return 1;
    }
    m_frozenClock = time;
    return 1;
}

void CDeckoraDoc::SetMixPosition(std::uint32_t time)
{
    if (m_recording)
        return;
    SeekMix(time);
    UpdateTimeDisplay();
}

void CDeckoraDoc::GoToSequenceAction(int index)
{
    if (index < 0 || index >= m_sequence.GetSize() || !m_sequence.GetAt(index))
        return;
    // A negative start becomes 0 first; cast to unsigned it would be a huge time that SeekMix
    // refuses.
    SeekMix(static_cast<std::uint32_t>(std::max(m_sequence.GetAt(index)->GetStart(), 0)));
    UpdateTimeDisplay();
    if (m_pApp && m_pApp->m_pActionView)
        m_pApp->m_pActionView->SelectItem(index);
}

// A count of 1 or more goes to that many Plays after the clock, 0 to the start of the latest Play,
// -1 to the one before it. With Plays at 0, 60000 and 120000 and the clock at 130000, 0 leads to
// 120000 and -1 to 60000 less the margin, so 55000.
void CDeckoraDoc::SkipTracks(int count)
{
    const int size = m_sequence.GetSize();
    if (m_recording || size < 2)
        return;
    const bool live = m_mixPlaying && !m_renderMode && m_clockRunning;
    const std::int64_t clock = live ? static_cast<std::int64_t>(GetMixTime()) : m_frozenClock;

    auto isPlay = [this](int i) {
        const CAction* a = m_sequence.GetAt(i);
        return a && a->GetType() == CAction::kPlay;
    };
    // Becomes the index of the first action strictly after the clock, or size if there is none. An
    // action exactly at the clock counts as passed, so a forward skip does not land on it again.
    int i = size;
    for (int k = 0; k < size; ++k) {
        const CAction* a = m_sequence.GetAt(k);
        if (a && a->GetStart() > clock) {
            i = k;
            break;
        }
    }
    if (count >= 1) {
        int found = size, seen = 0;
        for (int k = i; k < size; ++k)
            if (isPlay(k) && ++seen == count) {
                found = k;
                break;
            }
        i = found;
    } else {
        int found = -1, seen = 0;
        // The count runs down before the comparison, so 0 accepts the first Play met and -1 the
        // second. If there are too few, found stays -1 and the position does not change.
        for (int k = i - 1; k >= 0; --k)
            if (isPlay(k) && --seen < count) {
                found = k;
                break;
            }
        i = found;
    }
    // While the mix is not playing, any count leads to the first action.
    if (!m_mixPlaying)
        i = 0;
    if (i < 0 || i >= size || !m_sequence.GetAt(i))
        return;
    std::int64_t target = m_sequence.GetAt(i)->GetStart();
    if (count < 0)
        target = std::max<std::int64_t>(target - kSkipBackMargin, 0);
    SeekMix(static_cast<std::uint32_t>(std::max<std::int64_t>(target, 0)));
    UpdateTimeDisplay();
}

// Unlike SeekMix, this does not rebuild the queue: running media are moved in place and only those
// that no longer fit the new time are stopped.
void CDeckoraDoc::MoveMixPosition(int deltaMs)
{
    if (deltaMs >= -50 && deltaMs <= 50)
        return;
    // For example, 120 becomes 100 and -120 becomes -100.
    const int delta = deltaMs / 50 * 50; // whole steps, toward 0
    const std::int64_t clock = m_mixPlaying ? static_cast<std::int64_t>(GetMixTime()) : m_frozenClock;
    std::int64_t t = clock + delta;
    // A target at or past the shown length is refused, while one below 0 is moved to 0.
    if (t >= static_cast<std::int64_t>(m_shownMixLength))
        return;
    if (t < 0)
        t = 0;
    if (m_recording)
        return;
    if (!m_mixPlaying) {
        m_frozenClock = static_cast<std::uint32_t>(t);
        UpdateTimeDisplay();
        return;
    }

    // The running media of the sequence follow; a copy of the list, as
    // stopping a media takes its entry off.
    const std::vector<CAction*> running(m_runningList.begin(), m_runningList.end());
    for (CAction* entry : running) {
        // An earlier pass may have taken this entry off the list, so the pointer is looked up
        // before it is used.
        if (std::find(m_runningList.begin(), m_runningList.end(), entry) == m_runningList.end())
            continue;
        CMedia* media = entry ? entry->GetMedia() : nullptr;
        if (!media || !(entry->GetTypeWord() & CAction::kFromSequence) || !media->IsPlaying())
            continue;
        const std::int64_t offset = t - entry->GetStart();
        if (offset >= 0) {
            // Where the track stands at t: its recorded position plus the
            // time since the entry started, at the media's pitch.
            const std::int64_t from = entry->GetParam(kPlayPositionParam) >= 0
                                          ? entry->GetParam(kPlayPositionParam)
                                          : media->GetStartPos();
            // For example, an entry started at 60000 from position 2000 stands at 12000 for t =
            // 70000 at normal speed. This also holds for entries QueueSequenceFrom joined midway,
            // as it moved their start and position together.
            const std::int64_t at = from + static_cast<std::int64_t>(static_cast<double>(offset) * SpeedOf(media));
            if (at < media->GetEndPos()) {
                SeekRecordedPosition(media, static_cast<int>(at));
                continue;
            }
        }
        // Moved out of its play: before it, it waits again for its start.
        CAction* again = offset < 0 ? SchedulePendingCopy(entry, entry->GetStart()) : nullptr;
        if (again)
            again->SetTypeWord(again->GetTypeWord() | CAction::kFromSequence);
        // The entry goes with its media: a stale one would shadow the entry
        // of the Play that starts it again.
        m_runningList.remove(entry);
        StopMediaNow(media, 1);
        UnloadMedia(media);
        delete entry;
    }
    if (delta < 0) {
        // Actions that were over by the old time but run at the new one.
        for (int i = 0; i < m_sequence.GetSize(); ++i) {
            const CAction* action = m_sequence.GetAt(i);
            if (!action || !action->GetMedia())
                continue;
            const std::int64_t begin = action->GetStart();
            const std::int64_t end = begin + action->GetLength();
            // For example, moving from 100000 back to 50000 queues an action lasting from 40000 to
            // 90000 again. One ending after the old time is left out, as it had not finished by
            // then.
            if (begin <= t && end > t && end <= clock) {
                if (CAction* again = SchedulePendingCopy(action, action->GetStart()))
                    again->SetTypeWord(again->GetTypeWord() | CAction::kFromSequence);
            }
        }
    }
    m_frozenClock = static_cast<std::uint32_t>(t);
    AnchorClock(static_cast<std::uint32_t>(t));
    UpdateTimeDisplay();
}

// Shows m_frozenClock, not the running time, so callers set that first.
void CDeckoraDoc::UpdateTimeDisplay()
{
    if (m_pApp && m_pApp->m_pTableView)
        m_pApp->m_pTableView->ShowCounterTime(m_frozenClock);
}

void CDeckoraDoc::UpdateMixLength()
{
    const std::uint32_t total = static_cast<std::uint32_t>(std::max(m_sequence.GetTotalLength(), 0));
    // A stored position beyond the new end would be outside the mix, so it returns to the start;
    // one exactly at the end stays.
    if (m_frozenClock > total) {
        m_frozenClock = 0;
        UpdateTimeDisplay();
    }
    SetMixLength(total);
}

// State 0 starts a fade out and leads to 1; any other state starts a fade in and leads to 3. Only
// RestoreMasterVolumes returns the state to 0 here.
void CDeckoraDoc::ToggleMasterFade()
{
    if (!m_pApp)
        return;
    const CAppSettings& settings = m_pApp->m_settings;
    const int attenuation = settings.tkAttDb * 100;
    // Read once, so the ramps of all cards share the same start time.
    const std::uint32_t clock = GetMixTime();
    const bool fadeOut = m_masterFadeState == 0;
    // A fade back in never races a fade out still stepping the same outputs.
    if (!fadeOut)
        RemovePendingMasterFades();
    CMainWindow* frame = m_pApp->m_pMainFrame;
    for (int i = 0; i < kMaxSoundCards; ++i) {
        CSoundCard* card = m_pApp->m_pCards[i];
        if (!card)
            continue;
        // Volumes are saved only on the way out. At the fade in the output may be attenuated or
        // still moving, and saving it then would lose the level to return to.
        if (fadeOut) {
            int volume = 0;
            card->GetOutputVolume(&volume);
            m_savedOutputVolumes[i] = volume;
        }
        const int saved = m_savedOutputVolumes[i];
        auto* action = new CAction(fadeOut ? CAction::kMasterFadeOut : CAction::kMasterFadeIn);
        action->SetTargetCard(card);
        CFade& ramp = action->GetFade();
        ramp = CFade(fadeOut ? 1 : 0, (fadeOut ? settings.tkFadeOut : settings.tkFadeIn) * 1000);
        // Both directions use the same two ends: with a saved volume of -500 and tkAttDb at -12
        // these are -1700 and -500.
        ramp.Setup(kMasterFadePeriod, kMasterFadeDivider, saved + attenuation, saved, static_cast<int>(clock));
        PostAction(action, clock, kPostQueue | kPostRunNow, action->GetLength());
        if (fadeOut) {
            if (frame)
                frame->ShowOutputEnabled(i, 0);
            card->SetMicMute(0);
        }
    }
    m_masterFadeState = fadeOut ? 1 : 3;
    if (frame)
        frame->ShowRecordState(fadeOut ? kRecordStateTalkOverMute : kRecordStateTalkOverRestoreWait);
}

int CDeckoraDoc::RestoreMasterVolumes()
{
    // Without a fade begun, the saved volumes do not describe the current outputs and must not be
    // written.
    if (m_masterFadeState == 0)
        return 0;
    // Removed first, as a later step of a pending fade would overwrite the restored volume.
    RemovePendingMasterFades();
    for (int i = 0; i < kMaxSoundCards; ++i)
        if (CSoundCard* card = m_pApp ? m_pApp->m_pCards[i] : nullptr)
            card->SetOutputVolume(m_savedOutputVolumes[i]);
    m_masterFadeState = 0;
    if (m_pApp && m_pApp->m_pMainFrame)
        m_pApp->m_pMainFrame->ShowRecordState(-1);
    return 1;
}

void CDeckoraDoc::RemovePendingMasterFades()
{
    for (auto it = m_pendingList.begin(); it != m_pendingList.end();) {
        CAction* action = *it;
        if (action && IsMasterFade(action)) {
            // ErasePending gives the next position, so the walk goes on after the removal; the
            // action is deleted only once it is off the list.
            it = ErasePending(it);
            delete action;
        } else {
            ++it;
        }
    }
}

int CDeckoraDoc::SaveMix(const std::string& path, int startMs, int endMs, int mono, int bitRate, int cueSheet,
                         int encoder, int stereoMode, int quality, int vbr)
{
    return CMixExport(*this).SaveMix(path, startMs, endMs, mono, bitRate, cueSheet, encoder, stereoMode, quality,
                                     vbr);
}
