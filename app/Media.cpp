/*
 * Holds the settings and play state of one media, saves and loads them through an archive, and
 * tells the attached window about changes. Many of the virtual operations only store a value, do
 * nothing or return a fixed answer, which gives a derived class a neutral base. Play, Stop, Pause,
 * Open and Close change the state first and then call Notify. Loading runs in two steps,
 * ReadStream into a StreamFields and TakeStream into the members. m_tagTempo is the tempo as
 * given, m_tempo the one at the current pitch; UpdateBpm derives the second from the first.
 */
#include "app/Media.h"

#include "app/Id3Tag.h"
#include "app/MediaPathResolver.h"
#include "app/MediaWnd.h"
#include "audio/FileKinds.h"
#include "audio/PitchScaling.h"
#include "audio/TimeEdit.h"

#include "app/FileInfo.h"
#include "platform/afx/Archive.h"

#include <QObject>
#include <cstring>

namespace {

// Colour 1, colour 2, colour 3 of each preset (0x00BBGGRR).
const uint32_t kColourPresetTable[CMedia::kColourPresets][3] = {
    {0x0000FF, 0xFFFFFF, 0x000000}, {0x40C040, 0xFFFFFF, 0x000000}, {0x800000, 0xFFFFFF, 0xFF0000},
    {0x000080, 0xFFFFFF, 0x000000}, {0xC0C0C0, 0x000000, 0xFF0000}, {0x808080, 0xFFFFFF, 0xFF0000},
    {0xFF00FF, 0xFFFFFF, 0xFF0000}, {0xA4A0A0, 0xFFFFFF, 0xFF0000}, {0xF0CAA6, 0xFFFFFF, 0x000000},
    {0xC0DCC0, 0xFFFFFF, 0x000000}, {0x00FFFF, 0x000000, 0x000000}, {0x000000, 0xFFFFFF, 0x000000},
    {0x4040C0, 0xFFFFFF, 0x000000}, {0x40C040, 0xFFFFFF, 0x000000}, {0xC0C040, 0xFFFFFF, 0x000000},
    {0x107FFF, 0xFFFFFF, 0x000000}, {0xC000C0, 0xFFFFFF, 0x000000}, {0x7F7F40, 0xFFFFFF, 0x000000},
    {0x008000, 0xFFFFFF, 0x000000}, {0x008080, 0xFFFFFF, 0xFF0000}, {0x7F7FFF, 0xFFFFFF, 0xFF0000},
    {0xC00040, 0xFFFFFF, 0x000000}, {0x808000, 0xFFFFFF, 0xFF0000},
};

} // namespace

// Schema 2 added the format block; ReadStream asks for the schema to tell whether a stream has
// one.
SERIAL_IMPLEMENT(CMedia, SerialObject, VersionableSchema | 2)

CMedia::CMedia()
{
    // A constructor does not dispatch to a derived override; the qualified name makes that plain.
    CMedia::SetDefaults();
}

CMedia::~CMedia()
{
    m_liveMarker = 0;
}

// ---- Virtual operations -------------------------------------------------------

