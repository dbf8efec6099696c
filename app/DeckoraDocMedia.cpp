// The document's media list and its channel slots: deciding what a file is,
// adding media with unique ids, removing them, loading them onto their outputs
// and channels, tempo matching, and spreading the sequence over the channels.
// User-interface thread only.
#include "app/DeckoraDoc.h"

#include "app/Action.h"
#include "app/Audio.h"
#include "app/ConsoleNote.h"
#include "app/DeckoraApp.h"
#include "app/DocumentView.h"
#include "app/Fade.h"
#include "app/FileInfo.h"
#include "app/FileNames.h"
#include "app/MainWindow.h"
#include "app/MediaFilter.h"
#include "app/MediaListWindow.h"
#include "app/MediaPathResolver.h"
#include "app/MediaWnd.h"
#include "app/MixerTableWindow.h"
#include "app/Music.h"
#include "app/SequencerWindow.h"
#include "app/StationOpener.h"
#include "app/TempoDetection.h"
#include "app/Video.h"
#include "app/VideoOutput.h"
#include "audio/FileKinds.h"
#include "audio/SoundCard.h"
#include "platform/media/PreopenedMedia.h"
#include "platform/win/RegularFile.h"
#include "platform/win/SystemClock.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>

namespace {

std::string Upper(std::string s)
{
    // toupper is undefined for a negative char, so each byte passes through unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the field is upper-cased here; the text must already come in upper case, or nothing with a
// letter in it can match. With exact set the whole field must equal the text, otherwise the text
// may stand anywhere in it: "LOVE" is found in "Love Song", but is not an exact match. An empty
// text is found in every field when exact is off.
bool FieldMatches(const std::string& field, const std::string& text, int exact)
{
    const std::string f = Upper(field);
    return exact ? f == text : f.find(text) != std::string::npos;
}

// Lets AddMediaFile treat a title made only of spaces or tabs as no title at all.
std::string TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// The pitch is a percentage of change in speed. Within these limits the factor 1 + p / 100 runs
// from 0.05 to 2.25, so it never reaches zero. A NaN fails both comparisons and is refused.
bool PitchInRange(double p)
{
    return p >= -95.0 && p <= 125.0;
}

} // namespace

// ---- Channel slots ----------------------------------------------------------------

int CDeckoraDoc::GetChannelCount() const
{
    return m_pApp ? m_pApp->m_settings.channelCount : 4;
}

// A count out of range is not clamped to the nearest limit but falls back to 4, the same number
// GetChannelCount gives without an application. The lower limit matters to AssignSequenceChannels,
// which turns back to channel n - 2 and needs that to be 0 or more.
void CDeckoraDoc::SetChannelCount(int count)
{
    if (count < 2 || count > kChannelSlots)
        count = 4;
    if (m_pApp)
        m_pApp->m_settings.channelCount = count;
}

CMedia* CDeckoraDoc::GetChannelMedia(int slot) const
{
    return slot >= 0 && slot < kChannelSlots ? m_channelSlots[slot] : nullptr;
}

// Any channel number is wrapped onto a slot: with 4 channels, 5 gives slot 1 and -1 gives slot 3.
// The slot is simply overwritten; the media that held it is neither closed nor reported to the
// views. The slot used is returned.
int CDeckoraDoc::SetChannelMedia(CMedia* media, int channel)
{
    int slot = channel % GetChannelCount();
    if (slot < 0)
        slot += GetChannelCount();
    m_channelSlots[slot] = media;
    return slot;
}

void CDeckoraDoc::ClearChannel(int slot)
{
    if (slot < 0 || slot >= kChannelSlots)
        return;
    // The views are told while the slot still holds its media, so they can look it up during the
    // update. The hint carries the slot number itself in the pointer, not an address to read from.
    UpdateAllViews(nullptr, kHintClearChannel, reinterpret_cast<void*>(static_cast<intptr_t>(slot)));
    m_channelSlots[slot] = nullptr;
}

int CDeckoraDoc::GetNewMediaChannel() const
{
    // Channels are dealt out in turn by the size of the list before the new media joins it: the
    // sixth media finds five in the list and, with 4 channels, gets channel 1. AddMediaFile
    // therefore asks before it calls InsertMedia.
    return GetMediaCount() % GetChannelCount();
}

// The media must not be null. Its own channel number stays as it is; only the result is wrapped,
// so -1 with 4 channels gives slot 3.
int CDeckoraDoc::GetMediaChannel(const CMedia* media) const
{
    // A negative channel number still lands on a slot.
    const int n = GetChannelCount();
    const int slot = media->GetChannel() % n;
    return slot < 0 ? slot + n : slot;
}

int CDeckoraDoc::FindChannelOfMedia(const CMedia* media) const
{
    // Without this test a null media would match the first empty slot.
    if (!media)
        return -1;
    const int n = std::min(GetChannelCount(), static_cast<int>(kChannelSlots));
    for (int i = 0; i < n; ++i)
        if (m_channelSlots[i] == media)
            return i;
    return -1;
}

void CDeckoraDoc::ShowMediaInMixer(CMedia* media, int slot)
{
    // During a render the mixer window is left alone, as in the other methods here that load, stop
    // or unload a media.
    if (m_pApp && m_pApp->m_pTableView && !m_renderMode)
        m_pApp->m_pTableView->ShowStripMedia(media, slot);
}

// ---- The media list ---------------------------------------------------------------

CMedia* CDeckoraDoc::CreateMedia(int kind)
{
    // The caller owns the new media until it hands it to the list. An unknown kind gives null,
    // which AddMediaFile and CloneMedia both check for.
    switch (kind) {
    case CMedia::kMusic:
        return new CMusic;
    case CMedia::kVideo:
        return new CVideo;
    case CMedia::kAudio:
        return new CAudio;
    default:
        return nullptr;
    }
}

// The copy belongs to the caller and is not in the media list. CloneMedia does not ask for a new
// id; that happens only when the copy goes through InsertMedia.
CMedia* CDeckoraDoc::CloneMedia(const CMedia* media)
{
    if (!media)
        return nullptr;
    CMedia* copy = CreateMedia(media->GetKind());
    if (copy)
        copy->CopyFrom(*media);
    return copy;
}

// Puts a media that must not be null into the list, with the index clamped to its ends. The id is
// chosen before the insertion, so the search for a used id cannot run into the media itself. The
// id index is told after the insertion, when the list already holds it.
int CDeckoraDoc::InsertMedia(int index, CMedia* media)
{
    if (index < 0)
        index = 0;
    if (index > GetMediaCount())
        index = GetMediaCount();
    AssignMediaId(media);
    // The colour follows the number of media present before this one, not the position it is
    // inserted at.
    media->SetColourPreset(GetMediaCount());
    m_mediaList.insert(m_mediaList.begin() + index, media);
    m_idIndex.Added(m_mediaList, media);
    SetModifiedFlag();
    return 1;
}

// Compares pointers only and never reads the media, so it can also be asked about a pointer that
// may no longer be in the list.
int CDeckoraDoc::FindMediaIndex(const CMedia* media) const
{
    if (!media)
        return -1;
    for (int i = 0; i < GetMediaCount(); ++i)
        if (m_mediaList[static_cast<size_t>(i)] == media)
            return i;
    return -1;
}

// A media that is not in the list is ignored. The object is not freed here: that stays with the
// caller.
void CDeckoraDoc::RemoveMedia(CMedia* media)
{
    const int index = FindMediaIndex(media);
    if (index >= 0)
        RemoveMediaAt(index);
}

void CDeckoraDoc::RemoveMediaAt(int index)
{
    if (index < 0 || index >= GetMediaCount())
        return;
    CMedia* media = m_mediaList[static_cast<size_t>(index)];
    if (media) {
        // Its pending actions go first: none may run on a media about to be freed.
        // The walk-safe removal keeps a tick that is running over the list valid.
        RemovePendingActionsOf(media);
        // Drops a Play waiting for a station as well as the opening itself, so OnStationOpened has
        // no request left for this media.
        CancelBackgroundOpen(media);
        // The held records are owned by their list, so each one is deleted before its pointer is
        // erased; erase returns the next position to go on from.
        for (auto it = m_heldRecords.begin(); it != m_heldRecords.end();) {
            if ((*it)->GetMedia() == media) {
                delete *it;
                it = m_heldRecords.erase(it);
            } else {
                ++it;
            }
        }
        // Lost actions count as a change to the document only when the sequence is its own one.
        if (m_sequence.RemoveMediaActions(media) > 0 && m_sequence.IsOwnSequence())
            SetModifiedFlag();
        // The media's own running entries are still in the list at this point. HaltMedia looks
        // only for entries of other media, so they do not keep the clock going.
        if (media->IsPlaying())
            HaltMedia(media, 1);
        CloseMediaFile(media);
        // The caller frees the media next: its effect sheet and wave editor,
        // which a closed media may still have, must not outlive it.
        media->CloseView();
        media->CloseEffectsWindow();
        // CloseMediaFile takes the media off this list only if its window is still attached after
        // the notice, so it is taken off here in every case.
        m_waveEditorList.erase(std::remove(m_waveEditorList.begin(), m_waveEditorList.end(), media),
                               m_waveEditorList.end());
        // A media can have more than one running entry; they are taken out and freed one by one
        // until none is left.
        while (CAction* entry = TakeRunningEntry(media))
            delete entry;
        // Every slot and every strip that holds it lets go: the caller frees the media next.
        for (CMedia*& slot : m_channelSlots)
            if (slot == media)
                slot = nullptr;
        if (m_pApp && m_pApp->m_pTableView)
            m_pApp->m_pTableView->ClearStripsOfMedia(media);
    }
    // The id index is told while the list still holds the media, the mirror of InsertMedia, which
    // tells it after inserting.
    m_idIndex.Removing(m_mediaList, media);
    m_mediaList.erase(m_mediaList.begin() + index);
    SetModifiedFlag();
}

// Zero always counts as used, so AssignMediaId never gives it to a media.
int CDeckoraDoc::IsMediaIdUsed(std::uint32_t id) const
{
    if (id == 0)
        return 1;
    return m_idIndex.Find(m_mediaList, id) ? 1 : 0;
}

// The id is a sum of the title's bytes, the stream size and the file time, wrapping at 32 bits.
// Title "AB", size 1000 and time 5000 give 65 + 66 + 1000 + 5000 = 6131. These values must be set
// before the call, which is why AddMediaFile sets the stream size ahead of InsertMedia.
void CDeckoraDoc::AssignMediaId(CMedia* media)
{
    std::uint32_t id = 0;
    // The cast to signed char makes the sum the same whether the platform's plain char is signed
    // or not: a byte 0xE9 counts as -23 everywhere.
    for (char c : media->GetTitle())
        id += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
    id += static_cast<std::uint32_t>(media->GetStreamSize());
    id += static_cast<std::uint32_t>(media->GetFileTime());

    // On a clash the next ten numbers are tried first: 6131 moves to 6132, and at most to 6141.
    // Then come ten tries that alternate between a random number and the system clock, and last an
    // upward search from the latest try.
    if (IsMediaIdUsed(id)) {
        std::uint32_t tried = id;
        bool found = false;
        for (int k = 1; k <= 10 && !found; ++k) {
            tried = id + static_cast<std::uint32_t>(k);
            found = !IsMediaIdUsed(tried);
        }
        for (int k = 0; k < 10 && !found; ++k) {
            tried = (k % 2 == 0) ? static_cast<std::uint32_t>(std::rand())
                                 : SystemClock::Milliseconds() + static_cast<std::uint32_t>(k);
            found = !IsMediaIdUsed(tried);
        }
        // Two media with one id would bind actions and slots to the wrong one:
        // go on upwards until a free value turns up (the list is finite).
        while (!found) {
            // The increment wraps from the highest value to 0, which IsMediaIdUsed refuses, and
            // goes on from 1.
            ++tried;
            found = !IsMediaIdUsed(tried);
        }
        id = tried;
    }
    media->SetMediaId(id);
}

// ---- Adding files ------------------------------------------------------------------

int CDeckoraDoc::ProbeMediaFile(const std::string& path, int* length, int* size, int* sampleRate, int* fileTime)
{
    // Returns the media kind, or -1 if the file is not one to add. Each test runs only while the
    // kind is still unknown, in the order video, station by its name, music, then MIDI or stream.
    // A file that fails as one kind can thus still be accepted as a later one. Each out pointer
    // may be null.
    int len = 0, sz = 0, rate = 0, time = 0, kind = -1;
    const bool url = IsUrl(path) != 0;
    if (url) {
        // An address has no file time, so the moment of probing stands in; it later becomes part
        // of the media's id.
        time = static_cast<int>(std::time(nullptr));
    } else {
        std::int64_t created = 0;
        sz = GetFileSizeAndTime(path, created);
        time = static_cast<int>(created);
        // Files under 100 bytes are turned down without being opened. The caller still gets their
        // size and time, with length and sample rate at zero.
        if (sz < 100) {
            if (length)
                *length = 0;
            if (size)
                *size = sz;
            if (sampleRate)
                *sampleRate = 0;
            if (fileTime)
                *fileTime = time;
            return -1;
        }
    }

    if (IsVideoOrDatFile(path) && m_pApp && m_pApp->m_pProbeWnd) {
        CVideoOutput* probe = m_pApp->m_pProbeWnd;
        if (probe->OpenFile(path)) {
            len = probe->GetDuration();
            rate = 0;
            kind = CMedia::kVideo;
        }
        // The probe window is shared by all probes, so it is closed after a failed opening too.
        probe->CloseFile();
    }
    // A station is not opened to be added: that would wait on the network. It is
    // a music (or, by a stream name, an audio) media of unknown length until it plays.
    if (kind < 0 && url && (IsAudioFile(path) || IsStreamFile(path)))
        kind = IsAudioFile(path) ? CMedia::kMusic : CMedia::kAudio;
    // Only local files get this far, since an address with an audio name already has its kind. A
    // file that opens but has a length of 20 or less is not taken as music and may still be tried
    // as a stream below.
    if (kind < 0 && IsAudioFile(path)) {
        auto music = std::make_unique<CMusic>();
        if (music->OpenInfo(path) == 1) {
            len = music->GetLength();
            rate = music->GetSampleRate();
            // The size read from the disk gives way to the stream size the music reports, and this
            // is the figure that goes into the id.
            sz = music->GetStreamSize();
            if (url || len > 20)
                kind = CMedia::kMusic;
        }
        music->CloseInfo();
    }
    if (kind < 0 && (IsMidiFile(path) || IsStreamFile(path))) {
        auto audio = std::make_unique<CAudio>();
        if (audio->OpenInfo(path) == 1) {
            len = audio->GetLength();
            rate = 0;
            kind = CMedia::kAudio;
        }
        // The info is closed whether or not it opened, as for the music above.
        audio->CloseInfo();
    }

    if (length)
        *length = len;
    if (size)
        *size = sz;
    if (sampleRate)
        *sampleRate = rate;
    if (fileTime)
        *fileTime = time;
    return kind;
}

// Returns 1 also when the file is no media or the filter turns it down, so that adding many files
// can go on; 0 means only that no media object could be made. Whether something was added shows in
// out, which stays null otherwise, and sizeFigure stays 0 in the same cases.
int CDeckoraDoc::AddMediaFile(const std::string& path, int index, CMedia** out, const CMediaFilter* filter,
                              int* sizeFigure)
{
    if (out)
        *out = nullptr;
    if (sizeFigure)
        *sizeFigure = 0;
    if (index < 0)
        index = 0;

    int length = 0, size = 0, rate = 0, fileTime = 0;
    const int kind = ProbeMediaFile(path, &length, &size, &rate, &fileTime);
    if (kind < 0)
        return 1;
    CMedia* media = CreateMedia(kind);
    if (!media)
        return 0;

    const std::string title = GetFileTitleNoExt(path);
    media->SetFile(path, title, rate, length, fileTime);
    if (kind == CMedia::kMusic || kind == CMedia::kAudio)
        media->ReadTag();
    // The tag may have replaced the title with a blank one; the file name then takes its place.
    if (TrimRight(media->GetTitle()).empty())
        media->SetTitle(title);

    // The filter can only be asked once the tag is read, because most of its fields come from
    // there. At this point neither the list nor the mixer knows the media, so deleting it is
    // enough.
    if (filter && filter->count > 0 && !MatchesFilter(media, *filter)) {
        delete media;
        return 1;
    }

    // Size and channel come before InsertMedia: the size is part of the id, and the channel is
    // worked out from the list's length without this media.
    media->SetStreamSize(size);
    media->SetLength(length);
    media->UpdateBpm();
    media->SetChannel(GetNewMediaChannel());
    ShowMediaInMixer(media, GetMediaChannel(media));
    media->SetListIndex(index);
    InsertMedia(index, media);
    if (out)
        *out = media;
    SetModifiedFlag();
    if (sizeFigure)
        *sizeFigure = size;
    return 1;
}

int CDeckoraDoc::MatchesField(const CMedia* media, const std::string& text, int field, int exact)
{
    // The text must be in upper case, as FieldMatches compares it unchanged.
    switch (field) {
    case CMediaFilter::kAnyField:
        return FieldMatches(media->GetTitle(), text, exact) || FieldMatches(media->GetPath(), text, exact)
                || FieldMatches(media->GetAuthor(), text, exact) || FieldMatches(media->GetGenre(), text, exact)
                || FieldMatches(media->GetAlbum(), text, exact) || FieldMatches(media->GetComment(), text, exact)
                || FieldMatches(media->GetYear(), text, exact)
            ? 1
            : 0;
    case CMediaFilter::kTitle:
        return FieldMatches(media->GetTitle(), text, exact) ? 1 : 0;
    case CMediaFilter::kAuthor:
        // A search by author also looks in the path, so a file kept in a folder named after the
        // artist is found without a tag.
        return FieldMatches(media->GetPath(), text, exact) || FieldMatches(media->GetAuthor(), text, exact) ? 1 : 0;
    case CMediaFilter::kAlbum:
        return FieldMatches(media->GetAlbum(), text, exact) ? 1 : 0;
    case CMediaFilter::kGenre:
        return FieldMatches(media->GetGenre(), text, exact) ? 1 : 0;
    case CMediaFilter::kComment:
        return FieldMatches(media->GetComment(), text, exact) ? 1 : 0;
    case CMediaFilter::kYear:
        return FieldMatches(media->GetYear(), text, exact) ? 1 : 0;
    default:
        return 0;
    }
}

// The criteria must all match, and a filter without criteria accepts every media. A criterion on
// any field ends the check with its own result: in the order title, any field, year, the title
// must match, then the any-field result decides and the year is never looked at.
int CDeckoraDoc::MatchesFilter(const CMedia* media, const CMediaFilter& filter)
{
    // The count is capped so that a larger number cannot read past the criteria array.
    const int count = std::min(filter.count, static_cast<int>(CMediaFilter::kMaxCriteria));
    for (int i = 0; i < count; ++i) {
        const auto& c = filter.criteria[i];
        const int match = MatchesField(media, c.text, c.field, filter.exact);
        if (c.field == CMediaFilter::kAnyField)
            return match;
        if (!match)
            return 0;
    }
    return 1;
}

// ---- Loading, closing and stopping -------------------------------------------------------

void CDeckoraDoc::ReportOpenFailure(const CMedia* media)
{
    const std::string& path = media->GetPath();
    std::error_code ec;
    // Only a local path can be reported as not found; an address is always reported as not opened.
    // The error_code form of exists does not throw: a path that cannot be examined counts as
    // missing.
    const bool missing = !IsUrl(path) && !std::filesystem::exists(MediaPathResolver::Resolve(path), ec);
    WriteConsoleNote("\"" + path + "\" could not be " + (missing ? "found" : "opened") + ": skipped");
}

// The opener is made on first use, so a session without stations never creates one. It reports
// back through OnStationOpened.
CStationOpener& CDeckoraDoc::StationOpener()
{
    if (!m_stationOpener)
        m_stationOpener = std::make_unique<CStationOpener>(
            [this](CMedia* media, bool opened, const std::string& why) { OnStationOpened(media, opened, why); });
    return *m_stationOpener;
}

bool CDeckoraDoc::IsOpeningInBackground(const CMedia* media) const
{
    // Asks without going through StationOpener(), which would create an opener just to answer no.
    return m_stationOpener && m_stationOpener->IsOpening(media);
}

void CDeckoraDoc::CancelBackgroundOpen(const CMedia* media)
{
    m_playWhenOpen.erase(media);
    if (m_stationOpener)
        m_stationOpener->Cancel(media);
}

// Notes what to do once the station has opened: 1 plays, 2 plays with a fade-in, 3 plays a frame.
// Each media has one such note, and a later request replaces the earlier. If no opening is under
// way nothing is noted and 0 is returned.
int CDeckoraDoc::PlayWhenOpen(CMedia* media, int how)
{
    if (!IsOpeningInBackground(media))
        return 0;
    m_playWhenOpen[media] = how;
    return 1;
}

void CDeckoraDoc::OnStationOpened(CMedia* media, bool opened, const std::string& why)
{
    int how = 0;
    // The request is taken out before anything else happens, so it is used up whether the opening
    // succeeded or not.
    if (const auto it = m_playWhenOpen.find(media); it != m_playWhenOpen.end()) {
        how = it->second;
        m_playWhenOpen.erase(it);
    }
    // A media removed meanwhile had its opening cancelled; this guards the rest.
    if (FindMediaIndex(media) < 0)
        return;
    if (!opened) {
        // 2 marks a failed opening; LoadMediaIntoChannel reads it to avoid telling the same
        // failure twice.
        media->SetOpenFlag(2);
        WriteUserNote("\"" + media->GetPath() + "\" could not be opened (" + why + ")"
                      + (how ? ": its Play is skipped" : ""));
        return;
    }
    // This is the second pass for the station: it gets beyond the background branch if
    // PreopenedMedia holds the address. If it fails, the held connection is dropped, so the next
    // try starts a new opening instead of reusing it.
    if (!LoadMediaIntoChannel(media, 1)) {
        PreopenedMedia::drop(MediaPathResolver::Resolve(media->GetPath()));
        if (how)
            WriteUserNote("\"" + media->GetPath() + "\" could not be played: its Play is skipped");
        return;
    }
    // The Play starts at the mix time of now, not at the time it was asked for; the wait for the
    // network is not made up.
    const auto now = static_cast<std::uint32_t>(GetMixTime());
    if (how == 1)
        PlayMedia(media, now);
    else if (how == 2)
        PlayMediaWithFadeIn(media, now);
    else if (how == 3)
        PlayFrame(media, now);
}

// Returns 1 when the media is open at the end of the call. 0 does not always mean failure: a
// station handed to the background opener also returns 0, and its loading is finished later by
// OnStationOpened. Callers that want it played can use PlayWhenOpen for that.
int CDeckoraDoc::LoadMediaIntoChannel(CMedia* media, int updateViews)
{
    if (!media)
        return 0;
    if (media->GetOpenFlag() & 1)
        return 1;

    void* output = nullptr;
    const int kind = media->GetKind();
    // An output number that names no existing card falls back to the default card; without an
    // application there is no card at all.
    auto cardFor = [this](const CMedia* m) -> CSoundCard* {
        if (!m_pApp)
            return nullptr;
        const int n = m->GetOutput();
        if (n >= 0 && n < m_pApp->m_nCards && m_pApp->m_pCards[n])
            return m_pApp->m_pCards[n];
        return m_pApp->m_pDefaultCard;
    };
    if (kind == CMedia::kMusic) {
        auto* music = static_cast<CMusic*>(media);
        output = cardFor(media);
        music->SetDesigns(&m_filters[3], &m_filters[4], &m_filters[5], &m_filters[0], &m_filters[1], &m_filters[2]);
        music->SetUseDirectShow(m_pApp ? m_pApp->m_settings.dxMedia : 0);
        if (m_renderMode) {
            // Volume and balance are saved before the music is switched to offline work.
            music->SaveVolumeAndBalance();
            music->SetOffline(1);
        }
    } else if (kind == CMedia::kVideo) {
        const int n = media->GetOutput();
        CVideoOutput* window = m_pApp && n >= 0 && n < kMaxVideoWindows ? m_pApp->m_pVideoWnds[n] : nullptr;
        // One video at a time in a window: the one shown there goes first.
        if (window && window->GetMedia() && window->GetMedia() != media)
            CloseMediaNow(nullptr, window->GetMedia(), 1);
        output = window;
    } else if (kind == CMedia::kAudio) {
        // Running MIDI media are stopped and unloaded before the new one opens.
        if (media->IsMidi())
            StopRunningMidi();
        output = cardFor(media);
    } else {
        return 0;
    }

    const std::string resolved = MediaPathResolver::Resolve(media->GetPath());
    // A render does not take this way: it opens the station at once and waits, since it cannot
    // come back for the media later.
    if (CStationOpener::OpensSlowly(resolved) && (kind == CMedia::kMusic || kind == CMedia::kAudio) && !m_renderMode
        && !PreopenedMedia::holds(resolved)) {
        // Opened on another thread; the slot is filled once it has opened.
        StationOpener().Start(media, resolved);
        return 0;
    }
    std::string notRegular;
    std::error_code ec;
    if (!IsUrl(resolved) && std::filesystem::exists(resolved, ec) && !RegularFile::Check(resolved, &notRegular)) {
        // A pipe or a device would hold the desk in its opening.
        if (media->GetOpenFlag() != 2)
            WriteUserNote("\"" + media->GetPath() + "\" was not opened: " + notRegular);
        media->SetOpenFlag(2);
        return 0;
    }

    // The flag is read before Open, which may change it; afterwards it would no longer tell
    // whether the failure is a new one.
    const int failedBefore = media->GetOpenFlag() == 2;
    if (!media->Open(output, 0)) {
        // The mix goes on without it; the reason is told once, not on every try.
        if (!failedBefore)
            ReportOpenFailure(media);
        return 0;
    }

    if (updateViews && !m_renderMode && m_pApp && m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->UpdateItemImage(media);

    const int slot = GetMediaChannel(media);
    CMedia* old = m_channelSlots[slot];
    if (old == media)
        return 1;
    // The slot takes the new media before the old one is closed, so during the closing
    // FindChannelOfMedia no longer finds the old one in this slot. Only a music is closed here; a
    // video or audio that held the slot stays open.
    m_channelSlots[slot] = media;
    if (old && old->GetKind() == CMedia::kMusic)
        CloseMediaNow(nullptr, old, 0); // the music that held the slot stops and lets its deck go
    if (!m_renderMode && m_pApp && m_pApp->m_pTableView) {
        // With updateViews the strip is given the media directly; without it the mixer only gets a
        // posted notice that the slot was filled.
        if (updateViews)
            m_pApp->m_pTableView->AssignStripMedia(media, slot);
        else
            m_pApp->m_pTableView->PostSlotFilled(slot);
    }
    return 1;
}

void CDeckoraDoc::CloseMediaFile(CMedia* media)
{
    if (!media)
        return;
    media->Unload();
    media->Seek(0);
    media->SetCuePosition(0);
    // The window may detach itself while handling the notice, so the attachment is asked for again
    // before the editor list is touched.
    if (CMediaWnd* wave = media->GetAttachedWindow()) {
        wave->OnMediaNotify(media->GetOpenFlag(), CMedia::kNotifyProcessed);
        if (media->GetAttachedWindow())
            m_waveEditorList.erase(std::remove(m_waveEditorList.begin(), m_waveEditorList.end(), media),
                                   m_waveEditorList.end());
    }
}

void CDeckoraDoc::UnloadMedia(CMedia* media)
{
    if (!media)
        return;
    // The opening is cancelled first, or a station still on its way would be loaded again after
    // this unload. A render also gets this far; it skips only the windows below.
    CancelBackgroundOpen(media);
    CloseMediaFile(media);
    if (m_renderMode || !m_pApp)
        return;
    if (m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->OnMediaState(CMedia::kUnloaded, media->GetListIndex());
    const int slot = FindChannelOfMedia(media);
    if (slot >= 0 && m_pApp->m_pTableView)
        m_pApp->m_pTableView->UpdateStripState(CMedia::kUnloaded, slot);
}

// Stops the media and, if asked, the clock as well. The clock keeps running during a mix or a
// recording, or while any other media has a running entry; entries of this media do not count.
void CDeckoraDoc::HaltMedia(CMedia* media, int updateClock)
{
    if (!media)
        return;
    media->Stop();
    media->SetPaused(0);
    if (!updateClock || m_mixPlaying || m_recording)
        return;
    for (const CAction* entry : m_runningList)
        if (entry->GetMedia() != media)
            return;
    // The time is taken while the clock is still marked as running, then the clock is marked as
    // stopped.
    m_frozenClock = GetMixTime();
    m_clockRunning = 0;
}

void CDeckoraDoc::StopMediaNow(CMedia* media, int updateClock)
{
    if (!media)
        return;
    // The render stops the deck too (a later Play starts at its position); only
    // the windows are left alone.
    HaltMedia(media, updateClock);
    if (m_renderMode || !m_pApp)
        return;
    if (m_pApp->m_pMediaView)
        m_pApp->m_pMediaView->OnMediaState(CMedia::kStopped, media->GetListIndex());
    // A stopped media need not hold a slot; then no strip is updated.
    const int slot = FindChannelOfMedia(media);
    if (slot >= 0 && m_pApp->m_pTableView)
        m_pApp->m_pTableView->UpdateStripState(CMedia::kStopped, slot);
}

void CDeckoraDoc::StopRunningMidi()
{
    for (auto it = m_runningList.begin(); it != m_runningList.end();) {
        CAction* entry = *it;
        CMedia* media = entry->GetMedia();
        if (entry->GetType() == CAction::kPlay && media && media->GetKind() == CMedia::kAudio && media->IsMidi()) {
            // The clock is left alone, because another media is about to be loaded. The entry is
            // freed before its pointer leaves the list.
            StopMediaNow(media, 0);
            UnloadMedia(media);
            delete entry;
            it = m_runningList.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Tempo -------------------------------------------------------------------------------

int CDeckoraDoc::AutoDetectBpm(CMedia* media)
{
    // Detection runs only for a music that has no tag tempo and only if the setting asks for it.
    // It returns 1 when a tempo was found and stored, 0 in every other case.
    if (!media || media->GetTagTempo() != 0.0f || !m_pApp || m_pApp->m_settings.abm != 1)
        return 0;
    auto* music = dynamic_cast<CMusic*>(media);
    if (!music)
        return 0;
    CMainWindow* frame = m_pApp->m_pMainFrame;
    // The detection is done within this call, so the window shows the wait cursor until it
    // returns.
    if (frame)
        frame->BeginWaitCursor();
    const float bpm = music->DetectBpm(static_cast<float>(m_pApp->m_settings.tMin),
                                       static_cast<float>(m_pApp->m_settings.tMax), CTempoDetection::kAutoBpm);
    if (frame)
        frame->EndWaitCursor();
    if (bpm == 0.0f)
        return 0;
    media->SetDetectedTempo(bpm);
    // Whichever way the media came on its strip, the strip shows the tempo found.
    int slot = -1;
    if (CMixerTableWindow* table = StripOf(media, &slot))
        table->UpdateStripTempo(slot);
    return 1;
}

// Matches a media on one side of the crossfader to the media on the other side. With the
// crossfader on channels 0 and 1, a media on channel 1 takes its tempo from strip 0. A media on
// neither channel, or facing an empty strip, is left as it is.
int CDeckoraDoc::AutoMatchBpm(CMedia* media)
{
    if (!media || !m_pApp || m_pApp->m_settings.aum == 0 || !m_pApp->m_pMainFrame || !m_pApp->m_pTableView)
        return 0;
    int a = 0, b = 0;
    if (!m_pApp->m_pMainFrame->GetCrossFaderChannels(&a, &b))
        return 0;
    CMedia* reference = nullptr;
    bool matched = false;
    if (media->GetChannel() == a) {
        reference = b >= 0 ? m_pApp->m_pTableView->GetStripMedia(b) : nullptr;
        matched = true;
    }
    if (media->GetChannel() == b) {
        reference = a >= 0 ? m_pApp->m_pTableView->GetStripMedia(a) : nullptr;
        matched = true;
    }
    if (!matched || !reference)
        return 0;
    return MatchBpm(media, reference);
}

int CDeckoraDoc::MatchBpm(CMedia* media, CMedia* reference)
{
    if (!media || !reference)
        return 0;
    // A tempo of zero means unknown; the test below also keeps the division from failing.
    const double t = media->GetTagTempo();
    const double r = reference->GetTempo();
    if (t == 0.0 || r == 0.0)
        return 0;
    // The pitch is the change in percent that brings t to r: 120 to 126 gives 5. From 60 to 140
    // would take about 133, which is beyond PitchInRange, so the media keeps its pitch.
    const double p = (r / t - 1.0) * 100.0;
    if (!PitchInRange(p))
        return 0;
    media->SetPitch(p, 1, 0);
    return 1;
}

int CDeckoraDoc::SetPitchForBpm(CMedia* media, double targetBpm)
{
    if (!media)
        return 0;
    const double t = media->GetTagTempo();
    if (t == 0.0 || targetBpm / t == 1.0)
        return 0;
    // The same formula as in MatchBpm, with a given target: 128 to 96 gives -25. A target of 0
    // gives -100 and is refused by the range.
    const double p = (targetBpm / t - 1.0) * 100.0;
    if (!PitchInRange(p))
        return 0;
    media->SetPitch(p, 1, 0);
    // The strip shows the pitch the media reports after the change, not the value worked out here.
    if (!m_renderMode && m_pApp && m_pApp->m_pTableView)
        m_pApp->m_pTableView->UpdateStripPitch(GetMediaChannel(media), media->GetPitch());
    return 1;
}

// ---- Channels and the mix sequence ----------------------------------------------------------

int CDeckoraDoc::HasChannelConflict(int first) const
{
    // Looks only at neighbouring plays, since those are the ones that overlap in a transition.
    // Channels 0, 1, 0 are no conflict, while 0, 0 is one unless both plays are of the same media.
    // Other actions and plays without a media are passed over and do not separate two plays.
    const CMedia* previous = nullptr;
    for (int i = std::max(0, first); i < m_sequence.GetSize(); ++i) {
        const CAction* action = m_sequence.GetAt(i);
        if (!action || action->GetType() != CAction::kPlay || !action->GetMedia())
            continue;
        const CMedia* media = action->GetMedia();
        if (previous && previous != media && previous->GetChannel() == media->GetChannel())
            return 1;
        previous = media;
    }
    return 0;
}

// Deals the channels out back and forth, so that media following one another for the first time
// get different channels. With 4 channels the order is 0, 1, 2, 3, 2, 1, 0, 1; with 2 it is 0, 1,
// 0, 1.
void CDeckoraDoc::AssignSequenceChannels()
{
    const int n = GetChannelCount();
    std::set<const CMedia*> assigned;
    int c = 0;
    int step = 1;
    for (int i = 0; i < m_sequence.GetSize(); ++i) {
        const CAction* action = m_sequence.GetAt(i);
        if (!action || action->GetType() != CAction::kPlay || !action->GetMedia())
            continue;
        if (c < 0) {
            c = 1;
            step = 1;
        }
        if (c >= n) {
            c = n - 2;
            step = -1;
        }
        CMedia* media = action->GetMedia();
        // A media that comes up again keeps the channel of its first play and does not move the
        // count on.
        if (assigned.insert(media).second) {
            media->SetChannel(c);
            c += step;
        }
    }
}

// Fills the slots from 0 upwards with the first different media of the sequence, whatever channel
// number each has. Actions of every type count, not only plays. Nothing is opened or closed here,
// and the views are told once at the end.
void CDeckoraDoc::FillChannelsFromSequence()
{
    ClearChannelSlots();
    const int n = GetChannelCount();
    int next = 0;
    for (int i = 0; i < m_sequence.GetSize() && next < n; ++i) {
        const CAction* action = m_sequence.GetAt(i);
        CMedia* media = action ? action->GetMedia() : nullptr;
        if (!media || std::find(std::begin(m_channelSlots), std::end(m_channelSlots), media) != std::end(m_channelSlots))
            continue;
        m_channelSlots[next++] = media;
    }
    NotifySlotsChanged(nullptr);
}

void CDeckoraDoc::AddMediaToSequence(CMedia* media, int start, const CFade* fadeIn, const CFade* fadeOut)
{
    if (!media)
        return;
    const double pitch = media->GetPitch();
    // An end before the start counts as an empty range.
    const int range = std::max(0, media->GetEndPos() - media->GetStartPos());

    CAction play(CAction::kPlay, media);
    play.SetParam(0, media->GetVolume());
    play.SetParam(1, media->GetBalance());
    play.SetParam(2, 0);
    play.SetParamFloat(3, static_cast<float>(pitch));
    play.SetStart(start);
    // The length is the time the range takes at the current pitch: 180000 at +20 percent lasts
    // 180000 / 1.2 = 150000.
    play.SetLength(static_cast<int>(range / (1.0 + pitch / 100.0)));

    // An enabled fade given by the caller comes first, then the media's own enabled one; with
    // neither, the play has no fade-in.
    const CFade* in = fadeIn && fadeIn->IsEnabled() ? fadeIn
        : media->GetFadeIn().IsEnabled()            ? &media->GetFadeIn()
                                                    : nullptr;
    if (in) {
        play.GetFade().CopyFrom(*in);
        play.GetFade().SetDirection(0);
    }

    // Used for the play and for the Stop alike: sorts the action in, makes room behind it if the
    // setting asks for it, and tells the views the new row. A negative index from the sequence
    // ends it before anything is counted or shown.
    auto store = [this](const CAction& action) {
        const int i = m_sequence.AddSorted(&action, 0);
        if (i < 0)
            return i;
        if (m_sequence.IsOwnSequence())
            SetModifiedFlag();
        if (i < m_sequence.GetSize() - 1 && m_pApp && m_pApp->m_settings.autoArrange) {
            const int fade = action.GetFade().GetLength();
            // Later actions move by the length less the overlap: 200000 with a fade of 8000 moves
            // them by 192000, and without a fade the set mix duration is taken off instead. The
            // Stop below is as long as its fade, so its shift is 0 and it moves nothing.
            const int shift = action.GetLength() - (fade != 0 ? fade : m_pApp->m_settings.mixDuree);
            if (shift > 0)
                m_sequence.ShiftFrom(i + 1, m_sequence.GetSize(), shift);
        }
        CDocumentView* mediaView = m_pApp ? m_pApp->m_pMediaView : nullptr;
        if (m_pApp) {
            CDocumentView* views[] = {m_pApp->m_pActionView,
                                      m_pApp->m_pTableView};
            for (CDocumentView* view : views)
                if (view && view != mediaView)
                    view->OnUpdate(nullptr, kHintSequenceInsert, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        }
        ++m_recordedActions;
        return i;
    };
    const int playIndex = store(play);

    const CFade* out = fadeOut && fadeOut->IsEnabled() ? fadeOut
        : media->GetFadeOut().IsEnabled()              ? &media->GetFadeOut()
                                                       : nullptr;
    if (out) {
        // The fade-out is a Stop of its own that ends where the play ends.
        CAction stop;
        stop.CopyFrom(play);
        // The copy carries over the media and the other bits of the type word; only the type
        // itself changes from play to Stop.
        stop.SetTypeWord((play.GetTypeWord() & ~CAction::kTypeMask) | CAction::kStop);
        stop.GetFade().CopyFrom(*out);
        stop.GetFade().SetDirection(1);
        // A play from 60000 lasting 150000 with a fade-out of 10000 gets its Stop at 200000. If
        // the fade is as long as the play or longer, the Stop keeps the play's own start, so it
        // never begins before it.
        const int at = play.GetStart() + play.GetLength() - out->GetLength();
        if (at > play.GetStart())
            stop.SetStart(at);
        stop.SetLength(out->GetLength());
        store(stop);
    }

    if (playIndex >= 0 && m_mixPlaying) {
        // The play joins the pending list at its time, marked as coming from the sequence.
        if (!media->IsPlaying())
            media->Seek(0);
        auto* queued = new CAction(CAction::kPlay, media);
        queued->CopyFrom(play);
        queued->SetTypeWord(play.GetTypeWord() | CAction::kFromSequence);
        queued->SetRow(playIndex);
        // upper_bound puts the play behind pending actions with the same start, so those keep
        // their turn.
        auto at = std::upper_bound(m_pendingList.begin(), m_pendingList.end(), queued,
                                   [](const CAction* a, const CAction* b) { return a->GetStart() < b->GetStart(); });
        m_pendingList.insert(at, queued);
    }
}

// Finds the action and the time at which a transition can begin. The index goes in as the row to
// look at and comes back as the row found; it is left unchanged when null is returned.
CAction* CDeckoraDoc::GetTransitionPoint(int* index, int* outTime)
{
    if (!index)
        return nullptr;
    int i = *index;
    CAction* a = m_sequence.GetAt(i);
    if (!a)
        return nullptr;
    int d = m_pApp ? m_pApp->m_settings.mixDuree : 10000;
    long long time;
    if (m_mixPlaying) {
        // While the mix plays, the transition lies the mix duration before the end of the shown
        // mix, but never in the past.
        time = std::max<long long>(static_cast<long long>(m_shownMixLength) - d, GetMixTime());
    } else {
        // A Stop right after the action is where the sound really ends, so it is used in its
        // place.
        CAction* next = m_sequence.GetAt(i + 1);
        if (next && next->GetType() == CAction::kStop) {
            ++i;
            a = next;
        }
        // The transition cannot be longer than the action: a Stop at 170000 lasting 5000 gives
        // 170000 even with a mix duration of 10000. For a play from 0 lasting 180000 the same
        // duration gives 170000.
        d = std::min(d, a->GetLength());
        time = static_cast<long long>(a->GetStart()) + a->GetLength() - d;
    }
    if (time < 0)
        time = 0;
    *index = i;
    if (outTime)
        *outTime = static_cast<int>(time);
    return a;
}

// ---- View notifications -------------------------------------------------------------------

void CDeckoraDoc::NotifyMediaDeleted(CDocumentView* sender, CMedia* media)
{
    UpdateAllViews(sender, kHintMediaDeleted, media);
}

void CDeckoraDoc::NotifyMediaAdded(CDocumentView* sender, CMedia* media)
{
    // With the lowest bit of tmode set, only the media list hears of the new media, and not even
    // that if it is the sender.
    if (m_pApp && (m_pApp->m_settings.tmode & 1)) {
        CDocumentView* list = m_pApp->m_pMediaView;
        if (list && list != sender)
            list->OnUpdate(sender, kHintMediaAdded, media);
        return;
    }
    UpdateAllViews(sender, kHintMediaAdded, media);
}

void CDeckoraDoc::NotifyMediaChanged(CDocumentView* sender, CMedia* media)
{
    UpdateAllViews(sender, kHintMediaChanged, media);
}

void CDeckoraDoc::NotifySlotsChanged(CDocumentView* sender)
{
    // This hint names no slot, so a view that reacts to it has to read the slots again.
    UpdateAllViews(sender, kHintSlotsChanged, nullptr);
}

void CDeckoraDoc::NotifyMediaEdited(CDocumentView* sender, CMedia* media)
{
    UpdateAllViews(sender, kHintMediaEdited, media);
}

void CDeckoraDoc::NotifyEffectsChanged(CDocumentView* sender, CEffects* effect)
{
    UpdateAllViews(sender, kHintEffectsChanged, effect);
}

int CDeckoraDoc::TakeOverPlayback(CMedia* copy, CMedia* original)
{
    if (!copy || !original || !(original->GetOpenFlag() & 1))
        return 0;
    // The state is read before the copy is loaded: if both share a channel, loading closes a music
    // that held the slot, and its position could be lost.
    const bool playing = original->IsPlaying() != 0;
    const bool paused = original->IsPaused() != 0;
    const int position = original->GetPosition();
    // A video copy is not loaded here; it goes straight on to the seek.
    if (copy->GetKind() != CMedia::kVideo && !LoadMediaIntoChannel(copy, 1))
        return 0;
    copy->Seek(position);
    // A paused or stopped original leaves the copy waiting at the same position, which counts as
    // success.
    if (playing && !paused)
        return PlayMedia(copy, GetMixTime());
    return 1;
}
