/*
 * Declares the common face of every media entry: virtual operations that a player class can
 * replace, and inline accessors that only read or write the stored fields. Setting a field through
 * an accessor therefore does not by itself reach a playing file. The play state, sound settings,
 * points and texts all sit in protected members that base and players share. Data from a stream
 * goes first into StreamFields through ReadStream and only then into the members through
 * TakeStream, in that order. The attached window learns of changes by the kNotify codes.
 */
#pragma once
#include "app/Fade.h"
#include "app/LocationList.h"
#include "platform/afx/SerialObject.h"

#include <cstdint>
#include <string>

// Only pointers to these types appear below, so their full definitions are not needed to include
// this header.
class CMediaWnd;
class CFilterDesign;
class QObject;

// One entry of the media base and, once opened on an output, the player of its file.
// The base class keeps the catalogue data, the mixing settings and the play-state
// word; CMusic, CAudio and CVideo supply the playing.
class CMedia : public SerialObject {
    SERIAL_DECLARE(CMedia)

public:
    // Kind codes.
    static constexpr int kMusic = 1;
    // The codes 1, 2 and 8 are not consecutive, so a kind cannot index an array directly.
    static constexpr int kVideo = 2;
    static constexpr int kAudio = 8;

    // Play-state word: low byte is the state, bit 9 the paused mark.
    static constexpr uint32_t kNeverPlayed = 0;
    static constexpr uint32_t kPlaying = 2;
    static constexpr uint32_t kStopped = 3;
    static constexpr uint32_t kFadingIn = 5;
    static constexpr uint32_t kUnloaded = 13;
    // It lies outside the low byte, so a media that is playing and paused holds 0x202. Mask with
    // 0xFF before comparing the word with one of the states above.
    static constexpr uint32_t kPausedBit = 0x200;

    // Notification codes to the attached window.
    static constexpr int kNotifyOpenClose = 0;
    static constexpr int kNotifyPlay = 2;
    static constexpr int kNotifyStop = 3;
    static constexpr int kNotifyPosition = 7;
    static constexpr int kNotifyFrameLength = 8;
    static constexpr int kNotifyTempo = 9;
    static constexpr int kNotifyProcessed = 12;
    // Play, stop and pause carry the same numbers as kPlaying (2), kStopped (3) and kPausedBit
    // (0x200 is 512). Changing one side alone would break that match.
    static constexpr int kNotifyPause = 512;

    // The pitch range (percent) of the players' rate control.
    static constexpr int kMinPitch = -95;
    // Read as a change from normal speed, -95 leaves 5% of the rate and 125 gives 225%. The lower
    // end stays above -100, where the rate would reach zero.
    static constexpr int kMaxPitch = 125;

    // Each media starts with this value in m_liveMarker, and GetLiveMarker lets a caller compare
    // the two.
    static constexpr uint32_t kLiveMarker = 0x97543214;
    static constexpr int kColourPresets = 23;

    CMedia();
    // Virtual because players are handled through CMedia pointers; deleting one that way must run
    // the derived destructor.
    virtual ~CMedia();
    // A member-by-member copy would duplicate the media id, the list index and the window
    // pointers. Use CopyFrom or CopySettings to carry data from one media to another.
    CMedia(const CMedia&) = delete;
    CMedia& operator=(const CMedia&) = delete;

    // Loading calls Load, storing Store.
    void Serialize(Archive& ar) override;