void CMedia::SetDefaults()
{
    // Reserved texts, album and cover names are left as they are; the attached
    // windows too, so a window that still points at this media is never lost.
    m_title.clear();
    m_path.clear();
    m_author.clear();
    m_genre.clear();
    m_volume = 0;
    m_gain = 0;
    m_balance = 0;
    m_peakMaximum = 0;
    m_startPoint = 0;
    m_endPoint = 0;
    m_length = 0;
    m_streamSize = 0;
    m_fileTime = 0;
    m_year.clear();
    m_comment.clear();
    m_frameLengthText.clear();
    m_remix.clear();
    m_pick.clear();
    m_effectCount = 0;
    m_stereoMode = 0;
    m_flags = 0;
    m_onceFlag = 1;
    m_keyShift = 0;
    m_sampleRate = 0;
    m_tagTempo = 0.0f;
    m_pitch = 0.0;
    m_pitchBend = 0.0;
    // Not derived from m_tagTempo, which is 0 here; the first UpdateBpm replaces it.
    m_tempo = 100.0f;
    m_reserved1 = 0;
    m_channel = 12;
    m_reserved2 = 0;
    m_output = 0;
    m_dspEnabled = 1;
    m_treble = 0;
    m_mid = 0;
    m_bass = 0;
    m_killTreble = 0;
    m_killMid = 0;
    m_killBass = 0;
    m_reserved3 = 0;
    m_colours[0] = 0xFF0000;
    m_colours[1] = 0xFFFFFF;
    m_colours[2] = 0x000000;
    m_voiceText.clear();
    m_voiceFlag = 0;
    m_voiceNumber = 0;
    m_state = kNeverPlayed;
    m_playCount = 0;
    m_openFlag = 0;
    m_listIndex = -1;
    m_mediaId = 0;
    m_muted = 0;
    m_fullBufferMode = 0;
    m_position = 0;
    std::memset(m_formatInfo, 0, sizeof m_formatInfo);
    m_locationsText.clear();
    m_locations.Clear();
    m_cuePosition = 0;
    m_fadeIn = CFade(0);
    m_fadeOut = CFade(1);
    // Only the pointers are dropped. CopyFrom and CopySettings share them between media, so no
    // media may delete them.
    m_bassDesign = m_midDesign = m_trebleDesign = nullptr;
    m_bassKillDesign = m_midKillDesign = m_trebleKillDesign = nullptr;
    m_liveMarker = kLiveMarker;
    m_lastPlayTime = 0;
}

int CMedia::IsPlaying()
{
    // Compares the low byte alone, so bits above it do not matter. A media that is fading in
    // counts as playing.
    const uint32_t low = m_state & 0xFFu;
    return (low == kPlaying || low == kFadingIn) ? 1 : 0;
}

int CMedia::IsStopped()
{
    return (m_state & 0xFFu) == kStopped ? 1 : 0;
}

int CMedia::IsPaused()
{
    return (m_state & kPausedBit) ? 1 : 0;
}

int CMedia::IsRunning()
{
    return 0;
}

int CMedia::IsPlayingPaused()
{
    return 0;
}

void CMedia::SetPaused(int on)
{
    // Only exactly 1 pauses; other values, 2 or -1 included, clear the bit.
    if (on == 1)
        m_state |= kPausedBit;
    else
        m_state &= ~kPausedBit;
}

int CMedia::IsIdle()
{
    // Asks through IsPlayingState and IsPlaying, so an override of either changes this answer too.
    // Stopped and never played both count as idle.
    return IsPlayingState() ? 0 : 1;
}

int CMedia::IsPausedState()
{
    return IsPaused();
}

int CMedia::IsPlayingState()
{
    return IsPlaying();
}

void CMedia::SetLoop(int on)
{
    if (on) {
        m_flags |= 1u;
        m_onceFlag = 0;
    } else {
        // Only the loop bit changes here; m_onceFlag keeps the value it had.
        m_flags &= ~1u;
    }
}

void CMedia::Unmute()
{
    // The flag is cleared before ApplyVolume, so an override that looks at m_muted finds the new
    // value.
    m_muted = 0;
    ApplyVolume();
}

void CMedia::Mute() {}

void CMedia::Serialize(Archive& ar)
{
    if (ar.IsLoading())
        Load(ar);
    else
        Store(ar);
}

