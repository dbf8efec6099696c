// The action engine of the document: the mix clock, posting, the pending and
// running lists and the tick. User-interface thread only; the tick-busy flag is
// the one field another thread reads.
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/ActionVoice.h"
#include "app/DeckoraApp.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "app/MediaListWindow.h"
#include "app/MixClock.h"
#include "app/MixerTableWindow.h"
#include "app/Music.h"
#include "app/SequencerWindow.h"
#include "audio/Effects.h"
#include "audio/SoundCard.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

bool IsMasterFade(int type)
{
    return type == CAction::kMasterFadeIn || type == CAction::kMasterFadeOut;
}

// The media, or the sound card of a master fade: what the action acts on.
bool HasTarget(const CAction* action)
{
    if (action->GetMedia())
        return true;
    // A target card counts for the two master fades alone; another type without a media has no
    // target, and PostAction turns it away.
    return IsMasterFade(action->GetType()) && action->GetTargetCard();
}

// Returns the output index the action plays on. The media wins over the card, and -1 stands for
// neither, which RecordAction's + 1 turns into 0, so it matches no chosen output.
int OutputOf(const CAction* action)
{
    if (const CMedia* media = action->GetMedia())
        return media->GetOutput();
    const CSoundCard* card = action->GetTargetCard();
    return card ? card->GetIndex() : -1;
}