    // Virtual operations, in the order of the media interface.
    virtual void SetDefaults();
    virtual int IsPlaying();
    virtual int IsStopped();
    virtual int IsPaused();
    virtual int IsRunning();
    virtual int IsPlayingPaused();
    virtual void SetPaused(int on);
    virtual int IsIdle();
    // An open live stream (no length): it cannot be positioned.
    virtual bool IsLive() const { return false; }
    virtual int IsPausedState();
    virtual int IsPlayingState();
    virtual void SetLoop(int on);
    virtual void Unmute();
    virtual void Mute();
    virtual void Store(Archive& ar);
    // Reads the whole stream before changing anything, so a damaged stream
    // throws and leaves the media as it was.
    virtual void Load(Archive& ar);
    virtual int OpenInfo(const std::string& path);
    virtual void CloseInfo();
    // output is a sound card for music and audio, a video window for video.
    virtual int Open(void* output, int reserved);
    virtual void Close();
    virtual int Play();
    virtual void Stop();
    virtual void Unload();
    virtual void MovePosition(int deltaMs);
    virtual int Seek(int ms);
    virtual void Pause();
    virtual int GetLevel(int* sample, int* position);
    virtual int GetLevelLeft();
    virtual int GetLevelRight();
    // The pointer is untyped, so the compiler cannot tell a sound card from a video window. As
    // with Open, the caller must pass the one that suits the media's kind.
    virtual int SwitchOutput(void* output);
    // The reserved operations hold their place in the declaration order, which fixes the layout of
    // the virtual table. Removing or moving one shifts those after it, so all code that includes
    // this header must then be rebuilt together.
    virtual int ReservedQuery34();
    virtual int ReservedQuery35();
    virtual void ReservedAction36();
    virtual void ReservedAction37();
    virtual void SetPitch(double percent, int updateTempo, int rawClock);
    virtual int SetPitchBend(double percent);
    virtual void SetGain(int dB);
    virtual void ApplyVolume();
    virtual void SetVolume(int v);
    virtual void SetOutputVolume(int v);
    virtual int GetOutputVolume();
    virtual void ReservedAction45();
    virtual void ReservedAction46();
    virtual void ApplyBalance();
    virtual void SetBalance(int b);
    virtual void ReservedSetter49(int);
    virtual int ApplyKeyShift();
    virtual void SetKeyShift(int n);
    virtual void ReservedSetter52(int);
    virtual void ReservedSetter53(int);
    virtual void ReservedSetter54(int);
    virtual int ProcessEvents();
    virtual int GetAudiblePosition();
    virtual int GetAudibleAbsolutePosition();
    virtual int GetPosition();
    virtual int GetAbsolutePosition();
    virtual void GetSizeText(std::string& out);
    virtual void GetFormatText(std::string& out, int style);
    virtual void EnableDsp(int on);
    virtual void SuspendDsp();
    virtual void ResumeDsp();
    virtual void SetBass(int v);
    virtual void SetTreble(int v);
    virtual void SetMid(int v);
    virtual void SetKillBass(int v);
    virtual void SetKillTreble(int v);
    virtual void SetKillMid(int v);
    virtual void CopySettings(const CMedia& from);
    virtual void SetStereoMode(int mode);
    virtual void SetJogMode(int on);
    virtual void Nudge(int deltaMs);
    virtual int GetChannels();
    virtual int GetSampleRate();
    // An override has to return int16_t as well; returning int here would not compile.
    virtual int16_t GetBitsPerSample();
    virtual int GetBlockAlign();
    virtual void* GetBuffer(int* frameStart, int* size);
    virtual void* GetBufferData();
    virtual int ReservedQuery81();
    virtual int GetBytesPerSecond();
    virtual int ReadMixSamples(short* buffer, int frames);
    virtual int GetBufferBytes();
    virtual int SetFrameLength(int ms);
    virtual int GetFrameLength();
    virtual int GetLatency();
    virtual int GetCursorBytes();
    virtual int GetFrameCursor();
    virtual int SetCursorBytes(int c);
    virtual int SetFrameCursor(int c);
    virtual int GetTimeAndCursor(int* cursor);
    virtual int GetPausePosition();
    virtual int GetFrameStartTime();
    virtual int GetStreamedTime();
    virtual int IsFrameMoved();
    virtual void ClearFrameMoved();
    virtual int IsReversed();
    virtual int ToggleReverse();
    virtual int ProcessBuffer(int filterMode, int limitMs, int levelDb);
    virtual void SetFullBufferMode(int on);