void CMedia::Store(Archive& ar)
{
    // The kill switches have no place of their own in the stream and travel in bits 5 to 7 of
    // m_flags. The setters do not touch these bits, so all three are cleared first, or a switch
    // turned off since loading would be saved as on. Bass and treble on, mid off gives 0x20 + 0x80
    // = 0xA0.
    m_flags &= ~0xE0u;
    if (m_killBass)
        m_flags |= 0x20u;
    if (m_killMid)
        m_flags |= 0x40u;
    if (m_killTreble)
        m_flags |= 0x80u;
    // The stream holds the cue list as text only, so the text must be renewed from the slots
    // before it is written.
    m_locations.ToText(m_locationsText);

    // From here on, order and width are the file format: ReadStream must take the same fields in
    // the same order. The casts fix each number at 32 bits whatever the member's type is.
    ar << static_cast<uint32_t>(m_mediaId) << m_title << m_path << m_author << m_genre;
    ar << static_cast<int32_t>(m_keyShift) << static_cast<int32_t>(m_sampleRate) << m_tagTempo << m_pitch;
    ar << std::string();
    ar << static_cast<int32_t>(m_startPoint) << static_cast<int32_t>(m_endPoint) << static_cast<int32_t>(m_fileTime);
    ar << static_cast<int32_t>(m_volume) << static_cast<int32_t>(m_gain) << static_cast<int32_t>(m_balance);
    ar << static_cast<uint32_t>(m_flags);
    ar << m_year << m_reservedText1 << m_reservedText2 << m_locationsText << m_album << m_coverPath << m_coverName
       << m_comment;
    ar << static_cast<int32_t>(m_reserved3) << static_cast<int32_t>(m_reserved1) << static_cast<int32_t>(m_channel)
       << static_cast<int32_t>(m_reserved2) << static_cast<int32_t>(m_output);
    ar << static_cast<int32_t>(m_treble) << static_cast<int32_t>(m_mid) << static_cast<int32_t>(m_bass);
    ar << static_cast<int32_t>(m_peakMaximum) << static_cast<int32_t>(m_onceFlag)
       << static_cast<int32_t>(m_streamSize) << static_cast<int32_t>(m_length);
    ar << static_cast<uint32_t>(m_colours[0]) << static_cast<uint32_t>(m_colours[1])
       << static_cast<uint32_t>(m_colours[2]);
    ar << static_cast<int32_t>(m_voiceFlag) << m_voiceText << static_cast<int32_t>(m_voiceNumber);
    ar << m_frameLengthText << m_pick << m_remix;
    ar << static_cast<int32_t>(m_effectCount) << static_cast<int32_t>(m_stereoMode);
    // Raw bytes without a length in front, so the reader must know the size and, from the schema,
    // whether they are there.
    ar.Write(m_formatInfo, sizeof m_formatInfo);
    m_fadeIn.Store(ar);
    m_fadeOut.Store(ar);
}

void CMedia::ReadStream(Archive& ar, StreamFields& f)
{
    // Taken first: the archive keeps it for one question only.
    const uint32_t schema = ar.GetObjectSchema();
    std::string reservedEmpty;
    ar >> f.mediaId >> f.title >> f.path >> f.author >> f.genre;
    ar >> f.keyShift >> f.sampleRate >> f.tagTempo >> f.pitch;
    // Read and dropped. Store writes a string at this place, and leaving it out would shift all
    // later fields.
    ar >> reservedEmpty;
    ar >> f.startPoint >> f.endPoint >> f.fileTime >> f.volume >> f.gain >> f.balance >> f.flags;
    ar >> f.year >> f.reservedText1 >> f.reservedText2 >> f.locationsText >> f.album >> f.coverPath >> f.coverName
        >> f.comment;
    ar >> f.reserved3 >> f.reserved1 >> f.channel >> f.reserved2 >> f.output;
    ar >> f.treble >> f.mid >> f.bass >> f.peakMaximum >> f.onceFlag >> f.streamSize >> f.length;
    ar >> f.colours[0] >> f.colours[1] >> f.colours[2];
    ar >> f.voiceFlag >> f.voiceText >> f.voiceNumber;
    ar >> f.frameLengthText >> f.pick >> f.remix >> f.effectCount >> f.stereoMode;
    // Schema 1 had no format block; a stream read without object framing has no
    // schema and always carries it.
    f.hasFormatInfo = schema != 1;
    // A schema 1 stream goes straight on to the fades; reading the block there would swallow their
    // first bytes.
    if (f.hasFormatInfo)
        ar.ReadExact(f.formatInfo, sizeof f.formatInfo);
    f.fadeIn.Load(ar);
    f.fadeOut.Load(ar);
}

