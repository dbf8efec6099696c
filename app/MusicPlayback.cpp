// The music media's player: its deck engine's lifetime, transport, settings in
// the engine's units and the position and buffer queries.
#include "app/Music.h"

#include "app/ConsoleNote.h"
#include "app/FileNames.h"
#include "app/MediaFunctions.h"
#include "app/MediaPathResolver.h"
#include "app/MediaWnd.h"
#include "app/Settings.h"
#include "audio/DeckEngine.h"
#include "audio/PcmStream.h"
#include "audio/PcmStreamInfo.h"
#include "audio/SoundCard.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// The engine's volume scale is ten times finer than the media's: a media volume of -1000,
// multiplied by 10 as in ApplyVolume, gives the same -10000.
constexpr int kSilentVolume = -10000;

// Both ends are included, and a NaN fails both comparisons, so it is refused as well. SetPitchBend
// applies the same range to the sum of pitch and bend.
bool PitchInRange(double p)
{
    return p >= -95.0 && p <= 125.0;
}

// The media keeps the stream size in 32 signed bits, as stored files hold it.
int StoredStreamSize(uint64_t bytes)
{
    // Clamped before narrowing: 3000000000 bytes become 2147483647 instead of turning into a
    // negative size.
    return int(std::min<uint64_t>(bytes, INT_MAX));
}

} // namespace

// ---- Opening and closing --------------------------------------------------------

void CMusic::DeleteEngine()
{
    delete m_engine;
    // The pointer is cleared at once because the methods here take a null engine to mean that
    // nothing is open.
    m_engine = nullptr;
}

int CMusic::FrameLengthFromText() const
{
    // An empty text skips the parser, and a parsed 0 counts as no answer, so both end at the
    // engine's default. The value is not range-checked here; Open does that before it hands it to
    // the engine.
    int ms = m_frameLengthText.empty() ? 0 : ParseFrameLength(m_frameLengthText, m_tagTempo);
    if (ms == 0)
        ms = CDeckEngine::GetDefaultFrameLength();
    return ms;
}

int CMusic::OpenInfo(const std::string& path)
{
    // A second info opening replaces the first engine rather than leaking it.
    if (m_engine)
        CloseInfo();
    // This engine gets no sound card and serves only to read the stream's properties. When its
    // opening fails it stays in m_engine until CloseInfo or the next opening removes it.
    m_engine = new (std::nothrow) CDeckEngine;
    if (!m_engine)
        return 0;
    m_position = 0;
    if (IsUrl(path))
        m_useDirectShow = 1;
    m_engine->m_useDirectShowForMp3 = m_useDirectShow;
    if (m_engine->OpenInfo(path.c_str()) != 1)
        return 0;
    SetSampleRate(m_engine->m_sampleRate);
    m_streamSize = StoredStreamSize(m_engine->GetStreamLength());
    if (m_engine->m_stream) {
        PcmStreamInfo info;
        m_engine->m_stream->GetInfo(info);
        uint8_t bytes[8];
        // Only the leading eight bytes of the structure are passed on, so SetFormatInfo depends on
        // the order and size of its first fields. The copy avoids reading the structure through a
        // pointer of another type.
        std::memcpy(bytes, &info, sizeof bytes);
        SetFormatInfo(bytes);
    }
    return 1;
}

void CMusic::CloseInfo()
{
    if (!m_engine)
        return;
    m_engine->CloseStream();
    DeleteEngine();
}

