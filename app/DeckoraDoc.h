#pragma once
#include "app/MediaIdIndex.h"
#include "app/MixSequence.h"
#include "audio/FilterDesign.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Archive;
class CAction;
class CDeckoraApp;
class CDeckEngine;
class CDocumentView;
class CMixerTableWindow;
struct CAppSettings;
class CEffects;
class CFade;
struct CMediaFilter;
class CMedia;
class CMixClock;
class CSoundCard;
class CStationOpener;

// The media-base document: the media list, the 16 channel slots, the mix
// clock and mix fields, and the stored header values of a ".tvl" file. One
// object for the whole run, emptied and refilled by New and Open. User-interface
// thread only, except the tick-busy flag.
//
// The action engine and its handlers live in DeckoraDocActions.cpp and
// DeckoraDocHandlers.cpp; the channel filters, the ten-band equaliser and the
// wave editors in DeckoraDocFilters.cpp.
class CDeckoraDoc : public CMixSequence::Owner {
public:
    static constexpr int kChannelSlots = 16;
    using BaseId = std::array<std::uint8_t, 16>;

    CDeckoraDoc();
    virtual ~CDeckoraDoc();

    // What the mix sequence asks of its document.
    CMedia* FindMediaById(uint32_t id) override;
    CMixSequence::BaseId GetBaseId() const override { return m_baseId; }
    bool AskUser(int stringId, const std::string& text, const std::string& detail, Prompt prompt) override;
    CDeckoraDoc(const CDeckoraDoc&) = delete;
    CDeckoraDoc& operator=(const CDeckoraDoc&) = delete;

    // Document lifecycle.
    int OnNewDocument();
    int OnOpenDocument(const std::string& path);
    int OnSaveDocument(const std::string& path);
    // Reads or writes the ".tvl" file (see the media-base file block below).
    virtual void Serialize(Archive& ar);
    // Shows the error of a failed open or save.
    void ReportSaveLoadException(const std::string& path, const std::exception& error, int saving);
    void DeleteContents();
    int CanCloseFrame() const;
    void ClearAll();
    void DeleteAllMedia();
    void ClearChannelSlots();
    void RefreshMixerView();