// Moves the texts out of f, so f is spent afterwards. The plain fields come first because the
// steps at the end work on them: the file lookup needs m_path, UpdateBpm needs m_tagTempo and
// m_pitch, the kill switches need m_flags, and the cue list needs m_locationsText.
void CMedia::TakeStream(StreamFields& f)
{
    m_mediaId = f.mediaId;
    m_title = std::move(f.title);
    m_path = std::move(f.path);
    m_author = std::move(f.author);
    m_genre = std::move(f.genre);
    m_keyShift = f.keyShift;
    m_sampleRate = f.sampleRate;
    m_tagTempo = f.tagTempo;
    m_pitch = f.pitch;
    m_startPoint = f.startPoint;
    m_endPoint = f.endPoint;
    m_fileTime = f.fileTime;
    m_volume = f.volume;
    m_gain = f.gain;
    m_balance = f.balance;
    m_flags = f.flags;
    m_year = std::move(f.year);
    m_reservedText1 = std::move(f.reservedText1);
    m_reservedText2 = std::move(f.reservedText2);
    m_locationsText = std::move(f.locationsText);
    m_album = std::move(f.album);
    m_coverPath = std::move(f.coverPath);
    m_coverName = std::move(f.coverName);
    m_comment = std::move(f.comment);
    m_reserved3 = f.reserved3;
    m_reserved1 = f.reserved1;
    m_channel = f.channel;
    m_reserved2 = f.reserved2;
    m_output = f.output;
    m_treble = f.treble;
    m_mid = f.mid;
    m_bass = f.bass;
    m_peakMaximum = f.peakMaximum;
    m_onceFlag = f.onceFlag;
    m_streamSize = f.streamSize;
    m_length = f.length;
    m_colours[0] = f.colours[0];
    m_colours[1] = f.colours[1];
    m_colours[2] = f.colours[2];
    m_voiceFlag = f.voiceFlag;
    m_voiceText = std::move(f.voiceText);
    m_voiceNumber = f.voiceNumber;
    m_frameLengthText = std::move(f.frameLengthText);
    m_pick = std::move(f.pick);
    m_remix = std::move(f.remix);
    m_effectCount = f.effectCount;
    m_stereoMode = f.stereoMode;

    if (f.hasFormatInfo) {
        std::memcpy(m_formatInfo, f.formatInfo, sizeof m_formatInfo);
    } else {
        // A URL leaves the time untouched, so it stays 0 as for a missing file.
        int64_t created = 0;
        GetFileSizeAndTime(m_path, created);
        // Replaces the time that came with the stream: for schema 1 it is taken from the file
        // again.
        m_fileTime = static_cast<int>(created);
        std::memset(m_formatInfo, 0, sizeof m_formatInfo);
    }
    // m_tempo is not in the stream and has to be worked out from the loaded tag tempo and pitch.
    UpdateBpm();
    m_fadeIn = f.fadeIn;
    m_fadeOut = f.fadeOut;
    // Unpacks the bits Store packed: 0xA0 gives treble 1, bass 1 and mid 0.
    m_killTreble = (m_flags & 0x80u) ? 1 : 0;
    m_killBass = (m_flags & 0x20u) ? 1 : 0;
    m_killMid = (m_flags & 0x40u) ? 1 : 0;
    m_locations.FromText(m_locationsText);
}

void CMedia::Load(Archive& ar)
{
    // ReadStream writes to no member, so if reading ends in an exception the media keeps its old
    // values.
    StreamFields f;
    ReadStream(ar, f);
    TakeStream(f);
}

int CMedia::OpenInfo(const std::string&)
{
    return 0;
}

void CMedia::CloseInfo() {}

int CMedia::Open(void*, int)
{
    // Set before the notice, so a window that asks for the open flag while handling it already
    // gets 1.
    m_openFlag = 1;
    Notify(1, kNotifyOpenClose);
    return 1;
}

void CMedia::Close()
{
    m_openFlag = 0;
    // Must come before CloseView, which forgets the attached window; after that the notice would
    // reach nobody.
    Notify(0, kNotifyOpenClose);
    CloseView();
    CloseEffectsWindow();
}

int CMedia::Play()
{
    // Play state and pause bit are both settled before the notice goes out. Its value is the open
    // flag, not a result of playing.
    SetLowState(kPlaying);
    SetPaused(0);
    Notify(m_openFlag, kNotifyPlay);
    return 0;
}

void CMedia::Stop()
{
    // Positions count from the start point, so 0 means m_startPoint and not the beginning of the
    // file.
    m_position = 0;
    SetLowState(kStopped);
    Notify(m_openFlag, kNotifyStop);
}

void CMedia::Unload()
{
    // Replaces the whole state word instead of its low part, and sends no notice.
    m_state = kUnloaded;
}

void CMedia::MovePosition(int) {}