int CMusic::Open(void* output, int)
{
    // A sound card is required unless the media is offline. m_openFlag ends as 1 after a
    // successful engine opening and as 2 when the engine could not be created or opened.
    auto* card = static_cast<CSoundCard*>(output);
    if (card) {
        // Close also ends offline mode: it restores the saved volume and balance and clears
        // m_offline. An offline opening must therefore not pass through it, and has its old engine
        // removed further down instead.
        if (!m_offline)
            Close();
    } else if (!m_offline) {
        return 0;
    }
    // An engine left from an earlier opening (offline re-opening, info opening)
    // is replaced, never leaked; its effects are taken back and set up again for
    // the new format.
    if (m_engine) {
        // The effects are detached while the old engine still exists; after DeleteEngine there
        // would be nothing to detach them from.
        DetachEngineEffects();
        m_engine->Close();
        DeleteEngine();
    }
    CMedia::Open(output, 0);
    m_outputCard = card;

    m_engine = new (std::nothrow) CDeckEngine;
    if (!m_engine) {
        m_openFlag = 2;
        return 0;
    }
    if (IsUrl(m_path))
        m_useDirectShow = 1;

    // These settings go in before e.Open because the engine already fills its first frame while
    // opening.
    CDeckEngine& e = *m_engine;
    e.SetPitch(m_pitch);
    e.m_useDirectShowForMp3 = m_useDirectShow;
    e.SetGain(m_gain);
    e.m_offline = m_offline;
    e.m_rangeEnd = m_endPoint;
    // A start beyond the end is not passed on, so the engine keeps the range start it was built
    // with.
    if (m_startPoint <= m_endPoint)
        e.m_rangeStart = m_startPoint;
    const int frameMs = FrameLengthFromText();
    // A length outside the limits is ignored rather than clamped, which leaves the engine's own
    // frame length in force.
    if (frameMs >= CDeckEngine::kMinFrameMs && frameMs <= CDeckEngine::kMaxFrameMs)
        e.m_frameLength = frameMs;
    if (m_position != 0)
        e.Seek(m_position);
    // The two values differ only in the bit worth 2; the full buffer setting can still be changed
    // later through SetFullBufferMode.
    e.m_options = m_fullBufferMode ? 15 : 13;

    if (e.Open(MediaPathResolver::Resolve(m_path).c_str(), card, static_cast<CMedia*>(this)) != 1) {
        // A failed opening leaves no engine behind, so the queries fall back to the media's own
        // values.
        DeleteEngine();
        m_openFlag = 2;
        return 0;
    }

    m_openFlag = 1;
    // The rate is known only once the stream is open. It has to be stored before playing, since
    // ApplyKeyShift works out the playback frequency from m_sampleRate.
    SetSampleRate(e.m_sampleRate);
    m_streamSize = StoredStreamSize(e.GetStreamLength());
    // While the media is muted neither of these two calls reaches the engine; Play sets the
    // silence then.
    ApplyVolume();
    ApplyBalance();
    e.m_loop = (m_flags & 1u) ? 1 : 0;

    e.SetEqualizer(m_dspEnabled, m_bass, m_bassDesign, m_mid, m_midDesign, m_treble, m_trebleDesign);
    e.SetKills(m_killBass, m_bassKillDesign, m_killMid, m_midKillDesign, m_killTreble, m_trebleKillDesign);
    // Called with the stored value, which changes nothing in the media but carries the mode into
    // the new engine.
    SetStereoMode(m_stereoMode);
    UpdateEngineEffects();

    if (!m_offline) {
        // The engine filled its frame while opening, before the kills, the
        // equaliser and the effects above existed: a deck played from where it
        // was loaded would sound its first frame without them.
        if ((e.m_options & CDeckEngine::kOptionPrefillOnOpen) && e.GetChain().NeedsProcessing())
            e.PrefillFrame();
        return 1;
    }
    if (!e.m_stream)
        return 0;
    // An offline media has its stream started here, with pitch, loop flag and start point in one
    // call, and Open returns the result of that start. The samples are then fetched through
    // ReadMixSamples.
    return e.m_stream->Start(m_pitch, (m_flags & 1u) ? 1 : 0, m_startPoint);
}

void CMusic::Close()
{
    CMedia::Close();
    if (m_engine) {
        // Detaching comes first because the effects are taken back from an engine that must still
        // exist.
        DetachEngineEffects();
        DeleteEngine(); // its destructor stops the feeder and releases the buffers
    }
    if (m_offline) {
        // The plain store methods are enough here, since the engine that would have to hear of the
        // change is already gone.
        StoreVolume(m_savedVolume);
        StoreBalance(m_savedBalance);
        m_offline = 0;
    }
}

int CMusic::SwitchOutput(void* card)
{
    if (!card)
        return 0;
    // Without an engine there is nothing to move to the new card, so the call counts as done and
    // returns 1.
    if (m_engine)
        return m_engine->SwitchOutput(static_cast<CSoundCard*>(card));
    return 1;
}