    // The framework's document state.
    int IsModified() const { return m_modified; }
    void SetModifiedFlag(int modified = 1) { m_modified = modified; }
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }
    std::string GetTitle() const;
    // Tells every view but the sender of a change (a ViewHint code below).
    void UpdateAllViews(CDocumentView* sender, long hint = 0, void* object = nullptr);

    // Mix clock.
    void InitClock();
    void WaitForTick();
    void StopClockAndWait();
    // The current mix time: the frozen clock while rendering or stopped, else system time - clock base.
    std::uint32_t GetMixTime() const;
    // One tick of the action engine; guarded against re-entry; 1.
    int ActionTick(int mode);
    int IsMixPlaying() const { return m_mixPlaying; }
    // What the windows read of the mix state.
    int IsClockRunning() const { return m_clockRunning; }
    int IsRecording() const { return m_recording; }
    const CMixSequence& GetSequence() const { return m_sequence; }
    // "/C" without a time: the program closes when the mix ends.
    void SetCloseAtEnd(int close) { m_closeAtEnd = close; }
    void SetLoop(int loop) { m_loop = loop; }
    // The mix reached its end without looping: closes the program when "/C"
    // without a time asked for it. Called by the mix control.
    void OnMixEnded();
    void SetMixLength(std::uint32_t ms);

    // Channel filters and the ten-band equaliser
    // Designs the three kill and three band filters of every music (m_filters)
    // from the settings, and the beat detector's low pass. Frequencies that
    // would make an unstable filter (a corner at 0 Hz or below or at half the
    // sample rate and above, a band's edges swapped) give way to the default
    // ones, with a note on the console.
    void SetupBeatFilters();
    // The equaliser bar's gain (dB) of one band of one side (0 left, 1 right)
    // reaches every playing music's bank; sides above 1 and bands above 9 change nothing.
    void SetEqualizerBand(int side, int band, int gain);
    // Gives every playing music a bank with the settings' gains, or frees the banks.
    void EnableEqualizers(int on);
    // The settings' band gains into an engine's bank, when it has one.
    void ApplyEqualizerBands(CDeckEngine* engine);
    // The play handler's step: with the equaliser bar's switch on, a music's
    // engine gets a bank with the settings' gains; with it off, it has none.
    void StartEqualizerBank(CMedia* media);
    // Opens a wave editor on the media (loading it, in full-buffer mode), the
    // editors cascading down the main window; 1, or 0 when none could be made
    // (the media's full-buffer mode is then as it was).
    int OpenWaveEditor(CMedia* media);
    void RemoveWaveEditorMedia(CMedia* media);

    // Base id.
    int NewBaseId();
    std::string GetBaseIdText() const;
    void ReadBaseId(Archive& ar);
    void WriteBaseId(Archive& ar) const;
    int IsBaseId(const std::uint8_t bytes[16]) const;

    // After the media list view reordered its rows: entry i = the media of row i.
    // A row without a media leaves its entry as it is.
    void SyncMediaOrderFromView();
    void SyncMediaFromViewItem(int row);
    // The same for the sequence after the sequencer view reordered its rows.
    void SyncSequenceOrderFromView();
    void SyncSequenceFromViewItem(int row);

    int GetMediaCount() const { return static_cast<int>(m_mediaList.size()); }
    int GetRunningCount() const { return static_cast<int>(m_runningList.size()); }

    // Media list and channel slots
    // A slot is 0..15; a media's slot is its channel number modulo the channel count.
    int GetChannelCount() const;
    // Values outside 2..16 become 4.
    void SetChannelCount(int count);
    CMedia* GetChannelMedia(int slot) const;
    int SetChannelMedia(CMedia* media, int channel);
    void ClearChannel(int slot);
    int GetNewMediaChannel() const;
    int GetMediaChannel(const CMedia* media) const;
    int FindChannelOfMedia(const CMedia* media) const;
    // The master-channel table of the channel strips: for channel n (1..16) the
    // channel whose strip is its master, 0 for none.
    int GetMasterChannel(int channel) const
    {
        return channel >= 1 && channel <= kChannelSlots ? m_masterChannels[channel] : 0;
    }
    void SetMasterChannel(int channel, int master)
    {
        if (channel >= 1 && channel <= kChannelSlots)
            m_masterChannels[channel] = master;
    }
    void ShowMediaInMixer(CMedia* media, int slot);
    // A new CMusic (1), CVideo (2) or CAudio (8); null for any other kind.
    static CMedia* CreateMedia(int kind);
    static CMedia* CloneMedia(const CMedia* media);
    // Gives the media a free id and its colours, then inserts it (owned); 1.
    int InsertMedia(int index, CMedia* media);
    // Take the media off the list without freeing it (the caller does).
    void RemoveMedia(CMedia* media);
    void RemoveMediaAt(int index);
    int FindMediaIndex(const CMedia* media) const;
    void AssignMediaId(CMedia* media);
    int IsMediaIdUsed(std::uint32_t id) const;
    // The kind the file plays as (1, 2, 8), or -1 when it is not taken.
    int ProbeMediaFile(const std::string& path, int* length, int* size, int* sampleRate, int* fileTime);
    // 1 when the file was handled (added, refused by its kind, or filtered out:
    // *out tells whether a media was added), 0 when no media could be made.
    // *sizeFigure receives the file size or the music's stream length, which
    // may be 0 for a URL that was added all the same.
    int AddMediaFile(const std::string& path, int index, CMedia** out, const CMediaFilter* filter,
                     int* sizeFigure = nullptr);
    static int MatchesFilter(const CMedia* media, const CMediaFilter& filter);
    static int MatchesField(const CMedia* media, const std::string& text, int field, int exact);
    // Opens the media on its output and puts it into its slot; 1, or 0 when it cannot be opened.
    // A station (IsOpeningInBackground) opens on another thread: 0 at once, and the
    // slot is filled once it has opened.
    int LoadMediaIntoChannel(CMedia* media, int updateViews);
    bool IsOpeningInBackground(const CMedia* media) const;
    // Ends a station's opening in the background, and the Play that waits for it.
    void CancelBackgroundOpen(const CMedia* media);
    // One line on the standard error stream naming a media that would not open.
    void ReportOpenFailure(const CMedia* media);
    void CloseMediaFile(CMedia* media);
    void UnloadMedia(CMedia* media);
    void HaltMedia(CMedia* media, int updateClock);
    void StopMediaNow(CMedia* media, int updateClock);
    void StopRunningMidi();
    // The copy takes over the original's load, position and play state (a clone
    // dragged to another channel plays on from the same place); 1 when it did.
    int TakeOverPlayback(CMedia* copy, CMedia* original);
    int AutoDetectBpm(CMedia* media);
    int AutoMatchBpm(CMedia* media);
    int MatchBpm(CMedia* media, CMedia* reference);
    int SetPitchForBpm(CMedia* media, double targetBpm);
    int HasChannelConflict(int first) const;
    void AssignSequenceChannels();
    void FillChannelsFromSequence();
    void AddMediaToSequence(CMedia* media, int start, const CFade* fadeIn, const CFade* fadeOut);
    // The sequence action at *index (moved to a following Stop when not mixing)
    // and the time to start the next media at; null when there is none.
    CAction* GetTransitionPoint(int* index, int* outTime);
    void NotifyMediaDeleted(CDocumentView* sender, CMedia* media);
    void NotifyMediaAdded(CDocumentView* sender, CMedia* media);
    void NotifyMediaChanged(CDocumentView* sender, CMedia* media);
    void NotifySlotsChanged(CDocumentView* sender);
    void NotifyMediaEdited(CDocumentView* sender, CMedia* media);
    void NotifyEffectsChanged(CDocumentView* sender, CEffects* effect);
    // The hints the document and the views send through UpdateAllViews; the
    // object is a media, an index, a slot or a time as said.
    enum ViewHint {
        kHintReload = 0,
        kHintStartTextsChanged = 3,
        kHintSelectAction = 4,
        kHintSequenceInsert = 5, // object: the sequence index
        kHintSelectAtTime = 7,   // object: the time
        kHintMixReset = 12,
        kHintMixStopped = 13,
        kHintActionInserted = 14, // object: the sequence index
        kHintDeleteRow = 15,
        kHintRefreshRow = 18,
        kHintMediaDeleted = 21,
        kHintMediaAdded = 22,
        kHintMediaEdited = 24,
        kHintMediaChanged = 27,
        kHintClearChannel = 28, // object: the slot
        kHintMediaHidden = 29,
        kHintSlotsChanged = 30,
        kHintEffectsChanged = 31,
        kHintTempoTapped = 32,
        kHintMediaAppended = 34, // object: the first new index
        kHintSequenceCleared = 35,
    };
    // The message the mixer table view gets when a slot was filled (WM_USER+24).
    static constexpr int kMsgSlotFilled = 1024 + 24;

    // Fields, in the order of the media-base document.
    CMixSequence m_sequence;
    CMedia* m_channelSlots[kChannelSlots] = {};
    int m_masterChannels[kChannelSlots + 1] = {};
    std::int32_t m_slotWord = 0;
    std::vector<CMedia*> m_mediaList;        // owned
    mutable CMediaIdIndex m_idIndex;         // ids of m_mediaList
    std::list<CAction*> m_pendingList;       // owned by the action engine
    std::list<CAction*> m_runningList;       // owned by the action engine
    std::vector<CMedia*> m_waveEditorList;   // not owned
    std::atomic<int> m_tickBusy{0};
    int m_clockRunning = 0;
    std::int32_t m_tickCounter = 0;
    int m_recording = 0;
    int m_mixPlaying = 0;
    int m_paused = 0;
    std::uint32_t m_mixStart = 0;
    std::uint32_t m_mixEnd = 0;
    int m_loop = 0;
    std::int32_t m_storedA = 1;
    std::int32_t m_storedB = 1;
    int m_unlocked = 1;
    std::int32_t m_storedC = 5;
    std::string m_headerTexts[5];
    BaseId m_baseId{};
    float m_tempo = 100.0f;
    std::uint32_t m_frozenClock = 0;
    std::uint32_t m_shownMixLength = 0;
    std::int32_t m_storedD = 0, m_storedE = 0, m_storedF = 0;
    std::uint8_t m_storedG = 0;
    std::int32_t m_storedH = 60;
    std::int32_t m_recordedActions = 0;
    CFilterDesign m_filters[6];
    std::uint32_t m_clockBase = 0;
    CDeckoraApp* m_pApp = nullptr;
    std::int32_t m_masterFadeState = 0;
    std::int32_t m_savedOutputVolumes[4] = {};
    std::int32_t m_closeAtEnd = 0;
    int m_renderMode = 0;
    std::uint32_t m_lastRecordedTime = 0;
    CMedia* m_lastRecordedMedia = nullptr;
    // Moves RECINT kept out of the recording, one per control (owned copies, start
    // = their time): recorded once the control rests, so a gesture's last value stays.
    std::vector<CAction*> m_heldRecords;
    // Each media's sound settings when the recording reached its first Play; those
    // that differ when the recording ends are added at that Play, so a replay
    // starts the track as it was started, not as the live mix left it.
    struct StartSettings {
        CMedia* media = nullptr;
        int start = 0;
        int tone[4] = {};     // gain, bass, mid, treble
        int controls[6] = {}; // the kill switches, DIRECT, VOICE, MUTE
        int effectOn[3] = {-1, -1, -1};
        int effectMix[3] = {-1, -1, -1};
    };
    std::vector<StartSettings> m_startSettings;
    std::int32_t m_ticksPerSecond = 100;

    // Media information file and internet links
    // A media's settings in a ".tfo" file beside its file: the marker text, then
    // the media's own storage (music with its effect chain), without class tag.
    static constexpr const char* kInfoMarker = ">\nTavello\r<";
    // The media's file path (as it is found on this machine) with its extension
    // replaced by ".tfo", or ".tfo" appended when the file name has none.
    std::string GetMediaInfoFileName(const CMedia* media) const;
    static std::string MakeInfoFileName(const std::string& mediaPath);
    // 1 when saved; 0 without a media, for a URL or a file that is not there,
    // or when the file cannot be written (the old one then stays whole).
    int SaveMediaInfo(CMedia* media);
    // 1 when the media took the file's settings; 0 without a file or for a
    // file that is not an information file. The media keeps its id, its path
    // and, while open, its channel and output; a music's effect chain is
    // replaced. A damaged file throws (ArchiveException) for the caller to
    // report, and the media stays as it was.
    int LoadMediaInfo(CMedia* media);
    static std::string NormalizeLink(const std::string& text);
    // Opens a web or file-transfer link in the desktop's browser; 1 when handed
    // over, 0 when the link is not an http, https or ftp address with a host.
    int OpenLink(const std::string& link);
    // The link of the media's comment, else of its album; 0 when neither has one.
    int OpenInternetLink(CMedia* media);
    void SetMediaFrameLength(CMedia* media, int ms);

    // Sequence files (".tsq"). The dialogs' default name (save: the first free
    // name of the base's own sequence, else its file); a load that reports its
    // own errors, then shows the mix length and the rows read (1 when the
    // sequence took the file); a save, which says when the file cannot be written.
    std::string GetSequenceFileName(int save) const;
    int LoadSequence(const std::string& path);
    int SaveSequence(const std::string& path);

    // Media-base file
    // The ".tvl" layout: tag "Sbqx2" (or the older "Sonarbeam", which has no id
    // and header texts), base id, header texts, media objects, the sequence's
    // action section, the mix fields and the channel slots. Reading fills an
    // emptied document; a bad tag, a truncated or damaged file throws and the
    // open leaves the document empty.
    static constexpr const char* kBaseTag = "Sbqx2";
    static constexpr const char* kOldBaseTag = "Sonarbeam";
    void ReadBase(Archive& ar);
    void WriteBase(Archive& ar);
    void WriteBaseHeader(Archive& ar);
    void WriteBaseTail(Archive& ar);
    // A reduced base for an auto-starting CD: only the media the sequence uses,
    // in order of first use (collected into list), their paths stored by mode:
    // 0 the file name, 1 without the drive ("D:"), else as they are. 1, or 0
    // for an empty sequence (nothing written); a loading archive: 1, nothing done.
    int SaveForAutorun(Archive& ar, std::vector<CMedia*>& list, int mode);
    // Loads a slot's media of an opened base onto its output, finds its
    // attack and tempo.
    void LoadSlotMedia(CMedia* media);
    // 0 keeps the slots of an opened base from loading their media onto the
    // outputs (tests); the slots are still filled.
    int m_loadSlotsOnOpen = 1;
    // Set when the reader has shown its own message for a refused file.
    int m_loadErrorShown = 0;

    // Mix control
    // The transport of the mix sequence. Times are mix-clock milliseconds.
    void StartMix();
    // Pauses the media of the pending actions.
    void PauseMix();
    // Everything stops and unloads; talk-over volumes come back.
    void StopMix();
    // End of the mix: what was queued from the sequence stops (also the tick's).
    void StopSequence();
    // Stops what plays outside the sequence.
    void StopLivePlay();
    void StopAllChannels();
    void ToggleSequenceRecording();
    // While recording and the mix not playing: the clock runs from the frozen
    // clock as if the mix played; 1, else 0.
    int StartRecordingClock();
    void ClearSequence();
    // Copies of the sequence's actions from the time into the pending list,
    // with the Plays still sounding then joined at their offset.
    void QueueSequenceFrom(std::uint32_t start);
    CAction* FindPlayingEntry() const;
    // 0 beyond the mix end.
    int SeekMix(std::uint32_t time);
    void SetMixPosition(std::uint32_t time);
    void GoToSequenceAction(int index);
    // count > 0 forward, else back (0 the track sounding, -1 the one before).
    void SkipTracks(int count);
    // In whole 50 ms steps toward 0; nothing within -50..50.
    void MoveMixPosition(int deltaMs);
    void UpdateTimeDisplay();
    void UpdateMixLength();
    // Talk-over: every output fades down by TKATTDB, then back to where it was.
    void ToggleMasterFade();
    int RestoreMasterVolumes();
    // Drops the media whose wave editor has closed from the wave-editor list.
    void PruneWaveEditorList();

    // Mix export (command 8065 after its dialog): the sequence from startMs to
    // endMs rendered into a WAV file, or an MP3 file when the path is not a WAV
    // name, with a cue sheet beside it on request; encoder 0 Blade, 1 Lame;
    // stereoMode 0 stereo, 1 joint stereo, 2 dual channels; quality and VBR are
    // kept, not used. 1 when the file was rendered. See CMixExport.
    int SaveMix(const std::string& path, int startMs, int endMs, int mono, int bitRate, int cueSheet, int encoder,
                int stereoMode, int quality, int vbr);

    // Ticks run since start (the action engine's own work comes with it).
    long long m_ticksRun = 0;

    // Action engine and handlers
    // ---------------------------------------------------------------------
    using Handler = int (CDeckoraDoc::*)(CAction* action, CMedia* media);
    // Handler result bits.
    static constexpr int kResultFree = 1;
    static constexpr int kResultUnlink = 2;
    static constexpr int kResultSelect = 4;
    static constexpr int kResultEndTick = 8;
    // Row and strip state codes.
    static constexpr int kStatePlaying = 2;
    static constexpr int kStateStopped = 3;
    static constexpr int kStateFadingOut = 6;
    static constexpr int kStatePaused = 11;
    static constexpr int kStateUnloaded = 13;
    static constexpr int kStateFrameLoop = 512;

    // The clock's time source (the system time unless a test gives its own; not owned).
    void SetMixClock(CMixClock* clock);
    std::uint32_t GetSystemTime() const;
    // clock base = system time - value, tick counter 0.
    void AnchorClock(std::uint32_t value);
    // frozen clock = current value, clock stopped.
    void FreezeClock();

    // PostAction's flags: without them the action is only stamped and recorded
    // (it stays the caller's); kPostQueue hands it to the pending list, kPostRunNow
    // runs a tick at once.
    static constexpr int kPostQueue = 1;
    static constexpr int kPostRunNow = 2;
    void PostAction(CAction* action, std::uint32_t time, int flags, int length);
    void HaltMix();
    void InsertPending(CAction* action);
    CAction* AddPendingCopy(const CAction* action);
    CAction* SchedulePendingCopy(const CAction* action, int start);
    void RemovePendingActions(int mode);
    void RemovePendingActionsOf(const CMedia* media);
    void FinishPendingFades(const CMedia* media, std::int64_t time);
    void StopPendingVoices(const CMedia* media, std::int64_t time);
    CAction* FindRunningEntry(const CMedia* media) const;
    CAction* TakeRunningEntry(const CMedia* media);
    void StopUnsequencedEntries();
    void StopRunningEntries(int unload, int mode);
    // The tick's meter step: levels and play times of the running media.
    void RefreshMeters();
    // Runs the handler of the action's type; 0 for types without one.
    int RunHandler(CAction* action);
    static Handler GetHandler(int type);

    // Posting operations: the user's operations turned into actions.
    int PlayMedia(CMedia* media, std::uint32_t time);
    int PlayFrame(CMedia* media, std::uint32_t time);
    int PlayMediaWithFadeIn(CMedia* media, std::uint32_t time);
    int StopMedia(CMedia* media, std::uint32_t time);
    int StopMediaWithFadeOut(CMedia* media, std::uint32_t time);
    void PauseMedia(CMedia* media, std::uint32_t time);
    void CueMedia(CMedia* media, std::uint32_t time);
    void CloseMedia(CMedia* media, std::uint32_t time);
    void SetMediaVolume(CMedia* media, std::uint32_t time, int volume, int fromMixer, int skipSame);
    void SetCrossFadeVolume(CMedia* media, std::uint32_t time, int volume);
    void SetMediaPan(CMedia* media, std::uint32_t time, int balance, int fromMixer, int skipSame);
    void SetMediaTone(CMedia* media, std::uint32_t time, int level, int type, int fromMixer, int skipSame);
    void SetMediaGain(CMedia* media, std::uint32_t time, int dB, int fromMixer, int skipSame);
    // The action's result: -1 when the output does not exist.
    int SetMediaOutput(CMedia* media, std::uint32_t time, int output, int fromMixer);
    void SetMediaPitch(CMedia* media, std::uint32_t time, double pitch, int fromMixer);
    void BendMediaPitch(CMedia* media, std::uint32_t time, double bend, int fromMixer);
    void MoveMedia(CMedia* media, std::uint32_t time, int delta);
    void SeekMedia(CMedia* media, std::uint32_t time, int position);
    void SetMediaFrameBeat(CMedia* media, std::uint32_t time, float beats);
    void SetMediaEffect(CMedia* media, std::uint32_t time, int slot, int on, int fromMixer);
    void SetMediaEffectVolume(CMedia* media, std::uint32_t time, int slot, int volume, int fromMixer);
    void SetMediaControl(CMedia* media, std::uint32_t time, int control, int value, int fromMixer);
    void ApplyFrameEffect(CMedia* media, std::uint32_t time);
    void ScratchMedia(CMedia* media, std::uint32_t time, int delta);

    // The handlers, one per action type.
    int RunNoAction(CAction* action, CMedia* media);
    int RunPlayAction(CAction* action, CMedia* media);
    int RunStopAction(CAction* action, CMedia* media);
    int RunCloseAction(CAction* action, CMedia* media);
    int RunVolumeAction(CAction* action, CMedia* media);
    int RunPanAction(CAction* action, CMedia* media);
    int RunPauseAction(CAction* action, CMedia* media);
    int RunEffectAction(CAction* action, CMedia* media);
    int RunControlAction(CAction* action, CMedia* media);
    int RunFrameEffectAction(CAction* action, CMedia* media);
    int RunEndAction(CAction* action, CMedia* media);
    int RunFadeOutStep(CAction* action, CMedia* media);
    int RunVoiceAction(CAction* action, CMedia* media);
    int RunMoveAction(CAction* action, CMedia* media);
    int RunFrameAction(CAction* action, CMedia* media);
    int RunBassAction(CAction* action, CMedia* media);
    int RunMidAction(CAction* action, CMedia* media);
    int RunTrebleAction(CAction* action, CMedia* media);
    int RunOutputAction(CAction* action, CMedia* media);
    int RunGainAction(CAction* action, CMedia* media);
    int RunSeekAction(CAction* action, CMedia* media);
    int RunFadeInStep(CAction* action, CMedia* media);
    int RunPitchAction(CAction* action, CMedia* media);
    int RunMasterFadeInAction(CAction* action, CMedia* media);
    int RunMasterFadeOutAction(CAction* action, CMedia* media);
    int RunPitchBendAction(CAction* action, CMedia* media);
    int RunCrossFadeAction(CAction* action, CMedia* media);
    int RunCueAction(CAction* action, CMedia* media);
    int RunFrameBeatAction(CAction* action, CMedia* media);
    int RunEffectVolumeAction(CAction* action, CMedia* media);

    // Shared by the handlers.
    int StopWithFade(CAction* action, CMedia* media, int updateClock);
    int CloseMediaNow(CAction* action, CMedia* media, int updateClock);
    void ScheduleFadeIn(const CAction* play, CMedia* media, std::uint32_t start, int elapsed);
    void ScheduleVoice(const CAction* play, CMedia* media);
    void ApplyOutputEffects(CMedia* media);

    // Refreshes of the actions' meters.
    int m_meterRefreshCount = 0;