int CMedia::Seek(int ms)
{
    // A time out of range is moved to the nearest end of the playable span, and the answer is
    // still 1.
    SetPlayPosition(ms);
    return 1;
}

void CMedia::Pause()
{
    // The play state stays as it is under the pause bit; Play clears the bit again.
    SetPaused(1);
    Notify(m_openFlag, kNotifyPause);
}

int CMedia::GetLevel(int* sample, int* position)
{
    // Either pointer may be null. The zeros give NotifyLevel defined values to pass on.
    if (sample)
        *sample = 0;
    if (position)
        *position = 0;
    return 0;
}

int CMedia::GetLevelLeft()
{
    return 0;
}

int CMedia::GetLevelRight()
{
    return 0;
}

int CMedia::SwitchOutput(void*)
{
    return 1;
}

int CMedia::ReservedQuery34()
{
    return 0;
}

int CMedia::ReservedQuery35()
{
    return 0;
}

void CMedia::ReservedAction36() {}

void CMedia::ReservedAction37() {}

void CMedia::SetPitch(double percent, int updateTempo, int)
{
    // Snaps tiny values to exactly zero: 0.0005 becomes 0.0, while 0.001 stays. With updateTempo
    // 0, m_tempo keeps its old value until the next UpdateBpm.
    m_pitch = (percent > -0.001 && percent < 0.001) ? 0.0 : percent;
    if (updateTempo)
        UpdateBpm();
}

int CMedia::SetPitchBend(double percent)
{
    // Returns 1 only for a real change, so a caller can skip further work on 0. The bend does not
    // enter m_tempo.
    if (percent == m_pitchBend)
        return 0;
    m_pitchBend = percent;
    return 1;
}

void CMedia::SetGain(int dB)
{
    m_gain = dB;
}

void CMedia::ApplyVolume() {}

void CMedia::SetVolume(int v)
{
    StoreVolume(v);
}

void CMedia::SetOutputVolume(int) {}

int CMedia::GetOutputVolume()
{
    return 0;
}

void CMedia::ReservedAction45() {}

void CMedia::ReservedAction46() {}

void CMedia::ApplyBalance() {}

void CMedia::SetBalance(int b)
{
    StoreBalance(b);
}

void CMedia::ReservedSetter49(int) {}

int CMedia::ApplyKeyShift()
{
    return 0;
}

void CMedia::SetKeyShift(int n)
{
    // Stored a hundredfold: 3 becomes 300. The stream and CopyFrom carry the stored number, so it
    // must not pass through here a second time.
    m_keyShift = n * 100;
}

void CMedia::ReservedSetter52(int) {}

void CMedia::ReservedSetter53(int) {}

void CMedia::ReservedSetter54(int) {}

int CMedia::ProcessEvents()
{
    return 1;
}

int CMedia::GetAudiblePosition()
{
    return GetPosition();
}

int CMedia::GetAudibleAbsolutePosition()
{
    return GetAbsolutePosition();
}

int CMedia::GetPosition()
{
    return m_position;
}

int CMedia::GetAbsolutePosition()
{
    // With a start point of 5000 and a position of 2000 the result is 7000. GetPosition is called
    // instead of reading m_position, so an override counts here too.
    return GetPosition() + m_startPoint;
}

void CMedia::GetSizeText(std::string& out)
{
    out.clear();
}

void CMedia::GetFormatText(std::string& out, int)
{
    out.clear();
}

void CMedia::EnableDsp(int) {}

void CMedia::SuspendDsp() {}

void CMedia::ResumeDsp() {}

void CMedia::SetBass(int v)
{
    m_bass = v;
}

void CMedia::SetTreble(int v)
{
    m_treble = v;
}

void CMedia::SetMid(int v)
{
    m_mid = v;
}

void CMedia::SetKillBass(int v)
{
    m_killBass = v;
}

void CMedia::SetKillTreble(int v)
{
    m_killTreble = v;
}

void CMedia::SetKillMid(int v)
{
    m_killMid = v;
}