void CMusic::Unload()
{
    // Set here for a media that is not open, as it skips the block below.
    m_state = kUnloaded;
    if (m_openFlag == 1) {
        Stop();
        Close();
        // Stopping marked it stopped; an unloaded media reads as unloaded.
        m_state = kUnloaded;
    }
}

// ---- Transport --------------------------------------------------------------------

int CMusic::Play()
{
    // Play sends key shift, mute, range and pitch again because they may have changed since the
    // engine was opened. Without an engine it returns 0 and marks the media as failed.
    CMedia::Play();
    if (!m_engine) {
        m_openFlag = 2;
        return 0;
    }
    ApplyKeyShift();
    // ApplyVolume leaves a muted engine alone, so the silence has to be set here. An offline media
    // needs none: ReadMixSamples applies the mute itself.
    if (m_muted && !m_offline)
        m_engine->SetVolume(kSilentVolume);
    // An end of 0 means none was set, and the engine keeps the end it has. The start is then
    // compared with the engine's end: with m_endPoint 0, an engine end of 180000 and a start of
    // 5000, the start is accepted.
    if (m_endPoint != 0)
        m_engine->m_rangeEnd = m_endPoint;
    if (m_startPoint <= m_engine->m_rangeEnd)
        m_engine->m_rangeStart = m_startPoint;
    // Passing 0 for rawClock clears an m_pitchClockOff left by an earlier call.
    SetPitch(m_pitch, 1, 0);
    m_engine->Play();
    return 1;
}

void CMusic::Stop()
{
    CMedia::Stop();
    if (!m_engine)
        return;
    m_engine->Stop();
    // Kept in the media because the engine may be deleted next; Open seeks a new engine to
    // m_position.
    if (m_offline)
        m_position = GetPosition();
}

void CMusic::Pause()
{
    if (m_engine)
        m_engine->Pause();
    CMedia::Pause();
}

bool CMusic::IsLive() const
{
    return m_engine && m_engine->IsLive();
}

// The exception for a stopped live deck applies to 0 only. SetLoop passes -1 for that reason: a
// live deck then refuses looping whether it is playing or stopped.
bool CMusic::RefusesPositioning(int ms)
{
    // Back to the start of a stopped live deck is no move: it plays on from now.
    if (!m_engine || !m_engine->IsLive() || (ms == 0 && !m_engine->m_playing && !m_engine->m_paused))
        return false;
    WriteUserNote("\"" + m_title + "\" is a live stream: it cannot be positioned");
    return true;
}

int CMusic::Seek(int ms)
{
    if (RefusesPositioning(ms))
        return 0;
    // The media's position is set even without an engine. The engine is moved before the
    // notification, so a receiver that asks for the position sees the state after the seek.
    SetPlayPosition(ms);
    if (m_engine)
        m_engine->Seek(ms);
    Notify(ms, kNotifyPosition);
    return 1;
}

void CMusic::MovePosition(int deltaMs)
{
    if (!m_engine) {
        // Added in 64 bits, because a position near the top of int plus a step would overflow. The
        // result is then held between 0 and the end: 170000 plus 20000 with an end of 180000 gives
        // 180000.
        long long p = static_cast<long long>(m_position) + deltaMs;
        if (p < 0)
            p = 0;
        if (p > m_endPoint)
            p = m_endPoint;
        m_position = static_cast<int>(p);
        return;
    }
    if (RefusesPositioning(deltaMs))
        return;
    m_engine->MovePosition(deltaMs);
    // The time sent is read after the move and is the start of the buffered frame, not the
    // requested step.
    Notify(GetFrameStartTime(), kNotifyPosition);
}

void CMusic::Nudge(int deltaMs)
{
    if (!m_engine)
        return;
    m_engine->Nudge(deltaMs);
    Notify(GetFrameStartTime(), kNotifyPosition);
}

void CMusic::SetLoop(int on)
{
    // Only switching the loop on can be refused; switching it off works on a live stream too.
    if (on && RefusesPositioning(-1))
        return;
    CMedia::SetLoop(on);
    if (m_engine)
        m_engine->m_loop = (m_flags & 1u) ? 1 : 0;
}