private:
    const CAppSettings& EngineSettings() const;
    int IsDue(const CAction* action) const;
    std::list<CAction*>::iterator ErasePending(std::list<CAction*>::iterator it);
    int WalkPending(std::int32_t clock);
    void TickHousekeeping(std::int32_t clock);
    int RecordAction(CAction* action, std::uint32_t time);
    // Records the held moves whose control has rested (all of them with `all`), or drops them.
    void FlushHeldRecords(bool all);
    void DropHeldRecords();
    void NoteStartSettings(CMedia* media, int start);
    void RecordStartSettings();
    // Adds a copy at the action's own start, as a recorded move.
    void AddRecordedCopy(CAction* action);
    int PostAndRun(CAction& action, std::uint32_t time, Handler handler);
    // Views, each untouched in render mode.
    void ShowRowState(CMedia* media, int state);
    void ShowStripState(CMedia* media, int state);
    // The mixer table view when the action's strip is to be told, with the slot.
    CMixerTableWindow* StripFor(const CAction* action, CMedia* media, int* slot);
    CMixerTableWindow* StripOf(CMedia* media, int* slot);
    void ShowStripVolume(CMedia* media);
    void ApplyCleanupHorizon(CMedia* media);
    void NoteLastPlay(CMedia* media, int wasPaused);
    int IsFadingOut(const CMedia* media) const;
    int SeekRecordedPosition(CMedia* media, int absolute);

    // Stations opening in the background, and the Play (1 plain, 2 with a
    // fade-in, 3 frame) each starts once it has opened.
    CStationOpener& StationOpener();
    int PlayWhenOpen(CMedia* media, int how);
    void OnStationOpened(CMedia* media, bool opened, const std::string& why);
    std::unique_ptr<CStationOpener> m_stationOpener;
    std::map<const CMedia*, int> m_playWhenOpen;

    CMixClock* m_pMixClock = nullptr;
    // The pending walk of the running tick; erasing keeps it valid.
    bool m_walking = false;
    std::list<CAction*>::iterator m_walkNext;
    CAction* m_walkCurrent = nullptr;
    bool m_walkCurrentGone = false;
    // ---------------------------------------------------------------------

private:
    // Mix control: the clock stops at 0 once nothing runs.
    void StopIdleClock();
    // Runs the tick of a mix's start at once, its Plays unshifted.
    void RunStartTick();
    bool m_startTick = false;
    // Master fades still pending are dropped (freed).
    void RemovePendingMasterFades();

    int m_modified = 0;
    std::string m_pathName;
};