// Takes over the sound settings only: path, texts, start and end point and the cue list stay. The
// values are assigned directly, so no setter override runs and a caller must apply them itself
// where that matters.
void CMedia::CopySettings(const CMedia& from)
{
    m_pitch = from.m_pitch;
    m_tempo = from.m_tempo;
    m_volume = from.m_volume;
    m_gain = from.m_gain;
    m_balance = from.m_balance;
    m_output = from.m_output;
    m_bass = from.m_bass;
    m_mid = from.m_mid;
    m_treble = from.m_treble;
    m_killBass = from.m_killBass;
    m_killMid = from.m_killMid;
    m_killTreble = from.m_killTreble;
    SetDesigns(from.m_bassDesign, from.m_midDesign, from.m_trebleDesign, from.m_bassKillDesign,
               from.m_midKillDesign, from.m_trebleKillDesign);
    m_dspEnabled = from.m_dspEnabled;
    m_cuePosition = from.m_cuePosition;
    m_frameLengthText = from.m_frameLengthText;
}

void CMedia::SetStereoMode(int mode)
{
    m_stereoMode = mode;
}

void CMedia::SetJogMode(int) {}

void CMedia::Nudge(int deltaMs)
{
    // Does nothing by itself; the effect comes from an override of MovePosition.
    MovePosition(deltaMs);
}

int CMedia::GetChannels()
{
    return 2;
}

int CMedia::GetSampleRate()
{
    return 44100;
}

int16_t CMedia::GetBitsPerSample()
{
    return 16;
}

int CMedia::GetBlockAlign()
{
    return 4;
}

void* CMedia::GetBuffer(int*, int*)
{
    return nullptr;
}

void* CMedia::GetBufferData()
{
    return nullptr;
}

int CMedia::ReservedQuery81()
{
    return 0;
}

int CMedia::GetBytesPerSecond()
{
    // Fits the other fixed answers: 2 channels of 16 bits make 4 bytes a block, and 44100 * 4 =
    // 176400. An override of one of them calls for the others to match.
    return 176400;
}

int CMedia::ReadMixSamples(short*, int)
{
    return -1;
}

int CMedia::GetBufferBytes()
{
    return 0;
}

int CMedia::SetFrameLength(int)
{
    return 0;
}

int CMedia::GetFrameLength()
{
    return 0;
}

int CMedia::GetLatency()
{
    return 0;
}

int CMedia::GetCursorBytes()
{
    return 0;
}

int CMedia::GetFrameCursor()
{
    return 0;
}

int CMedia::SetCursorBytes(int)
{
    return 0;
}

int CMedia::SetFrameCursor(int)
{
    return 0;
}

int CMedia::GetTimeAndCursor(int* cursor)
{
    if (cursor)
        *cursor = 0;
    return 0;
}

int CMedia::GetPausePosition()
{
    return 0;
}

int CMedia::GetFrameStartTime()
{
    return 0;
}

int CMedia::GetStreamedTime()
{
    return 0;
}

int CMedia::IsFrameMoved()
{
    return 0;
}

void CMedia::ClearFrameMoved() {}

int CMedia::IsReversed()
{
    return 0;
}

int CMedia::ToggleReverse()
{
    return 0;
}

int CMedia::ProcessBuffer(int, int, int)
{
    return 0;
}

void CMedia::SetFullBufferMode(int on)
{
    m_fullBufferMode = on;
}

// ---- Non-virtual operations ---------------------------------------------------

void CMedia::SetFile(const std::string& path, const std::string& title, int rate, int lengthMs, int fileTime)
{
    m_path = path;
    m_title = title;
    // The whole length becomes playable at its end; m_startPoint is not touched and is 0 only if
    // it was so before.
    m_endPoint = lengthMs;
    m_length = lengthMs;
    m_fileTime = fileTime;
    SetSampleRate(rate);
}

void CMedia::SetPlayPosition(int ms)
{
    // Worked out in long long so that the difference of two ints cannot overflow. Start 5000 and
    // end 20000 give a span of 15000, so a request for 18000 ends at 15000 and -10 at 0.
    const long long span = static_cast<long long>(m_endPoint) - m_startPoint;
    long long p = ms < 0 ? 0 : ms;
    if (p > span)
        p = span;
    m_position = static_cast<int>(p);
}