void CMusic::SetJogMode(int on)
{
    if (m_engine)
        m_engine->SetJogMode(on);
}

int CMusic::ToggleReverse()
{
    if (!m_engine)
        return 0;
    // The direction is a sign: a reversed deck gets 1 and runs forward, any other gets -1.
    m_engine->SetDirection(IsReversed() ? 1 : -1);
    return 1;
}

int CMusic::SetFrameLength(int ms)
{
    if (!m_engine)
        return 0;
    // m_frameLengthText is not touched here, and Open takes its length from that text, so the new
    // length belongs to the present engine. Listeners are told only when the engine accepted it
    // and a window is attached.
    const int r = m_engine->SetFrameLength(ms);
    if (r != 0 && m_attachedWnd)
        Notify(m_openFlag, kNotifyFrameLength);
    return r;
}

void CMusic::SetFullBufferMode(int on)
{
    m_fullBufferMode = on;
    if (!m_engine)
        return;
    if (on)
        m_engine->m_options |= CDeckEngine::kOptionFullFrameRefill;
    else
        m_engine->m_options &= ~CDeckEngine::kOptionFullFrameRefill;
    // The write chunk is updated after the option bit has changed, and before the refill that
    // follows when the mode is switched on.
    m_engine->UpdateWriteChunk();
    if (on)
        m_engine->RefillIfIdle();
}

int CMusic::ProcessBuffer(int filterMode, int limitMs, int levelDb)
{
    // The return value is 0 either way. Success shows in m_cuePosition and in the kNotifyProcessed
    // notification, neither of which happens when no attack was found.
    if (m_engine && m_engine->CueToFirstAttack(filterMode, limitMs, levelDb) == 1) {
        m_cuePosition = GetPosition();
        Notify(m_openFlag, kNotifyProcessed);
    }
    return 0;
}

// ---- Play state -----------------------------------------------------------------------

int CMusic::IsPlaying()
{
    // Playing and paused are separate flags in the engine, so a paused deck can still count as
    // playing. IsRunning excludes the pause and IsPlayingPaused requires both.
    return m_engine && m_engine->m_playing ? 1 : 0;
}

int CMusic::IsStopped()
{
    // No engine counts as stopped. So does a deck with only the paused flag set, because m_paused
    // is not looked at.
    return m_engine ? (m_engine->m_playing ? 0 : 1) : 1;
}

int CMusic::IsPaused()
{
    return m_engine && m_engine->m_paused ? 1 : 0;
}

int CMusic::IsRunning()
{
    return m_engine && m_engine->m_playing && !m_engine->m_paused ? 1 : 0;
}

int CMusic::IsPlayingPaused()
{
    return m_engine && m_engine->m_playing && m_engine->m_paused ? 1 : 0;
}

void CMusic::SetPaused(int on)
{
    if (m_engine)
        m_engine->m_paused = on;
}

int CMusic::IsReversed()
{
    return m_engine && m_engine->m_reversed ? 1 : 0;
}

// ---- Sound settings -----------------------------------------------------------------

void CMusic::ApplyVolume()
{
    // A media volume of -250 reaches the engine as -2500. The mute test keeps a volume change from
    // making a muted deck audible.
    if (m_engine && !m_muted)
        m_engine->SetVolume(m_volume * 10);
}

void CMusic::SetOutputVolume(int v)
{
    // The value is not stored, so the next ApplyVolume brings back m_volume.
    if (m_engine && !m_muted)
        m_engine->SetVolume(v * 10);
}

int CMusic::GetOutputVolume()
{
    // The division drops the fraction towards zero: -2505 reads as -250. Without an engine the
    // answer is -1000, the same silence in media units.
    return m_engine ? m_engine->GetVolume() / 10 : -1000;
}

void CMusic::ApplyBalance()
{
    if (m_engine && !m_muted)
        m_engine->SetPan(m_balance * 10);
}

void CMusic::SetVolume(int v)
{
    // Stored before it is applied, since ApplyVolume reads m_volume and not v. A volume set while
    // muted is thereby remembered and heard after Unmute.
    StoreVolume(v);
    ApplyVolume();
}