    // Texts.
    std::string GetTitle() const { return m_title; }
    std::string GetPath() const { return m_path; }
    std::string GetAuthor() const { return m_author; }
    std::string GetAlbum() const { return m_album; }
    std::string GetYear() const { return m_year; }
    std::string GetComment() const { return m_comment; }
    std::string GetRemix() const { return m_remix; }
    std::string GetVoiceText() const { return m_voiceText; }
    // From here the getters return references instead of copies: the caller sees later changes to
    // the text and must not keep the reference longer than the media lives.
    const std::string& GetGenre() const { return m_genre; }
    const std::string& GetPick() const { return m_pick; }
    const std::string& GetCoverPath() const { return m_coverPath; }
    const std::string& GetCoverName() const { return m_coverName; }
    const std::string& GetFrameLengthText() const { return m_frameLengthText; }
    // This text and the list behind GetLocations are separate members. The getter hands out the
    // text as it stands and does not rebuild it from the list.
    const std::string& GetLocationsText() const { return m_locationsText; }
    void SetTitle(const std::string& s) { m_title = s; }
    // Replaces the text only; a file that is already open stays as it is.
    void SetPath(const std::string& s) { m_path = s; }
    void SetAuthor(const std::string& s) { m_author = s; }
    void SetGenre(const std::string& s) { m_genre = s; }
    void SetAlbum(const std::string& s) { m_album = s; }
    void SetYear(const std::string& s) { m_year = s; }
    void SetComment(const std::string& s) { m_comment = s; }
    void SetRemix(const std::string& s) { m_remix = s; }
    void SetPick(const std::string& s) { m_pick = s; }
    void SetCoverPath(const std::string& s) { m_coverPath = s; }
    void SetCoverName(const std::string& s) { m_coverName = s; }
    void SetFrameLengthText(const std::string& s) { m_frameLengthText = s; }
    void SetVoiceText(const std::string& s) { m_voiceText = s; }

    // Points, positions and times.
    int GetStartPos() const { return m_startPoint; }
    int GetEndPos() const { return m_endPoint; }
    int GetLength() const { return m_length; }
    void SetLength(int ms) { m_length = ms; }
    // Reads the stored m_position directly. GetPosition is virtual, so a player may work out its
    // answer differently.
    int GetPositionField() const { return m_position; }
    std::string GetStartText() const;
    std::string GetEndText() const;
    std::string GetLengthText() const;
    void SetFile(const std::string& path, const std::string& title, int rate, int lengthMs, int fileTime);
    // SetStart and SetEnd store the value unchecked, so the start can end up behind the end.
    // GetRangeLength copes with that: 1000 and 4000 give 3000, while 5000 and 3000 give 0.
    void SetStart(int ms) { m_startPoint = ms; }
    void SetEnd(int ms) { m_endPoint = ms; }
    void SetPlayPosition(int ms);
    int MovePlayPosition(int delta);
    // End point - start point, at least 0.
    int GetRangeLength() const { return m_endPoint > m_startPoint ? m_endPoint - m_startPoint : 0; }
    void ClampPoints();
    int GetFileTime() const { return m_fileTime; }
    void SetFileTime(int t) { m_fileTime = t; }
    int GetStreamSize() const { return m_streamSize; }
    void SetStreamSize(int bytes) { m_streamSize = bytes; }
    int GetCuePosition() const { return m_cuePosition; }
    void SetCuePosition(int ms) { m_cuePosition = ms; }
    int GetPeakMaximum() const { return m_peakMaximum; }
    void SetPeakMaximum(int v) { m_peakMaximum = v; }
    uint32_t GetLastPlayTime() const { return m_lastPlayTime; }
    void SetLastPlayTime(uint32_t t) { m_lastPlayTime = t; }

    // Sound settings as stored.
    int GetVolume() const { return m_volume; }
    int GetGain() const { return m_gain; }
    int GetBalance() const { return m_balance; }
    int GetKeyShift() const { return m_keyShift; }
    // The rate kept in the field, as opposed to the virtual GetSampleRate, which a player can
    // answer itself.
    int GetStoredSampleRate() const { return m_sampleRate; }
    // Not virtual, and neither is StoreBalance: a call through a CMedia pointer cannot reach a
    // player's override, as SetVolume and SetBalance can.
    void StoreVolume(int v);
    void StoreBalance(int b);
    void SetSampleRate(int rate);
    float GetTagTempo() const { return m_tagTempo; }
    // Changes the tag tempo alone and leaves m_tempo as it was. Use SetDetectedTempo when the
    // effective tempo and the attached window have to follow.
    void SetTagTempo(float bpm) { m_tagTempo = bpm; }
    float GetTempo() const { return m_tempo; }
    double GetPitch() const { return m_pitch; }
    double GetPitchBend() const { return m_pitchBend; }
    void UpdateBpm();
    // A detected tempo becomes the tag tempo: the attached window is told and
    // the effective tempo follows the pitch.
    void SetDetectedTempo(float bpm);
    void ApplyPitch(double percent);
    int GetBass() const { return m_bass; }
    int GetMid() const { return m_mid; }
    int GetTreble() const { return m_treble; }
    int GetKillBass() const { return m_killBass; }
    int GetKillMid() const { return m_killMid; }
    int GetKillTreble() const { return m_killTreble; }
    int IsDspEnabled() const { return m_dspEnabled; }
    int GetStereoMode() const { return m_stereoMode; }
    uint32_t GetFlags() const { return m_flags; }
    // Bit 0 of the flags word is the loop switch, and the result is brought to 0 or 1: flags 5
    // give 1, flags 4 give 0.
    int IsLooping() const { return (m_flags & 1u) ? 1 : 0; }
    int GetOnceFlag() const { return m_onceFlag; }
    // The loop counter that follows the flags word.
    void SetOnceFlag(int n) { m_onceFlag = n; }
    int IsMuted() const { return m_muted; }
    int IsFullBufferMode() const { return m_fullBufferMode; }