// A move out of range is refused, not shortened, yet the wanted position is still returned, so a
// caller sees the refusal by comparing it with GetPosition. Start 5000, end 20000, position 14000
// and delta 2000: 5000 + 16000 is past the end, m_position stays 14000 and 16000 comes back.
int CMedia::MovePlayPosition(int delta)
{
    const long long p = static_cast<long long>(m_position) + delta;
    if (p >= 0 && m_startPoint + p <= m_endPoint)
        m_position = static_cast<int>(p);
    return static_cast<int>(p);
}

// Limits only from above. With a length of 10000, points of 9000 and 12000 become 9000 and 10000.
void CMedia::ClampPoints()
{
    if (m_startPoint > m_length)
        m_startPoint = m_length;
    if (m_endPoint > m_length)
        m_endPoint = m_length;
}

void CMedia::StoreVolume(int v)
{
    // A value out of range becomes 0, the top of the range, and not the nearest limit: -1200 gives
    // 0, not -1000. Nothing is applied to the output here.
    m_volume = (v >= -1000 && v <= 0) ? v : 0;
}

void CMedia::StoreBalance(int b)
{
    // Out of range means the middle: 1500 gives 0, not 1000.
    m_balance = (b >= -1000 && b <= 1000) ? b : 0;
}

void CMedia::SetSampleRate(int rate)
{
    // Rates above 44100 are not kept: 48000 is stored as 0, the same as the default.
    m_sampleRate = (rate >= 0 && rate <= 44100) ? rate : 0;
}

void CMedia::ApplyPitch(double percent)
{
    // Goes through the virtual SetPitch with the tempo update on. The points are clamped
    // afterwards, in case an override changed m_length.
    SetPitch(percent, 1, 0);
    ClampPoints();
}

void CMedia::SetDesigns(CFilterDesign* bass, CFilterDesign* mid, CFilterDesign* treble, CFilterDesign* bassKill,
                        CFilterDesign* midKill, CFilterDesign* trebleKill)
{
    m_bassDesign = bass;
    m_midDesign = mid;
    m_trebleDesign = treble;
    m_bassKillDesign = bassKill;
    m_midKillDesign = midKill;
    m_trebleKillDesign = trebleKill;
}

void CMedia::SetColourPreset(int i)
{
    // The remainder of a negative number is negative and would point before the table, so the sign
    // goes first: -2 picks row 2. Numbers past the last preset start over, and kColourPresets + 2
    // is row 2 again.
    if (i < 0)
        i = -i;
    const uint32_t* row = kColourPresetTable[i % kColourPresets];
    m_colours[0] = row[0];
    m_colours[1] = row[1];
    m_colours[2] = row[2];
}

void CMedia::SetFormatInfo(const uint8_t info[8])
{
    std::memcpy(m_formatInfo, info, sizeof m_formatInfo);
}

void CMedia::CopyFrom(const CMedia& from)
{
    // Resets what is not copied below, among it the media id, list index, open flag, play state,
    // play count, pitch bend and colours, so the copy starts as a fresh, unopened media. The
    // windows are neither reset nor copied. from must be another object, since this call would
    // empty it.
    SetDefaults();
    m_path = from.m_path;
    m_title = from.m_title;
    m_author = from.m_author;
    m_genre = from.m_genre;
    m_comment = from.m_comment;
    m_album = from.m_album;
    m_year = from.m_year;
    m_coverPath = from.m_coverPath;
    m_coverName = from.m_coverName;
    m_flags = from.m_flags;
    m_onceFlag = from.m_onceFlag;
    m_startPoint = from.m_startPoint;
    m_endPoint = from.m_endPoint;
    m_position = from.m_position;
    m_reserved3 = from.m_reserved3;
    m_keyShift = from.m_keyShift;
    m_sampleRate = from.m_sampleRate;
    m_pitch = from.m_pitch;
    m_tempo = from.m_tempo;
    m_tagTempo = from.m_tagTempo;
    m_volume = from.m_volume;
    m_gain = from.m_gain;
    m_balance = from.m_balance;
    m_channel = from.m_channel;
    m_reserved1 = from.m_reserved1;
    m_reserved2 = from.m_reserved2;
    m_output = from.m_output;
    m_treble = from.m_treble;
    m_mid = from.m_mid;
    m_bass = from.m_bass;
    m_killTreble = from.m_killTreble;
    m_killMid = from.m_killMid;
    m_killBass = from.m_killBass;
    m_voiceFlag = from.m_voiceFlag;
    m_voiceText = from.m_voiceText;
    m_voiceNumber = from.m_voiceNumber;
    m_streamSize = from.m_streamSize;
    m_length = from.m_length;
    SetDesigns(from.m_bassDesign, from.m_midDesign, from.m_trebleDesign, from.m_bassKillDesign,
               from.m_midKillDesign, from.m_trebleKillDesign);
    m_dspEnabled = from.m_dspEnabled;
    m_fadeIn = from.m_fadeIn;
    m_fadeOut = from.m_fadeOut;
    m_remix = from.m_remix;
    m_pick = from.m_pick;
    // Text and slots are both copied: the text is renewed only in Store and may lag behind the
    // slots.
    m_locationsText = from.m_locationsText;
    m_locations.Copy(from.m_locations);
    m_cuePosition = from.m_cuePosition;
    m_peakMaximum = from.m_peakMaximum;
    m_frameLengthText = from.m_frameLengthText;
    m_stereoMode = from.m_stereoMode;
    m_fileTime = from.m_fileTime;
    std::memcpy(m_formatInfo, from.m_formatInfo, sizeof m_formatInfo);
}