void CMusic::SetBalance(int b)
{
    StoreBalance(b);
    ApplyBalance();
}

void CMusic::Mute()
{
    m_muted = 1;
    if (m_engine)
        m_engine->SetVolume(kSilentVolume);
}

void CMusic::Unmute()
{
    // The flag must be cleared first; ApplyVolume does nothing while it is set.
    m_muted = 0;
    ApplyVolume();
}

void CMusic::SetGain(int dB)
{
    CMedia::SetGain(dB);
    // The engine receives m_gain as the base class left it, not the argument.
    if (m_engine)
        m_engine->SetGain(m_gain);
}

void CMusic::SetPitch(double percent, int updateTempo, int rawClock)
{
    if (!PitchInRange(percent))
        return;
    CMedia::SetPitch(percent, updateTempo, 0);
    if (!m_engine)
        return;
    m_engine->m_pitchClockOff = rawClock;
    m_engine->SetPitch(m_pitch);
}

int CMusic::SetPitchBend(double percent)
{
    if (!m_engine || percent == m_pitchBend)
        return 0;
    m_pitchBend = percent;
    // The range applies to the sum: a pitch of 120 takes a bend of 5, giving 125, but a bend of 10
    // would give 130 and is not sent to the engine.
    const double total = m_pitch + percent;
    if (!PitchInRange(total))
        return 0;
    m_engine->SetPitch(total);
    return 1;
}

void CMusic::SetKeyShift(int n)
{
    // Each step is 100 cents, so 24 steps reach the limit of 2400 and are accepted, while 25 are
    // ignored.
    const int cents = n * 100;
    if (cents < -2400 || cents > 2400)
        return;
    m_keyShift = cents;
    ApplyKeyShift();
}

int CMusic::ApplyKeyShift()
{
    // The frequency is worked out from the stream's own rate, not from the present frequency, so
    // repeated calls do not add up. It is returned even when no engine is there to take it.
    const int f = ShiftRateByCents(m_sampleRate, static_cast<float>(m_keyShift));
    if (m_engine)
        m_engine->SetFrequency(f);
    return f;
}

void CMusic::SetPlaybackRate(int hz)
{
    // The rate is not kept in the media: the next ApplyKeyShift, for instance the one in Play,
    // replaces it.
    if (m_engine && hz >= 100 && hz <= 100000)
        m_engine->SetFrequency(hz);
}

void CMusic::SetBass(int v)
{
    // A value outside the range is refused, not clamped. An accepted one is stored without an
    // engine too, and Open passes it on later with the other bands.
    if (v < -100 || v > 100)
        return;
    m_bass = v;
    if (m_engine)
        m_engine->SetBassGain(v);
}

void CMusic::SetMid(int v)
{
    if (v < -100 || v > 100)
        return;
    m_mid = v;
    if (m_engine)
        m_engine->SetMidGain(v);
}

void CMusic::SetTreble(int v)
{
    if (v < -100 || v > 100)
        return;
    m_treble = v;
    if (m_engine)
        m_engine->SetTrebleGain(v);
}

void CMusic::SetKillBass(int v)
{
    // At most one kill is meant to stay on in the media: with the mid kill set, a call with 1
    // leaves bass 1, mid 0 and treble 0. A call with 0 clears only its own band.
    m_killBass = v;
    if (v)
        m_killMid = m_killTreble = 0;
    if (m_engine)
        m_engine->SetKillBass(v);
}

void CMusic::SetKillMid(int v)
{
    m_killMid = v;
    if (v)
        m_killBass = m_killTreble = 0;
    if (m_engine)
        m_engine->SetKillMid(v);
}

void CMusic::SetKillTreble(int v)
{
    m_killTreble = v;
    if (v)
        m_killBass = m_killMid = 0;
    if (m_engine)
        m_engine->SetKillTreble(v);
}

void CMusic::EnableDsp(int on)
{
    m_dspEnabled = on;
    if (m_engine)
        m_engine->EnableDsp(on);
}