// These types are exempt from the spacing in RecordAction: they are recorded however close they
// follow the last action of the same media.
bool IsTransportType(int type)
{
    switch (type) {
    case CAction::kPlay: case CAction::kStop: case CAction::kPause: case CAction::kClose:
    case CAction::kFrame: case CAction::kCue:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- the clock ---------------------------------------------------------------

void CDeckoraDoc::SetMixClock(CMixClock* clock)
{
    m_pMixClock = clock;
}

std::uint32_t CDeckoraDoc::GetSystemTime() const
{
    return (m_pMixClock ? *m_pMixClock : CMixClock::System()).Milliseconds();
}

// Sets the base so that system time minus base gives value at this moment. With a system time of
// 10000 and a value of 2500 the base is 7500. With 100 and 300 the subtraction wraps, and
// subtracting the base again still gives 300.
void CDeckoraDoc::AnchorClock(std::uint32_t value)
{
    // Unsigned: right across the wrap of the system time.
    m_clockBase = GetSystemTime() - value;
    // TickHousekeeping divides its work by this counter, so the first tick with housekeeping after
    // an anchor refreshes both the counter display and the meters.
    m_tickCounter = 0;
}

void CDeckoraDoc::FreezeClock()
{
    // The time is taken before the running flag drops. PostAction and HaltMix later anchor the
    // clock to this value, so it must be the moment of the freeze.
    m_frozenClock = GetMixTime();
    m_clockRunning = 0;
}

const CAppSettings& CDeckoraDoc::EngineSettings() const
{
    // Static because a reference is returned: without an application the caller still gets
    // settings that outlive the call.
    static const CAppSettings defaults;
    return m_pApp ? m_pApp->m_settings : defaults;
}

// ---- posting -------------------------------------------------------------------

int CDeckoraDoc::RecordAction(CAction* action, std::uint32_t time)
{
    // Returns 1 when the action has gone into the sequence, and 0 when it was filtered out, held
    // back or refused by the sequence. PostAction calls this before queueing, while the action is
    // sure to exist.
    const CAppSettings& settings = EngineSettings();
    CMedia* media = action->GetMedia();
    if (!m_recording)
        return 0;
    // The setting is one-based, with 0 meaning no filter: recOut 3 lets through actions on output
    // index 2 and drops the others.
    if (settings.recOut != 0 && settings.recOut != OutputOf(action) + 1)
        return 0;
    if (!CAction::GetTypeInfo(action->GetType()).recordable)
        return 0;
    // Too close to the last recorded action of the same media (RECINT); a
    // master fade has no media to be spaced from. The spacing thins dense moves
    // only: a Play or Stop dropped here would leave the replayed mix silent.
    // The same control's newer move replaces a held one; the held one is recorded
    // if the control rests (FlushHeldRecords).
    auto sameControl = [action](const CAction* held) {
        if (held->GetMedia() != action->GetMedia() || held->GetType() != action->GetType())
            return false;
        // For these three types parameter 0 says which control or slot is meant. Without comparing
        // it, a move of control 1 would throw away a held move of control 0 on the same media.
        const int type = action->GetType();
        const bool keyed = type == CAction::kControler || type == CAction::kEff || type == CAction::kEffVol;
        return !keyed || held->GetParam(0) == action->GetParam(0);
    };
    // Runs before the spacing test, so a newer move also discards the held one when it is itself
    // recorded at once. Otherwise the stale value would be flushed later, under an older start.
    for (auto it = m_heldRecords.begin(); it != m_heldRecords.end();) {
        if (sameControl(*it)) {
            delete *it;
            it = m_heldRecords.erase(it);
        } else {
            ++it;
        }
    }
    // With the last record at 1000 and recInt 50, an action at 1049 is held and one at 1050 is
    // recorded. The sum is made in 64 bits, so it cannot wrap near the top of the 32-bit time
    // range and let a close action through.
    if (media && media == m_lastRecordedMedia && !IsTransportType(action->GetType()) &&
        static_cast<std::uint64_t>(time) < static_cast<std::uint64_t>(m_lastRecordedTime) + static_cast<std::uint32_t>(settings.recInt)) {
        // A copy of its own is kept because the caller's action may be a local of a posting method
        // or may be freed by the tick. The held list owns the copy.
        auto* held = new CAction;
        held->CopyFrom(*action);
        held->SetStart(static_cast<int>(time));
        m_heldRecords.push_back(held);
        return 0;
    }
    // The start goes in before AddSorted, which places the action by it.
    action->SetStart(static_cast<int>(time));
    action->GetStartMesure().SetFromTime(time, m_tempo);
    // On a negative row the spacing fields below stay untouched, so the next action is not
    // measured against one that never entered the sequence.
    const int row = m_sequence.AddSorted(action, 0);
    if (row < 0)
        return 0;
    if (m_sequence.IsOwnSequence())
        SetModifiedFlag();
    // The hint pointer carries the row number itself, not an address; a view must cast it back to
    // an integer and not read through it.
    UpdateAllViews(m_pApp ? m_pApp->m_pMediaView : nullptr, kHintSequenceInsert,
                   reinterpret_cast<void*>(static_cast<std::intptr_t>(row)));
    m_lastRecordedTime = time;
    m_lastRecordedMedia = media;
    ++m_recordedActions;
    // The settings are noted at the Play so that RecordStartSettings can later tell which of them
    // were changed during the recording.
    if (action->GetType() == CAction::kPlay)
        NoteStartSettings(media, static_cast<int>(time));
    return 1;
}

// Adds an action whose start is already set. The last recorded time and media are left alone, so a
// late flush does not shift the spacing of new moves. The caller keeps the action: one caller
// deletes it afterwards, the other passes a local.
void CDeckoraDoc::AddRecordedCopy(CAction* action)
{
    const std::uint32_t time = static_cast<std::uint32_t>(action->GetStart());
    action->GetStartMesure().SetFromTime(time, m_tempo);
    const int row = m_sequence.AddSorted(action, 0);
    if (row < 0)
        return;
    if (m_sequence.IsOwnSequence())
        SetModifiedFlag();
    UpdateAllViews(m_pApp ? m_pApp->m_pMediaView : nullptr, kHintSequenceInsert,
                   reinterpret_cast<void*>(static_cast<std::intptr_t>(row)));
    ++m_recordedActions;
}

void CDeckoraDoc::FlushHeldRecords(bool all)
{
    // Held moves and noted settings are discarded once recording is off, so a final flush with all
    // set has to come before m_recording is cleared.
    if (!m_recording) {
        DropHeldRecords();
        m_startSettings.clear();
        return;
    }
    // Compared in 64 bits: a move held at 1020 with recInt 50 falls due at 1070. The start passes
    // through an unsigned 32-bit type first, so a value with the top bit set is not sign-extended.
    const std::uint64_t now = GetMixTime();
    const std::uint64_t rest = static_cast<std::uint32_t>(EngineSettings().recInt);
    // Due entries leave the held list before any is recorded, because AddRecordedCopy notifies
    // views and must not do so in the middle of the walk over that list.
    std::vector<CAction*> due;
    for (auto it = m_heldRecords.begin(); it != m_heldRecords.end();) {
        if (all || static_cast<std::uint64_t>(static_cast<std::uint32_t>((*it)->GetStart())) + rest <= now) {
            due.push_back(*it);
            it = m_heldRecords.erase(it);
        } else {
            ++it;
        }
    }
    for (CAction* held : due) {
        AddRecordedCopy(held);
        delete held;
    }
    // The start settings wait for the final flush: until then a setting may still change, and the
    // comparison with its value at the Play would come too early.
    if (all)
        RecordStartSettings();
}

namespace {

// The array positions carry meaning. The tone order matches toneTypes in RecordStartSettings, and
// a position in controls is the control number written to parameter 0 of the recorded action.
void ReadStartSettings(CMedia* media, CDeckoraDoc::StartSettings& s)
{
    s.tone[0] = media->GetGain();
    s.tone[1] = media->GetBass();
    s.tone[2] = media->GetMid();
    s.tone[3] = media->GetTreble();
    s.controls[0] = media->GetKillBass();
    s.controls[1] = media->GetKillMid();
    s.controls[2] = media->GetKillTreble();
    // Stored inverted: 1 means that the DSP is off, 0 that it is on.
    s.controls[3] = media->IsDspEnabled() ? 0 : 1;
    s.controls[4] = media->GetStereoMode() == 3 ? 1 : 0;
    s.controls[5] = media->IsMuted() ? 1 : 0;
    if (auto* music = dynamic_cast<CMusic*>(media)) {
        for (int slot = 1; slot <= 3; ++slot) {
            const CEffects* e = music->GetEffectInSlot(slot);
            // Slots count from 1 on the music and from 0 in the arrays. An empty slot gets -1 in
            // both, which RecordStartSettings takes as nothing to compare.
            s.effectOn[slot - 1] = e ? music->IsEffectEnabled(slot) : -1;
            s.effectMix[slot - 1] = e ? e->GetMix() : -1;
        }
    }
}

} // namespace

void CDeckoraDoc::NoteStartSettings(CMedia* media, int start)
{
    if (!media)
        return;
    // The first Play noted for a media wins. A later Play in the same recording keeps the earlier
    // values, since those are the ones the replay has to begin with.
    for (const StartSettings& s : m_startSettings)
        if (s.media == media)
            return;
    StartSettings s;
    s.media = media;
    s.start = start;
    ReadStartSettings(media, s);
    m_startSettings.push_back(s);
}

// Writes the value a setting had at the Play, at the time of the Play, when it differs from the
// present one. With a gain of 0 at the Play and 6 now, a gain action of 0 is added at the start;
// an unchanged gain adds nothing.
void CDeckoraDoc::RecordStartSettings()
{
    // The sequence keeps one action of a type per media and start: controls and
    // slots after the first go a millisecond apart, still within the Play's tick.
    const std::vector<StartSettings> noted = std::move(m_startSettings);
    m_startSettings.clear();
    for (const StartSettings& was : noted) {
        // The media may have left the document since its Play, so it is looked up before its
        // settings are read.
        if (FindMediaIndex(was.media) < 0)
            continue;
        StartSettings now;
        ReadStartSettings(was.media, now);
        auto add = [&](int type, int offset, int p0, int p1, bool two) {
            CAction action(type, was.media);
            action.SetParam(0, p0);
            if (two)
                action.SetParam(1, p1);
            action.SetStart(was.start + offset);
            AddRecordedCopy(&action);
        };
        const int toneTypes[4] = {CAction::kGain, CAction::kBass, CAction::kMid, CAction::kTreb};
        // The four tones share offset 0 because their types differ. Controls share one type, so
        // control 4 goes 4 ms after the Play.
        for (int i = 0; i < 4; ++i)
            if (now.tone[i] != was.tone[i])
                add(toneTypes[i], 0, was.tone[i], 0, false);
        for (int c = 0; c < 6; ++c)
            if (now.controls[c] != was.controls[c])
                add(CAction::kControler, c, c, was.controls[c], true);
        for (int slot = 0; slot < 3; ++slot) {
            // A slot that was empty at the Play or is empty now has no pair of values to compare.
            if (was.effectOn[slot] < 0 || now.effectOn[slot] < 0)
                continue;
            if (now.effectOn[slot] != was.effectOn[slot])
                add(CAction::kEff, slot, slot, was.effectOn[slot], true);
            if (now.effectMix[slot] != was.effectMix[slot])
                add(CAction::kEffVol, slot, slot + 1, was.effectMix[slot], true);
        }
    }
}

void CDeckoraDoc::DropHeldRecords()
{
    m_startSettings.clear();
    for (CAction* held : m_heldRecords)
        delete held;
    m_heldRecords.clear();
}

// Prepares the action, records it if recording is on, and then queues or runs it as the flags ask.
// With kPostQueue the pending list takes ownership; with flags 0 the action stays the caller's and
// may be a local. An action without a target is ignored.
void CDeckoraDoc::PostAction(CAction* action, std::uint32_t time, int flags, int length)
{
    if (!action || !HasTarget(action))
        return;
    // A stopped clock continues from where it stood when it starts again.
    if (!m_clockRunning)
        AnchorClock(m_frozenClock);

    CMedia* media = action->GetMedia();
    CMainWindow* frame = m_pApp ? m_pApp->m_pMainFrame : nullptr;
    switch (action->GetType()) {
    case CAction::kPlay: {
        // Tested while the flag still shows the state before this post, so armed recordings start
        // with the Play or frame that sets the clock going, not with later ones.
        if (!m_clockRunning && frame)
            frame->StartArmedRecordings();
        // The real time the media plays at its pitch.
        double real = std::max(length, 0);
        // Pitch is a percentage: 10000 ms at +25 gives 8000 ms. At -100 or below the speed is not
        // positive, so the length stays undivided.
        const double speed = 1.0 + media->GetPitch() / 100.0;
        if (speed > 0.0)
            real /= speed;
        const int ms = static_cast<int>(real);
        action->SetLength(ms);
        action->GetLengthMesure().SetFromTime(static_cast<std::uint32_t>(ms), m_tempo);
        // The action takes its own copy of the fade. PlayMediaWithFadeIn relies on this when it
        // restores the media's fade right after posting.
        action->GetFade().CopyFrom(media->GetFadeIn());
        action->GetFade().SetDirection(0);
        break;
    }
    case CAction::kStop:
        // The length of a Stop is the length of its fade-out, or 0 for an immediate stop.
        // Direction 1 marks the fade as going out, where a Play uses 0.
        if (media->GetFadeOut().IsEnabled()) {
            action->SetLength(media->GetFadeOut().GetLength());
            action->GetFade().CopyFrom(media->GetFadeOut());
            action->GetFade().SetDirection(1);
        } else {
            action->SetLength(0);
        }
        break;
    case CAction::kFrame:
        if (!m_clockRunning && frame)
            frame->StartArmedRecordings();
        action->SetLength(media->GetFrameLength());
        break;
    default:
        break;
    }

    // Recording comes before queueing: the tick started below may run and free the action.
    RecordAction(action, time);
    // Set here as well because RecordAction returns early, without touching the start, when it
    // does not record. InsertPending sorts by this value.
    action->SetStart(static_cast<int>(time));

    // Once queued the action may be run and freed by the tick below.
    const int type = action->GetType();
    if (flags & kPostQueue)
        InsertPending(action);
    // Mode 1 walks the pending list without housekeeping. Inside a running tick the call does
    // nothing, and the queued action waits for a walk to reach it.
    if (flags & kPostRunNow)
        ActionTick(1);
    // While recording, any posted action sets the clock going; otherwise a Play or a frame does.
    if (m_recording || type == CAction::kPlay || type == CAction::kFrame)
        m_clockRunning = 1;
}

// ---- the pending list ------------------------------------------------------------

void CDeckoraDoc::InsertPending(CAction* action)
{
    // The pending list owns what is inserted here. Into starts 100, 200, 300 a new 200 goes
    // directly before the 300, so it runs after the older 200.
    if (!action)
        return;
    // Before the first later start (or empty entry): equal starts keep their order.
    auto it = std::find_if(m_pendingList.begin(), m_pendingList.end(),
                           [action](const CAction* a) { return !a || a->GetStart() > action->GetStart(); });
    m_pendingList.insert(it, action);
}

// Appends without sorting. WalkPending stops at the first action not yet due, so a caller must add
// copies in ascending start order or use SchedulePendingCopy. The returned pointer still belongs
// to the list.
CAction* CDeckoraDoc::AddPendingCopy(const CAction* action)
{
    if (!action)
        return nullptr;
    auto* copy = new CAction;
    copy->CopyFrom(*action);
    m_pendingList.push_back(copy);
    return copy;
}

CAction* CDeckoraDoc::SchedulePendingCopy(const CAction* action, int start)
{
    if (!action)
        return nullptr;
    auto* copy = new CAction;
    copy->CopyFrom(*action);
    copy->SetStart(start);
    InsertPending(copy);
    return copy;
}

// Unlinks an entry without deleting it; the caller frees the action. Code that a handler can reach
// has to remove entries through here, or WalkPending would go on with an iterator to an erased
// entry.
std::list<CAction*>::iterator CDeckoraDoc::ErasePending(std::list<CAction*>::iterator it)
{
    // A handler may take entries off while the tick walks the list: the walk's
    // next entry moves on, and the entry being run is marked gone.
    if (m_walking) {
        // Moved on before the erase below, while the iterator is still valid.
        if (it == m_walkNext)
            ++m_walkNext;
        if (*it && *it == m_walkCurrent)
            m_walkCurrentGone = true;
    }
    return m_pendingList.erase(it);
}

// Mode 0 empties the list. Other modes take the actions that came from the sequence, plus empty
// entries, and leave those posted by hand.
void CDeckoraDoc::RemovePendingActions(int mode)
{
    for (auto it = m_pendingList.begin(); it != m_pendingList.end();) {
        CAction* action = *it;
        if (mode == 0 || !action || (action->GetTypeWord() & CAction::kFromSequence)) {
            // Unlinked before the delete, so that ErasePending can still compare the entry with
            // the one being run.
            it = ErasePending(it);
            delete action;
        } else {
            ++it;
        }
    }
}

void CDeckoraDoc::RemovePendingActionsOf(const CMedia* media)
{
    for (auto it = m_pendingList.begin(); it != m_pendingList.end();) {
        CAction* action = *it;
        if (action && action->GetMedia() == media) {
            it = ErasePending(it);
            delete action;
        } else {
            ++it;
        }
    }
}

// Ends the fade steps of one media that start before time. The list is sorted, so the first start
// at or past time ends the search; an entry starting exactly at time is left alone.
void CDeckoraDoc::FinishPendingFades(const CMedia* media, std::int64_t time)
{
    for (CAction* action : m_pendingList) {
        if (!action)
            continue;
        if (action->GetStart() >= time)
            break;
        const int type = action->GetType();
        if (action->GetMedia() == media && (type == CAction::kFadeInStep || type == CAction::kFadeOutStep))
            action->GetFade().Finish();
    }
}

void CDeckoraDoc::StopPendingVoices(const CMedia* media, std::int64_t time)
{
    for (CAction* action : m_pendingList) {
        if (!action)
            continue;
        if (action->GetStart() >= time)
            break;
        if (action->GetMedia() != media || action->GetType() != CAction::kVoice)
            continue;
        // The type alone is not enough: AddPendingCopy and SchedulePendingCopy create plain
        // CAction objects, for which this cast gives null.
        if (auto* voice = dynamic_cast<CActionVoice*>(action))
            voice->StopSpeaking();
    }
}

// ---- the running list ------------------------------------------------------------

CAction* CDeckoraDoc::FindRunningEntry(const CMedia* media) const
{
    for (CAction* entry : m_runningList)
        if (entry && entry->GetMedia() == media)
            return entry;
    return nullptr;
}

// Unlike FindRunningEntry, this hands ownership to the caller, who must delete the entry or list
// it again.
CAction* CDeckoraDoc::TakeRunningEntry(const CMedia* media)
{
    for (auto it = m_runningList.begin(); it != m_runningList.end(); ++it) {
        CAction* entry = *it;
        if (entry && entry->GetMedia() == media) {
            m_runningList.erase(it);
            return entry;
        }
    }
    return nullptr;
}

// Keeps entries that came from the sequence; the others are stopped and freed, and empty entries
// are dropped. Each leaves the list before its media is stopped, as in StopRunningEntries.
void CDeckoraDoc::StopUnsequencedEntries()
{
    for (auto it = m_runningList.begin(); it != m_runningList.end();) {
        CAction* entry = *it;
        if (entry && (entry->GetTypeWord() & CAction::kFromSequence)) {
            ++it;
            continue;
        }
        it = m_runningList.erase(it);
        if (entry && entry->GetMedia())
            StopMediaNow(entry->GetMedia(), 0);
        delete entry;
    }
}

void CDeckoraDoc::StopRunningEntries(int unload, int mode)
{
    for (auto it = m_runningList.begin(); it != m_runningList.end();) {
        CAction* entry = *it;
        CMedia* media = entry ? entry->GetMedia() : nullptr;
        // Mode 0 chooses all entries and mode 1 those from the sequence. Entries without a media
        // are removed in any mode, as there is nothing to keep playing.
        const bool chosen = mode == 0 || (mode == 1 && entry && (entry->GetTypeWord() & CAction::kFromSequence));
        if (media && !chosen) {
            ++it;
            continue;
        }
        // Off the list first: stopping a media may look at the list.
        it = m_runningList.erase(it);
        if (media) {
            StopMediaNow(media, 0);
            if (unload)
                UnloadMedia(media);
        }
        delete entry;
    }
}

// Stops and unloads what is running, clears all pending actions and sets the clock back to the
// frozen time. WalkPending calls it when a handler reports failure.
void CDeckoraDoc::HaltMix()
{
    StopRunningEntries(1, 0);
    RemovePendingActions(0);
    m_clockRunning = 0;
    AnchorClock(m_frozenClock);
}

// ---- the tick ----------------------------------------------------------------------

int CDeckoraDoc::RunHandler(CAction* action)
{
    const Handler handler = GetHandler(action->GetType());
    // A type without a handler yields 0, the same as a handler that asks for nothing: the action
    // stays pending.
    return handler ? (this->*handler)(action, action->GetMedia()) : 0;
}

// Runs the due actions in list order. Returns 1 when the walk came to its natural end and 0 when a
// handler failed or ended the tick; on 0 ActionTick leaves out the housekeeping.
int CDeckoraDoc::WalkPending(std::int32_t clock)
{
    auto it = m_pendingList.begin();
    while (it != m_pendingList.end()) {
        CAction* action = *it;
        auto next = std::next(it);
        if (!action) {
            it = next;
            continue;
        }
        if ((action->GetTypeWord() & CAction::kTypeMask) >= CAction::kTypeCount) {
            // Not a type of ours: dropped unrun.
            m_pendingList.erase(it);
            delete action;
            it = next;
            continue;
        }
        // An entry with nothing in its type word but perhaps the sequence bit is stepped over and
        // stays listed; its start is not looked at, so it does not end the walk.
        if ((action->GetTypeWord() & ~CAction::kFromSequence) == 0) {
            it = next;
            continue;
        }
        // The list is in start order: the first action not yet due ends the walk.
        if (action->GetStart() > clock || !HasTarget(action))
            break;

        m_walking = true;
        // Shared with ErasePending, which corrects these fields when the handler removes entries.
        // An action the handler inserts between the current entry and this one is passed over now
        // and met by the next walk.
        m_walkNext = next;
        m_walkCurrent = action;
        m_walkCurrentGone = false;
        const int result = RunHandler(action);
        m_walking = false;
        next = m_walkNext;
        const bool gone = m_walkCurrentGone;
        m_walkCurrent = nullptr;

        // HaltMix deletes all pending actions, including the one just run, so neither action nor
        // next may be used after it.
        if (result < 0) {
            HaltMix();
            return 0;
        }
        // When the handler removed its own entry, the action may already be deleted, so it is
        // neither read nor erased again.
        if (!gone) {
            // Comes before the freeing below because the row is read from the action.
            if ((result & kResultSelect) && !m_recording && !m_renderMode && m_pApp && m_pApp->m_pActionView)
                m_pApp->m_pActionView->SelectItem(action->GetRow());
            // Freeing always unlinks: a freed action never stays listed.
            if (result & (kResultFree | kResultUnlink))
                m_pendingList.erase(it);
            // Without a free or unlink bit the entry stays listed and runs again on the next walk
            // while it is due. Unlink alone leaves the action alive, in other hands than the
            // list's.
            if (result & kResultFree)
                delete action;
        }
        if (result & kResultEndTick)
            return 0;
        it = next;
    }
    return 1;
}

void CDeckoraDoc::TickHousekeeping(std::int32_t clock)
{
    // End of the mix: stop, or start again from the mix start when looping.
    if (static_cast<std::int64_t>(clock) > static_cast<std::int64_t>(m_mixEnd) && m_mixPlaying && !m_recording) {
        StopSequence();
        if (m_loop) {
            // The loop is queued first, then the clock is set to the mix start. The frozen time
            // follows, so that a later halt returns there and not to an older position.
            QueueSequenceFrom(m_mixStart);
            m_clockRunning = 1;
            AnchorClock(m_mixStart);
            m_frozenClock = m_mixStart;
            m_mixPlaying = 1;
            // The loop's start plays now, as a mix's start does (the tick is busy: walk here).
            m_startTick = true;
            WalkPending(static_cast<std::int32_t>(m_mixStart));
            m_startTick = false;
        } else {
            OnMixEnded();
        }
    }
    for (CMedia* media : m_waveEditorList)
        if (media && media->IsPlaying())
            media->NotifyLevel();
    const CAppSettings& settings = EngineSettings();
    // Shown on every second tick, unless bit 2 of tmode turns it off.
    if (m_tickCounter % 2 == 0 && !(settings.tmode & 2) && m_pApp && m_pApp->m_pTableView)
        m_pApp->m_pTableView->ShowCounterTime(static_cast<std::uint32_t>(clock));
    // Aims at about 50 refreshes a second: 200 ticks a second give every fourth tick. Below 50 the
    // division gives 0, and the lower bound of 1 keeps the modulo valid.
    const int every = std::max(1, m_ticksPerSecond / 50);
    if (m_tickCounter % every == 0)
        RefreshMeters();
    ++m_tickCounter;
}

void CDeckoraDoc::RefreshMeters()
{
    if (m_renderMode)
        return;
    // The elapsed text in the sequencer changes on one refresh in ten, the strips on each of them.
    const int k = m_meterRefreshCount % 10;
    CMixerTableWindow* table = m_pApp ? m_pApp->m_pTableView : nullptr;
    CSequencerWindow* sequencer = m_pApp ? m_pApp->m_pActionView : nullptr;
    for (CAction* entry : m_runningList) {
        CMedia* media = entry ? entry->GetMedia() : nullptr;
        if (!media || !media->IsPlaying())
            continue;
        const int slot = FindChannelOfMedia(media);
        // For a paused media the strip gets its time and cursor without a level, unless the table
        // shows meters during a pause.
        if (media->IsPaused() && !(table && table->HasPausedMeters())) {
            int cursor = 0;
            const int time = media->GetTimeAndCursor(&cursor);
            if (table && slot >= 0)
                table->UpdateStripPlayTimeForMedia(slot, time, cursor);
            continue;
        }
        int sample = 0, time = 0;
        const int level = media->GetLevel(&sample, &time);
        // A negative row means the entry has no line in the sequencer. The position is held at 0
        // or above for display.
        if (k == 0 && entry->GetRow() >= 0 && sequencer)
            sequencer->SetElapsedText(entry->GetRow(), std::max(0, media->GetAudiblePosition()));
        if (table && slot >= 0)
            table->UpdateStripPlayTime(slot, time, level, sample);
    }
    ++m_meterRefreshCount;
}

int CDeckoraDoc::ActionTick(int mode)
{
    // A tick asked for from inside a tick (a handler posting with flag 2) returns at once.
    if (m_tickBusy.exchange(1))
        return 1;
    ++m_ticksRun;
    // Held moves are flushed even when the clock test below keeps the walk from running.
    FlushHeldRecords(false);
    const auto clock = static_cast<std::int32_t>(GetMixTime());
    // A mix time with the top bit set reads as negative here and runs nothing. The order of the
    // tests matters: mode 1 and rendering still walk the list and skip the housekeeping alone.
    if (clock >= 0 && WalkPending(clock) && mode != 1 && !m_renderMode)
        TickHousekeeping(clock);
    m_tickBusy.exchange(0);
    return 1;
}

// ---- posting operations ---------------------------------------------------------------

int CDeckoraDoc::PostAndRun(CAction& action, std::uint32_t time, Handler handler)
{
    // With flags 0 the action is recorded but not queued, so it can live on the caller's stack.
    // The handler then runs directly, without waiting for a tick, and its result goes back to the
    // caller; the free and unlink bits are not acted on here.
    PostAction(&action, time, 0, 0);
    return (this->*handler)(&action, action.GetMedia());
}

namespace {

std::uint32_t MixerBit(int fromMixer)
{
    return fromMixer ? CAction::kFromMixer : 0u;
}

CAction* NewPlayAction(CMedia* media)
{
    // Allocated because the pending list takes it over. Volume, balance, position and pitch are
    // captured at the time of posting, so later changes to the media do not alter the queued Play.
    auto* action = new CAction(CAction::kPlay, media);
    action->SetParam(0, media->GetVolume());
    action->SetParam(1, media->GetBalance());
    action->SetParam(2, media->GetAbsolutePosition());
    action->SetParamFloat(3, static_cast<float>(media->GetPitch()));
    return action;
}

} // namespace

int CDeckoraDoc::PlayMedia(CMedia* media, std::uint32_t time)
{
    if (!media)
        return 0;
    // A station still opening plays once it has opened.
    if (media->GetKind() != CMedia::kVideo && !LoadMediaIntoChannel(media, 1))
        return PlayWhenOpen(media, 1);
    // The length is what remains from the current position: an end of 180000 and a position of
    // 30000 give 150000 ms before PostAction allows for the pitch.
    PostAction(NewPlayAction(media), time, kPostQueue | kPostRunNow,
               media->GetEndPos() - media->GetAbsolutePosition());
    return 1;
}

int CDeckoraDoc::PlayFrame(CMedia* media, std::uint32_t time)
{
    if (!media)
        return 0;
    // A station still opening plays once it has opened.
    if (media->GetKind() != CMedia::kVideo && !LoadMediaIntoChannel(media, 0))
        return PlayWhenOpen(media, 3);
    auto* action = new CAction(CAction::kFrame, media);
    action->SetParam(0, media->GetFrameLength());
    action->SetParam(1, media->GetAbsolutePosition());
    PostAction(action, time, kPostQueue | kPostRunNow, 0);
    return 1;
}

int CDeckoraDoc::PlayMediaWithFadeIn(CMedia* media, std::uint32_t time)
{
    if (!media)
        return 0;
    // A station still opening plays once it has opened.
    if (media->GetKind() != CMedia::kVideo && !LoadMediaIntoChannel(media, 1))
        return PlayWhenOpen(media, 2);
    // A fade-in for this posting only when the media has none of its own.
    CFade& fade = media->GetFadeIn();
    // The media's own fade is borrowed: saved, enabled if needed, copied into the action by
    // PostAction, then put back. The restore has to follow the post, or the action would get the
    // unchanged fade.
    CFade saved;
    saved.CopyFrom(fade);
    if (!fade.IsEnabled()) {
        fade.SetEnabled(1);
        fade.SetShape(3);
        fade.SetLength(EngineSettings().mixDuree);
    }
    // Queued without kPostRunNow, so the Play waits for a later tick.
    PostAction(NewPlayAction(media), time, kPostQueue, media->GetEndPos() - media->GetAbsolutePosition());
    fade.CopyFrom(saved);
    return 1;
}

int CDeckoraDoc::StopMedia(CMedia* media, std::uint32_t time)
{
    // A media still opening is not playing yet, so the opening is cancelled and no Stop is posted
    // or recorded.
    if (media && IsOpeningInBackground(media)) {
        CancelBackgroundOpen(media);
        return 1;
    }
    if (!media || !(media->IsPlaying() || media->IsPaused()))
        return 0;
    PostAction(new CAction(CAction::kStop, media), time, kPostQueue | kPostRunNow, 0);
    return 1;
}

int CDeckoraDoc::StopMediaWithFadeOut(CMedia* media, std::uint32_t time)
{
    if (!media || !(media->IsPlaying() || media->IsPaused()))
        return 0;
    CFade& fade = media->GetFadeOut();
    CFade saved;
    saved.CopyFrom(fade);
    // PostAction takes both the length and the fade of a Stop from the media, so the temporary
    // fade must be enabled before the post and removed after it.
    if (!fade.IsEnabled()) {
        fade.SetEnabled(1);
        fade.SetShape(3);
        fade.SetLength(EngineSettings().mixDuree);
    }
    PostAction(new CAction(CAction::kStop, media), time, kPostQueue, 0);
    fade.CopyFrom(saved);
    return 1;
}

void CDeckoraDoc::PauseMedia(CMedia* media, std::uint32_t time)
{
    if (!media)
        return;
    CAction action(CAction::kPause, media);
    PostAndRun(action, time, &CDeckoraDoc::RunPauseAction);
}

void CDeckoraDoc::CueMedia(CMedia* media, std::uint32_t time)
{
    if (!media)
        return;
    CAction action(CAction::kCue, media);
    // The cue position is stored in the action, so a recorded cue carries the position of this
    // moment.
    action.SetParam(0, media->GetCuePosition());
    PostAndRun(action, time, &CDeckoraDoc::RunCueAction);
}

void CDeckoraDoc::CloseMedia(CMedia* media, std::uint32_t time)
{
    if (media && IsOpeningInBackground(media)) {
        CancelBackgroundOpen(media);
        return;
    }
    if (!media || !(media->GetOpenFlag() & 1))
        return;
    // Outside a recording a Close does not set the clock going, so a queued one could wait
    // indefinitely. With the clock stopped the media is unloaded here at once, unrecorded.
    if (!m_clockRunning) {
        UnloadMedia(media);
        return;
    }
    PostAction(new CAction(CAction::kClose, media), time, kPostQueue, 0);
}

void CDeckoraDoc::SetMediaVolume(CMedia* media, std::uint32_t time, int volume, int fromMixer, int skipSame)
{
    // With skipSame an unchanged value is dropped before posting, so it neither enters the
    // recording nor replaces a held move.
    if (!media || (skipSame && volume == media->GetVolume()))
        return;
    CAction action(CAction::kVol | MixerBit(fromMixer), media);
    action.SetParam(0, volume);
    PostAndRun(action, time, &CDeckoraDoc::RunVolumeAction);
}

void CDeckoraDoc::SetCrossFadeVolume(CMedia* media, std::uint32_t time, int volume)
{
    if (!media)
        return;
    CAction action(CAction::kCrossFade, media);
    action.SetParam(0, volume);
    PostAndRun(action, time, &CDeckoraDoc::RunCrossFadeAction);
}

void CDeckoraDoc::SetMediaPan(CMedia* media, std::uint32_t time, int balance, int fromMixer, int skipSame)
{
    if (!media || (skipSame && balance == media->GetBalance()))
        return;
    CAction action(CAction::kPan | MixerBit(fromMixer), media);
    action.SetParam(0, balance);
    PostAndRun(action, time, &CDeckoraDoc::RunPanAction);
}

void CDeckoraDoc::SetMediaTone(CMedia* media, std::uint32_t time, int level, int type, int fromMixer, int skipSame)
{
    if (!media)
        return;
    int current = 0;
    Handler handler = nullptr;
    switch (type) {
    case CAction::kBass:
        current = media->GetBass();
        handler = &CDeckoraDoc::RunBassAction;
        break;
    case CAction::kMid:
        current = media->GetMid();
        handler = &CDeckoraDoc::RunMidAction;
        break;
    case CAction::kTreb:
        current = media->GetTreble();
        handler = &CDeckoraDoc::RunTrebleAction;
        break;
    default:
        // Types other than the three tones leave before anything is posted, so handler is set
        // whenever PostAndRun is reached.
        return;
    }
    if (skipSame && level == current)
        return;
    CAction action(static_cast<std::uint32_t>(type) | MixerBit(fromMixer), media);
    action.SetParam(0, level);
    PostAndRun(action, time, handler);
}

void CDeckoraDoc::SetMediaGain(CMedia* media, std::uint32_t time, int dB, int fromMixer, int skipSame)
{
    if (!media || (skipSame && dB == media->GetGain()))
        return;
    CAction action(CAction::kGain | MixerBit(fromMixer), media);
    action.SetParam(0, dB);
    PostAndRun(action, time, &CDeckoraDoc::RunGainAction);
}

int CDeckoraDoc::SetMediaOutput(CMedia* media, std::uint32_t time, int output, int fromMixer)
{
    if (!media)
        return 0;
    CAction action(CAction::kOut | MixerBit(fromMixer), media);
    action.SetParam(0, output);
    return PostAndRun(action, time, &CDeckoraDoc::RunOutputAction);
}

void CDeckoraDoc::SetMediaPitch(CMedia* media, std::uint32_t time, double pitch, int fromMixer)
{
    if (!media)
        return;
    CAction action(CAction::kPitch | MixerBit(fromMixer), media);
    action.SetParamFloat(0, static_cast<float>(pitch));
    PostAndRun(action, time, &CDeckoraDoc::RunPitchAction);
}

void CDeckoraDoc::BendMediaPitch(CMedia* media, std::uint32_t time, double bend, int fromMixer)
{
    // A stopped media has nothing to bend, so the request is neither applied nor recorded.
    if (!media || media->IsStopped())
        return;
    CAction action(CAction::kPitchBend | MixerBit(fromMixer), media);
    action.SetParamFloat(0, static_cast<float>(bend));
    PostAndRun(action, time, &CDeckoraDoc::RunPitchBendAction);
}

void CDeckoraDoc::MoveMedia(CMedia* media, std::uint32_t time, int delta)
{
    if (!media)
        return;
    // A live stream has no end to hold the jump to: it refuses the move itself, saying why.
    if (media->IsLive()) {
        media->MovePosition(delta);
        return;
    }
    const int position = media->GetAbsolutePosition();
    if (position < 0)
        return;
    const std::int64_t end = media->GetEndPos();
    // Negated in 64 bits, since the smallest int has no positive counterpart in 32. From 3000 a
    // delta of -5000 becomes a seek to 0; at 0 already nothing is posted.
    if (delta < 0 && -static_cast<std::int64_t>(delta) > position) {
        if (position != 0)
            SeekMedia(media, time, 0);
        return;
    }
    // With an end of 200000 a delta of 1000 from 199500 becomes a seek to the end, while from
    // 199501 it is dropped. A move landing exactly on the end is posted as a normal move.
    if (static_cast<std::int64_t>(position) + delta > end) {
        // Close to the end already: the jump is dropped.
        if (position <= end - 500)
            SeekMedia(media, time, std::max(0, media->GetEndPos() - media->GetStartPos()));
        return;
    }
    CAction action(CAction::kMove, media);
    action.SetParam(0, delta);
    PostAndRun(action, time, &CDeckoraDoc::RunMoveAction);
}

void CDeckoraDoc::SeekMedia(CMedia* media, std::uint32_t time, int position)
{
    if (!media || position < 0)
        return;
    CAction action(CAction::kSeek, media);
    action.SetParam(0, position);
    PostAndRun(action, time, &CDeckoraDoc::RunSeekAction);
}

void CDeckoraDoc::SetMediaFrameBeat(CMedia* media, std::uint32_t time, float beats)
{
    if (!media)
        return;
    CAction action(CAction::kFrameBeat, media);
    action.SetParamFloat(0, beats);
    PostAndRun(action, time, &CDeckoraDoc::RunFrameBeatAction);
}

void CDeckoraDoc::SetMediaEffect(CMedia* media, std::uint32_t time, int slot, int on, int fromMixer)
{
    if (!media)
        return;
    CAction action(CAction::kEff | MixerBit(fromMixer), media);
    action.SetParam(0, slot);
    action.SetParam(1, on);
    PostAndRun(action, time, &CDeckoraDoc::RunEffectAction);
}

void CDeckoraDoc::SetMediaEffectVolume(CMedia* media, std::uint32_t time, int slot, int volume, int fromMixer)
{
    if (!media)
        return;
    CAction action(CAction::kEffVol | MixerBit(fromMixer), media);
    action.SetParam(0, slot);
    action.SetParam(1, volume);
    PostAndRun(action, time, &CDeckoraDoc::RunEffectVolumeAction);
}

void CDeckoraDoc::SetMediaControl(CMedia* media, std::uint32_t time, int control, int value, int fromMixer)
{
    if (!media)
        return;
    CAction action(CAction::kControler | MixerBit(fromMixer), media);
    action.SetParam(0, control);
    action.SetParam(1, value);
    PostAndRun(action, time, &CDeckoraDoc::RunControlAction);
}

void CDeckoraDoc::ApplyFrameEffect(CMedia* media, std::uint32_t time)
{
    // Only on a running frame loop (the media is paused).
    if (!media || !media->IsPaused())
        return;
    CAction action(CAction::kFrameEff, media);
    PostAndRun(action, time, &CDeckoraDoc::RunFrameEffectAction);
}

// Acts on the media directly: nothing is posted, so a scratch is not recorded and the time goes
// unused.
void CDeckoraDoc::ScratchMedia(CMedia* media, std::uint32_t, int delta)
{
    if (!media)
        return;
    const int position = media->GetAbsolutePosition();
    if (position < 0)
        return;
    // Going back is cut to what is left, so -500 at 300 becomes -300. Going past the end is
    // refused as a whole, not shortened.
    if (delta < 0 && -static_cast<std::int64_t>(delta) > position)
        delta = -position;
    if (static_cast<std::int64_t>(position) + delta > media->GetEndPos())
        return;
    media->Nudge(delta);
    // RefreshMeters passes over media that are not playing, so their strip position has to be set
    // here.
    if (!media->IsPlaying()) {
        int slot = -1;
        if (CMixerTableWindow* table = StripOf(media, &slot))
            table->SetStripPosition(slot, media->GetAbsolutePosition());
    }
    // Refreshed at once so that the strips follow the hand without waiting for the next tick.
    RefreshMeters();
}