    // All six parameters have one type, so a swapped pair still compiles. The order is bass, mid,
    // treble, then the kill designs in the same order.
    void SetDesigns(CFilterDesign* bass, CFilterDesign* mid, CFilterDesign* treble, CFilterDesign* bassKill,
                    CFilterDesign* midKill, CFilterDesign* trebleKill);
    CFilterDesign* GetBassDesign() const { return m_bassDesign; }
    CFilterDesign* GetMidDesign() const { return m_midDesign; }
    CFilterDesign* GetTrebleDesign() const { return m_trebleDesign; }
    CFilterDesign* GetBassKillDesign() const { return m_bassKillDesign; }
    CFilterDesign* GetMidKillDesign() const { return m_midKillDesign; }
    CFilterDesign* GetTrebleKillDesign() const { return m_trebleKillDesign; }

    // Identity, channel and output.
    int GetKind() const { return m_kind; }
    uint32_t GetMediaId() const { return m_mediaId; }
    // CMediaIdIndex files a media under the id it had when indexed and indexes again only when the
    // list size differs or its index was marked stale. Changing the id of a listed media leaves it
    // filed under the old one, so clear the index afterwards.
    void SetMediaId(uint32_t id) { m_mediaId = id; }
    int GetListIndex() const { return m_listIndex; }
    void SetListIndex(int i) { m_listIndex = i; }
    int GetChannel() const { return m_channel; }
    void SetChannel(int c) { m_channel = c; }
    int GetOutput() const { return m_output; }
    void SetOutput(int o) { m_output = o; }
    uint32_t GetState() const { return m_state; }
    // Overwrites the whole word, the paused mark included: storing kPlaying over 0x202 leaves 2.
    // SetLowState changes the state and keeps the mark.
    void SetState(uint32_t s) { m_state = s; }
    int GetOpenFlag() const { return m_openFlag; }
    // 2 marks a media that would not open (its reason told once).
    void SetOpenFlag(int flag) { m_openFlag = flag; }
    int GetPlayCount() const { return m_playCount; }
    void SetPlayCount(int n) { m_playCount = n; }
    int GetEffectCount() const { return m_effectCount; }
    uint32_t GetLiveMarker() const { return m_liveMarker; }
    // The media list's check mark, kept in reserved value 3 so it is stored,
    // loaded and copied with the media; not 0 = checked.
    int GetCheckFlag() const { return m_reserved3; }
    // SetReservedValue(3, v) writes this same field, so storing a reserved value there also
    // changes the check mark.
    void SetCheckFlag(int on) { m_reserved3 = on; }

    // Colours and voice.
    // Colours 1 to 3 as indices 0 to 2.
    uint32_t GetColour(int i) const { return i >= 0 && i < 3 ? m_colours[i] : 0; }
    // An index outside 0 to 2 is ignored, so colour 3 must be passed as 2. GetColour answers 0 for
    // such an index, which is also a valid colour and so does not reveal the mistake.
    void SetColour(int i, uint32_t c)
    {
        if (i >= 0 && i < 3)
            m_colours[i] = c;
    }
    void SetColourPreset(int i);
    int GetVoiceFlag() const { return m_voiceFlag; }
    void SetVoiceFlag(int on) { m_voiceFlag = on; }
    int GetVoiceNumber() const { return m_voiceNumber; }
    void SetVoiceNumber(int n) { m_voiceNumber = n; }