void CMusic::SuspendDsp()
{
    // m_dspEnabled is left as it is, so a suspension does not change the setting that Open gives
    // to a new engine.
    if (m_engine)
        m_engine->SuspendDsp();
}

void CMusic::ResumeDsp()
{
    if (m_engine)
        m_engine->ResumeDsp();
}

void CMusic::SetStereoMode(int mode)
{
    m_stereoMode = mode;
    // The chain marks itself as needed for any mode but 0 unless it is switched off.
    if (m_engine)
        m_engine->SetStereoMode(mode);
}

// ---- Positions and buffer queries -----------------------------------------------------

int CMusic::GetPosition()
{
    if (!m_engine)
        return m_position;
    // While playing or paused the position comes from the play cursor; a stopped engine answers
    // with its stored position. Both count from the range start, which GetAbsolutePosition adds.
    if (m_engine->m_playing || m_engine->m_paused)
        return m_engine->CursorToPosition(static_cast<uint32_t>(m_engine->GetPlayCursor()));
    return m_engine->m_storedPosition;
}

int CMusic::GetAbsolutePosition()
{
    // The engine's own range start is used because it can differ from m_startPoint when that start
    // was refused. A position of 2500 in a range starting at 10000 gives 12500.
    if (m_engine)
        return GetPosition() + m_engine->m_rangeStart;
    return GetPosition() + m_startPoint;
}

int CMusic::GetAudiblePosition()
{
    return m_engine ? m_engine->GetAudiblePosition() : GetPosition();
}

int CMusic::GetAudibleAbsolutePosition()
{
    return m_engine ? m_engine->GetAudiblePosition() + m_engine->m_rangeStart : GetAbsolutePosition();
}

int CMusic::GetTimeAndCursor(int* cursor)
{
    int c = 0;
    int result = 0;
    if (m_engine) {
        if (m_engine->m_playing || m_engine->m_paused) {
            // The cursor is read once and the time derived from that same reading, so the two
            // results belong together. Separate calls could see the cursor move in between. A
            // stopped deck reports cursor 0.
            c = m_engine->GetPlayCursor();
            result = m_engine->CursorToPosition(static_cast<uint32_t>(c)) + m_engine->m_rangeStart;
        } else {
            result = m_engine->m_storedPosition + m_engine->m_rangeStart;
        }
    }
    if (cursor)
        *cursor = c;
    return result;
}

int CMusic::GetLength() const
{
    return m_engine ? m_engine->m_streamLength : m_length;
}

int CMusic::GetStreamedTime()
{
    return m_engine ? static_cast<int>(m_engine->BytesToMs(m_engine->m_streamedBytes.load())) : 0;
}

int CMusic::GetFrameStartTime()
{
    if (!m_engine)
        return 0;
    // One frame length is taken off the time streamed so far: 12000 minus a frame of 5000 gives
    // 7000. Early on, 3000 minus 5000 would be negative and is reported as 0.
    const int t = GetStreamedTime() - m_engine->m_frameLength;
    return t < 0 ? 0 : t;
}

int CMusic::GetFrameLength()
{
    return m_engine ? m_engine->m_frameLength : FrameLengthFromText();
}

int CMusic::GetLatency()
{
    return m_engine ? m_engine->m_feederInterval : 0;
}

int CMusic::GetBufferBytes()
{
    return m_engine ? static_cast<int>(m_engine->m_frameBytes) : 0;
}

void* CMusic::GetBufferData()
{
    return m_engine ? m_engine->m_frameData.load() : nullptr;
}

void* CMusic::GetBuffer(int* writePos, int* size)
{
    // Without an engine the two outputs are left untouched, so the caller must test the returned
    // pointer before using them.
    if (!m_engine)
        return nullptr;
    if (writePos)
        *writePos = static_cast<int>(m_engine->m_writePosition.load());
    if (size)
        *size = static_cast<int>(m_engine->m_frameBytes);
    return m_engine->m_frameData.load();
}

int CMusic::GetCursorBytes()
{
    return m_engine ? m_engine->GetPlayCursor() : 0;
}

int CMusic::SetCursorBytes(int c)
{
    return m_engine ? m_engine->SetPlayCursor(c) : 0;
}