void CMedia::NotifyLevel()
{
    int sample = 0;
    int position = 0;
    // Called even without a window, so an override of GetLevel runs each time.
    const int peak = GetLevel(&sample, &position);
    if (m_attachedWnd)
        m_attachedWnd->OnMediaPosition(sample, peak, position);
}

void CMedia::CloseView()
{
    if (!m_attachedWnd)
        return;
    // Needs to happen while the window is still attached and alive. The pointer is cleared last,
    // and from then on Notify and NotifyLevel have nothing to call.
    SetFullBufferMode(0);
    m_attachedWnd->DestroyWindow();
    m_attachedWnd = nullptr;
}

void CMedia::CloseEffectsWindow()
{
    if (!m_effectsWnd)
        return;
    // The sheet is a window of the desk: its close slot is reached by name.
    QMetaObject::invokeMethod(m_effectsWnd, "close");
    // Forgotten whatever the call returned, so a second call does nothing.
    m_effectsWnd = nullptr;
}

void CMedia::Notify(int value, int code)
{
    if (m_attachedWnd)
        m_attachedWnd->OnMediaNotify(value, code);
}

// ---- Parts that go through the shared helpers ----------------------------------

std::string CMedia::GetStartText() const
{
    return CTimeEdit(m_startPoint).GetText();
}

std::string CMedia::GetEndText() const
{
    return CTimeEdit(m_endPoint).GetText();
}

std::string CMedia::GetLengthText() const
{
    return CTimeEdit(m_length).GetNoHoursText();
}

void CMedia::UpdateBpm()
{
    // Starts from m_tagTempo each time and leaves it alone, so repeated pitch changes do not pile
    // up.
    m_tempo = ScaleByPitch(m_tagTempo, m_pitch);
}

void CMedia::SetDetectedTempo(float bpm)
{
    m_tagTempo = bpm;
    Notify(m_openFlag, kNotifyTempo);
    UpdateBpm();
}

int CMedia::IsMidi() const
{
    return IsMidiFile(m_path);
}

int CMedia::ReadTag()
{
    // The path is resolved for this call only and m_path stays as stored. The members are passed
    // as outputs and keep their values when no tag is found. m_tempo is not renewed here; that
    // takes an UpdateBpm.
    return ReadId3Tag(MediaPathResolver::Resolve(m_path), m_title, m_author, m_album, m_year, m_comment, m_genre, m_tagTempo) == 1 ? 1 : 0;
}

int CMedia::WriteTag()
{
    // Writes the tag tempo and not m_tempo, so the current pitch never gets into the file. Texts
    // too long for their field are cut in the file only.
    return WriteId3Tag(MediaPathResolver::Resolve(m_path), m_title, m_author, m_album, m_year, m_comment, m_genre, m_tagTempo) == 1 ? 1 : 0;
}

void CMedia::NotifyAttachedWindow(int code) const
{
    // Unlike Notify, this can be called on a const media and sends the open flag as the value by
    // itself.
    if (m_attachedWnd)
        m_attachedWnd->OnMediaNotify(GetOpenFlag(), code);
}