    // Cue locations and fades.
    CLocationList& GetLocations() { return m_locations; }
    const CLocationList& GetLocations() const { return m_locations; }
    // The reference leads to the member itself: edits change this media at once, and it must not
    // be kept after the media is gone.
    CFade& GetFadeIn() { return m_fadeIn; }
    CFade& GetFadeOut() { return m_fadeOut; }
    const CFade& GetFadeIn() const { return m_fadeIn; }
    const CFade& GetFadeOut() const { return m_fadeOut; }

    // The eight format bytes the player fills in.
    const uint8_t* GetFormatInfo() const { return m_formatInfo; }
    // The 8 in the parameter is not enforced, since an array parameter is really a pointer. The
    // caller must supply at least eight readable bytes.
    void SetFormatInfo(const uint8_t info[8]);

    // Windows attached to the media; neither is owned.
    CMediaWnd* GetAttachedWindow() const { return m_attachedWnd; }
    // The pointer does not follow the window's life. Set it to null before the window is
    // destroyed, because notifications go to whatever it holds.
    void SetAttachedWindow(CMediaWnd* wnd) { m_attachedWnd = wnd; }
    // Tells the attached window, when there is one, a state code (kNotify...).
    void NotifyAttachedWindow(int code) const;
    QObject* GetEffectsWindow() const { return m_effectsWnd; }
    // A plain QObject pointer is not cleared when the object is deleted, so it has to be reset by
    // then.
    void SetEffectsWindow(QObject* wnd) { m_effectsWnd = wnd; }

    int IsMidi() const;
    void CopyFrom(const CMedia& from);
    int ReadTag();
    int WriteTag();
    void NotifyLevel();
    void CloseView();
    void CloseEffectsWindow();

    // The reserved fields only have to survive storing, loading and copying.
    const std::string& GetReservedText(int i) const { return i == 1 ? m_reservedText1 : m_reservedText2; }
    // Index 1 selects the first text and every other index the second. The conditional yields the
    // member itself, so the assignment writes into it.
    void SetReservedText(int i, const std::string& s) { (i == 1 ? m_reservedText1 : m_reservedText2) = s; }
    int GetReservedValue(int i) const { return i == 1 ? m_reserved1 : i == 2 ? m_reserved2 : m_reserved3; }
    // Indices 1 and 2 select their own values; every other index falls through to value 3, which
    // holds the check mark.
    void SetReservedValue(int i, int v) { (i == 1 ? m_reserved1 : i == 2 ? m_reserved2 : m_reserved3) = v; }

    // The range a base's stored times (start and end, ms) and slot numbers
    // (channel, output) are held to when read.
    static constexpr int kMaxStoredTime = 1 << 30;
    // This is 65536. The time limit above is 2^30 ms, about 12 days, so the difference of two
    // non-negative times within it fits an int.
    static constexpr int kMaxStoredNumber = 1 << 16;

protected:
    // Items 1 to 51 of the media stream as read, before they are taken over.
    struct StreamFields {
        // Integers have fixed widths here, while the media itself keeps most of them as plain int.
        uint32_t mediaId = 0;
        std::string title, path, author, genre;
        int32_t keyShift = 0, sampleRate = 0;
        float tagTempo = 0.0f;
        double pitch = 0.0;
        int32_t startPoint = 0, endPoint = 0, fileTime = 0, volume = 0, gain = 0, balance = 0;
        uint32_t flags = 0;
        std::string year, reservedText1, reservedText2, locationsText, album, coverPath, coverName, comment;
        int32_t reserved3 = 0, reserved1 = 0, channel = 0, reserved2 = 0, output = 0;
        int32_t treble = 0, mid = 0, bass = 0, peakMaximum = 0, onceFlag = 0, streamSize = 0, length = 0;
        uint32_t colours[3] = {};
        int32_t voiceFlag = 0;
        std::string voiceText;
        int32_t voiceNumber = 0;
        std::string frameLengthText, pick, remix;
        int32_t effectCount = 0, stereoMode = 0;
        // Tells format bytes that were really read from the zeros the array starts with.
        bool hasFormatInfo = false;
        uint8_t formatInfo[8] = {};
        CFade fadeIn{0};
        CFade fadeOut{1};
    };
    // Static, so it has no media to alter: when reading throws, only the caller's StreamFields is
    // lost.
    static void ReadStream(Archive& ar, StreamFields& f);
    // Call it only after ReadStream has returned normally, or half-read values would reach the
    // media. The reference is not const, so treat f as used up afterwards.
    void TakeStream(StreamFields& f);