int CMusic::GetFrameCursor()
{
    return m_engine ? m_engine->GetFrameCursor() : 0;
}

int CMusic::SetFrameCursor(int c)
{
    return m_engine ? m_engine->SetFrameCursor(c) : 0;
}

int CMusic::GetPausePosition()
{
    return m_engine ? m_engine->m_pausePosition.load() : 0;
}

int CMusic::IsFrameMoved()
{
    // Reading does not reset the flag; the caller does that with ClearFrameMoved.
    return m_engine && m_engine->m_wrapped ? 1 : 0;
}

void CMusic::ClearFrameMoved()
{
    if (m_engine)
        m_engine->m_wrapped.exchange(0);
}

int CMusic::GetChannels()
{
    return m_engine ? m_engine->m_channels : 2;
}

int CMusic::GetSampleRate()
{
    return m_engine ? m_engine->m_sampleRate : 44100;
}

int16_t CMusic::GetBitsPerSample()
{
    return m_engine ? static_cast<int16_t>(m_engine->m_bits) : 16;
}

int CMusic::GetBlockAlign()
{
    return m_engine ? m_engine->m_blockAlign : 4;
}

int CMusic::GetBytesPerSecond()
{
    // The defaults without an engine agree with each other: 2 channels of 16 bits make a block of
    // 4 bytes, and 44100 blocks make 176400 bytes. An engine without a stream gives 0, so a caller
    // must not divide by the result unchecked.
    if (!m_engine)
        return 176400;
    return m_engine->m_stream ? static_cast<int>(m_engine->m_stream->GetBytesPerSec()) : 0;
}

int CMusic::GetLevel(int* sample, int* position)
{
    if (!m_engine)
        return CMedia::GetLevel(sample, position);
    return m_engine->GetLevel(sample, position);
}

int CMusic::GetMeterSamples(CMeterSamples& out) const
{
    // Cleared first, so a caller finds an empty result when there is no engine.
    out.frames = 0;
    return m_engine ? m_engine->CopyMeterSamples(out) : 0;
}

void CMusic::GetSizeText(std::string& out)
{
    out = m_engine && m_engine->m_stream ? m_engine->m_stream->GetSizeText() : std::string();
}

void CMusic::GetFormatText(std::string& out, int style)
{
    out = m_engine && m_engine->m_stream ? m_engine->m_stream->GetFormatText(style) : std::string();
}

int CMusic::ReadMixSamples(short* buffer, int frames)
{
    // Only an engine opened offline is read this way. Volume and balance are passed with each
    // call, so a change during rendering takes effect with the next block.
    if (!m_engine || !m_engine->m_offline)
        return 0;
    // A muted deck is silent in the render as it is live.
    return m_engine->ReadMixSamples(buffer, frames, m_muted ? kSilentVolume : m_volume, m_balance);
}

void CMusic::ApplyPoints()
{
    if (!m_engine)
        return;
    // Engine positions count from the range start, so moving that start requires shifting them the
    // other way to stay at the same place in the media.
    CDeckEngine& e = *m_engine;
    // A live stream has no end of its own, so an end of 0 is replaced by a fixed range instead of
    // an empty one.
    e.m_rangeEnd = m_endPoint == 0 && e.IsLive() ? int(CDeckEngine::kLiveRangeMs) : m_endPoint;
    if (e.m_playing || e.m_paused) {
        // A start moved earlier gives a negative b: the streamed count grows.
        const int64_t b = e.MsToBytes(double(m_startPoint) - double(e.m_rangeStart));
        // Signed arithmetic allows a shift in either direction, and the result stops at 0. With
        // the start moved from 10000 to 15000 ms, a count worth 20000 ms becomes one worth 15000:
        // both mean 30000 ms in the media.
        const int64_t streamed = int64_t(e.m_streamedBytes.load());
        e.m_streamedBytes = uint64_t(streamed > b ? streamed - b : 0);
    } else {
        e.m_storedPosition = e.m_storedPosition + e.m_rangeStart - m_startPoint;
    }
    // Changed last, because both branches above need the old range start.
    if (m_startPoint <= e.m_rangeEnd)
        e.m_rangeStart = m_startPoint;
}