    // Value first, code second; both are int, so swapped arguments go unnoticed by the compiler.
    void Notify(int value, int code);
    // Clears the low byte and puts the new state in, so 0x202 with kStopped becomes 0x203 and
    // stays paused. low must not exceed 0xFF, since it is not masked and higher bits would leak
    // into the rest of the word.
    void SetLowState(uint32_t low) { m_state = (m_state & ~0xFFu) | low; }

    std::string m_title;
    std::string m_path;
    std::string m_author;
    std::string m_genre;
    int m_volume = 0;
    int m_gain = 0;
    int m_balance = 0;
    int m_peakMaximum = 0;
    int m_startPoint = 0;
    // Start and end are both in ms and begin at 0, so the range is empty until an end is set.
    int m_endPoint = 0;
    int m_length = 0;
    int m_streamSize = 0;
    int m_fileTime = 0;
    std::string m_year;
    std::string m_reservedText1;
    std::string m_reservedText2;
    std::string m_comment;
    std::string m_album;
    std::string m_coverPath;
    std::string m_coverName;
    std::string m_frameLengthText;
    std::string m_remix;
    std::string m_pick;
    int m_effectCount = 0;
    int m_stereoMode = 0;
    // Bit 0 is the loop switch; change single bits with a mask so that the others survive.
    uint32_t m_flags = 0;
    int m_onceFlag = 1;
    int m_keyShift = 0;
    int m_sampleRate = 0;
    // Stays 0 until a tempo is set. BeatsToMs counts a tempo of 0 as 100 bpm, the value m_tempo
    // starts with.
    float m_tagTempo = 0.0f;
    double m_pitch = 0.0;
    // Unlike m_pitch, the bend has no place in StreamFields.
    double m_pitchBend = 0.0;
    float m_tempo = 100.0f;
    // There is no public setter, so a player of another kind has to assign this field itself.
    int m_kind = kMusic;
    int m_reserved1 = 0;
    int m_channel = 12;
    int m_reserved2 = 0;
    int m_output = 0;
    int m_dspEnabled = 1;
    int m_treble = 0;
    int m_mid = 0;
    int m_bass = 0;
    // The kill settings are missing from StreamFields, unlike the three tone settings above, so
    // the stream items gathered there do not supply them.
    int m_killTreble = 0;
    int m_killMid = 0;
    int m_killBass = 0;
    int m_reserved3 = 0;
    uint32_t m_colours[3] = {0xFF0000, 0xFFFFFF, 0x000000};
    std::string m_voiceText;
    int m_voiceFlag = 0;
    int m_voiceNumber = 0;
    uint32_t m_state = 0;
    int m_playCount = 0;
    CMediaWnd* m_attachedWnd = nullptr;
    QObject* m_effectsWnd = nullptr;
    int m_openFlag = 0;
    // -1 can never be a list position, so it marks a media without one.
    int m_listIndex = -1;
    // CMediaIdIndex keeps id 0 apart from its table and remembers only the first media that has
    // it, so media without their own id cannot be told apart by lookup.
    uint32_t m_mediaId = 0;
    int m_muted = 0;
    int m_fullBufferMode = 0;
    int m_position = 0;
    uint8_t m_formatInfo[8] = {};
    std::string m_locationsText;
    CLocationList m_locations;
    int m_cuePosition = 0;
    // The numbers 0 and 1 match those of the fades in StreamFields; keep both places the same.
    CFade m_fadeIn{0};
    CFade m_fadeOut{1};
    // All six designs are null until SetDesigns is called with others, so check before use.
    CFilterDesign* m_bassDesign = nullptr;
    CFilterDesign* m_midDesign = nullptr;
    CFilterDesign* m_trebleDesign = nullptr;
    CFilterDesign* m_bassKillDesign = nullptr;
    CFilterDesign* m_midKillDesign = nullptr;
    CFilterDesign* m_trebleKillDesign = nullptr;
    uint32_t m_liveMarker = kLiveMarker;
    uint32_t m_lastPlayTime = 0;
};
