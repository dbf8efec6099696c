#pragma once
// The per-deck player: one music file streamed into a looping buffer (the frame)
// on a sound card, kept filled ahead of the play cursor by a feeder thread.
//
// Threads: every public operation runs on the user-interface thread; the feeder
// thread runs FeederStep and what it calls. Both take the engine's own lock
// (recursive) for anything that changes the frame, its cursors or its buffers,
// and no other lock is taken while it is held. Flags the feeder reads without
// the lock are atomics; play sets `m_playing` last, after the frame is ready.
// The end of play is posted to the card's window (CEndOfPlayEvent), never
// delivered inside the feeder's pass.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/ByteBufferQueue.h"
#include "audio/MeterSamples.h"
#include "audio/FeederThread.h"
#include "audio/FrameRefresh.h"
#include "audio/ProcessingChain.h"
#include "platform/sound/SoundBuffer.h"
#include "platform/sound/SoundFormat.h"

class CPcmStream;
class CProgressWindow;
class CSoundCard;

class CDeckEngine {
public:
    // Option bits, set by the owner before Open.
    enum Option {
        kOptionPrefillOnOpen = 1,   // Open fills the whole frame at once
        kOptionFullFrameRefill = 2, // the chunk is the whole frame
        kOptionSeekRefills = 4,     // a seek on a stopped deck refills at once
        kOptionRefillOnPause = 8,   // pausing first fills the frame up to the cursor
    };

    static constexpr int kMinFrameMs = 50;
    static constexpr int kMaxFrameMs = 19200;
    static constexpr int kMinIntervalMs = 10;
    static constexpr int kRangeEndToleranceMs = 30;
    // The range end of a live source: far beyond any set, with room for the tolerance.
    static constexpr int kLiveRangeMs = 1 << 30;
    static constexpr int kOpticalFrameMs = 2000;
    static constexpr int kOpticalIntervalMs = 400;

    // The frame length and feeder interval new engines take (DxBuffer, DxInterval).
    static void SetDefaultTiming(int frameMs, int intervalMs);
    static int GetDefaultFrameLength();
    static int GetDefaultFeederInterval();

    CDeckEngine();
    ~CDeckEngine();
    CDeckEngine(const CDeckEngine&) = delete;
    CDeckEngine& operator=(const CDeckEngine&) = delete;

    // Conversions at the stream's bytes per second; MsToBytes gives a multiple of 4.
    // Byte counts are 64-bit: 2^31 bytes are under 3 h 23 min of CD sound.
    int64_t MsToBytes(double ms) const;
    double BytesToMs(double bytes) const;

    // Lifecycle.
    int Open(const char* path, CSoundCard* card, void* notify);
    int OpenInfo(const char* path);
    void CloseStream();
    void Close();
    int StartFeeder();
    void StopFeeder();

    // Feeding (feeder thread, under the lock).
    int FeederStep();
    uint32_t GetWritableBytes();
    // The card overtook the feeder: the bytes to fill from its cursor on.
    uint32_t CatchUpWithCursor();
    int FillRegion(uint32_t bytes);
    int DecodeInto(uint32_t bytes, uint8_t* dst, uint8_t* raw = nullptr);
    // Reads the queue left by a frame resize, then the stream, keeps the decoded
    // sound in `raw` when given, and runs the chain over it.
    int ReadProcessed(uint8_t* dst, int bytes, uint8_t* raw = nullptr);
    void AdvanceStreamed(uint32_t bytes);
    int SeekStream(int ms);
    void Prefill(int ms);
    // The whole frame from the stored position, as an opening with the prefill option fills it.
    void PrefillFrame();
    void UpdateWriteChunk();
    void RefillIfIdle();
    void OnEndOfPlay();
    void RefillTo(uint32_t cursor);
    void RefillToPlayCursor();
    int RefillToCursor();

    // Whole-frame operations (stopped or paused deck, user-interface thread) and
    // offline reads.
    void CopyFrame(int16_t* dst, int bytes);
    int ProcessRegion(int offset, int bytes);
    int RemoveDcOffset();
    void Normalize();
    int RemoveDcOffsetIn(uint8_t* data, uint32_t bytes) const;
    void NormalizeIn(uint8_t* data, uint32_t bytes) const;
    int ReadDecoded(void* dst, uint32_t bytes, int skip);
    int CueToFirstAttack(int mode, int limitMs, int levelDb);

    // The processing chain (stereo mode, gain, kills, equalisers, effects). The
    // setters that rebind filters or swap effects take the engine lock.
    int NeedsDsp() const { return m_chain.NeedsDsp(); }
    void ProcessBlock(int16_t* pcm, uint32_t bytes) { m_chain.ProcessBlock(pcm, bytes); }
    void SuspendDsp() { m_chain.SuspendDsp(); }
    void ResumeDsp() { m_chain.ResumeDsp(); }
    // A chain setter on a playing deck is heard within a mix block: what the frame
    // holds ahead of the cursor is processed again (RefreshAhead).
    void SetGain(int db)
    {
        m_chain.SetGain(db);
        RefreshAhead();
    }
    void SetEqualizer(int enable, int bass, CFilterDesign* bassDesign, int mid, CFilterDesign* midDesign, int treble,
                      CFilterDesign* trebleDesign)
    {
        m_chain.SetEqualizer(enable, bass, bassDesign, mid, midDesign, treble, trebleDesign);
        RefreshAhead();
    }
    void SetBassGain(int tenths)
    {
        m_chain.SetBassGain(tenths);
        RefreshAhead();
    }
    void SetMidGain(int tenths)
    {
        m_chain.SetMidGain(tenths);
        RefreshAhead();
    }
    void SetTrebleGain(int tenths)
    {
        m_chain.SetTrebleGain(tenths);
        RefreshAhead();
    }
    void SetKills(int bass, CFilterDesign* bassDesign, int mid, CFilterDesign* midDesign, int treble,
                  CFilterDesign* trebleDesign)
    {
        m_chain.SetKills(bass, bassDesign, mid, midDesign, treble, trebleDesign);
        RefreshAhead();
    }
    void SetKillBass(int on)
    {
        m_chain.SetKillBass(on);
        RefreshAhead();
    }
    void SetKillMid(int on)
    {
        m_chain.SetKillMid(on);
        RefreshAhead();
    }
    void SetKillTreble(int on)
    {
        m_chain.SetKillTreble(on);
        RefreshAhead();
    }
    void ApplyKill()
    {
        m_chain.ApplyKill();
        RefreshAhead();
    }
    void EnableDsp(int enable)
    {
        m_chain.EnableDsp(enable);
        RefreshAhead();
    }
    void ResetFilterHistory() { m_chain.ResetFilterHistory(); }
    void UpdateEqActive() { m_chain.UpdateEqActive(); }
    void ClearEqState() { m_chain.ClearEqState(); }
    void ClearEffects() { m_chain.ClearEffects(); }
    void SetEffects(int count, CEffects* const* effects)
    {
        m_chain.SetEffects(count, effects);
        RefreshAhead();
    }
    void ApplyEffectSettings(CEffects* running, CEffects* source)
    {
        m_chain.ApplyEffectSettings(running, source);
        RefreshAhead();
    }
    void InitEffect(CEffects* effect) { m_chain.InitEffect(effect); }
    void SwitchEffect(CEffects* effect, int on)
    {
        m_chain.SwitchEffect(effect, on);
        RefreshAhead();
    }
    static bool IsDxEffectType(const CEffects* effect) { return CProcessingChain::IsDxEffectType(effect); }
    // The owner's stereo mode; a mode other than 0 needs the chain unless it is switched off.
    void SetStereoMode(int mode)
    {
        m_chain.SetStereoMode(mode);
        RefreshAhead();
    }
    int GetStereoMode() const { return m_chain.GetStereoMode(); }
    void CreateEqualizerBank() { m_chain.CreateEqualizerBank(); }
    void EnableEqualizerBank(int on)
    {
        m_chain.EnableEqualizerBank(on);
        RefreshAhead();
    }
    // Section 0..9 left, 10..19 right, tenths of a dB; no-op without the bank.
    void SetBankGain(int section, int tenths)
    {
        m_chain.SetBankGain(section, tenths);
        RefreshAhead();
    }
    // The chain changed (a setter above, or an effect's switch or mix moved by its
    // owner): on a playing deck the frame ahead of the cursor, past a margin the
    // card may be mixing, is processed again from the decoded sound, the first
    // samples faded from the old sound into the new. The part the card reaches
    // within the next feeder passes is done at once, the rest by the feeder's next
    // pass. The pre-listen copy and the reversed copy follow.
    void RefreshAhead();
    CProcessingChain& GetChain() { return m_chain; }

    // Positions, ms relative to the range start.
    int GetRangeLength() const { return m_rangeEnd - m_rangeStart; }
    int GetPosition();
    int CursorToPosition(uint32_t cursor) const;
    int GetAudiblePosition();

    // Transport.
    void Play();
    void Pause();
    void Stop();
    int Seek(int ms);
    int MovePosition(int delta);
    int Nudge(int delta) { return MovePosition(delta); }
    void SetJogMode(int on);
    int SetDirection(int direction);

    // Outputs.
    int SetFrameLength(int ms);
    int SwitchOutput(CSoundCard* card);
    int SetMonitorOutput(CSoundCard* card, int on);
    void SetVolume(int volume);
    void SetPan(int pan);
    int GetVolume() const;
    int GetFrequency() const;
    void SetPitch(double percent);
    void SetFrequency(int hz);

    // Cursors, level and frame memory for the displays. The feeder writes the frame
    // under the engine lock, so a display never reads it through the pointer
    // GetBufferView gives: GetLevel reads it under the lock, CopyFrameData copies it.
    int GetPlayCursor() const;
    int SetPlayCursor(int cursor);
    int GetFrameCursor() const;
    int SetFrameCursor(int cursor);
    int GetPausePosition(int* cursor);
    int GetLevel(int* sample, int* position);
    int GetBufferView(int* frameBytes, uint8_t** data) const;
    // The level meters' copy: 256 frames from the play cursor, wrapping round
    // the ring, taken under the lock. 0 when the deck has no buffer.
    int CopyMeterSamples(CMeterSamples& out) const;
    int CopyFrameData(char* dst, int offset, int bytes);

    // Offline mode: the mix renderer pulls stereo 16-bit frames at 44100 Hz.
    int ReadMixSamples(int16_t* dst, int count, int volume, int balance);

    // Writing into files (user-interface thread). ConvertToFile writes
    // endMs - startMs of the stream from the start of the range into a WAV or
    // MP3 file (1 written, 0 failed, -1 cancelled; the progress window is
    // required); the transport waits meanwhile and the next play refills the
    // frame. SaveFrameToWave writes the paused frame once, from the pause cursor.
    int ConvertToFile(const std::string& path, bool withEffects, bool mp3, uint16_t bitRate, int startMs, int endMs,
                      CProgressWindow* progress);
    // False when nothing was written (not paused on a frame, or the file could not be made).
    bool SaveFrameToWave(const std::string& path);
    int IsConverting() const { return m_converting; }
    // The stream back at the range start, the chain's histories cleared, the
    // frame to be refilled before it plays.
    void RewindToRangeStart();
    // The file the stream was opened from.
    const std::string& GetSourcePath() const { return m_sourcePath; }

    // One-line accessors.
    double GetPitch() const { return m_pitch; }
    int IsOffline() const { return m_offline; }
    int IsFullFrameMode() const { return (m_options & kOptionFullFrameRefill) != 0; }
    int IsSeekOnPlay() const { return (m_options & kOptionSeekRefills) != 0; }
    int IsPauseRefill() const { return (m_options & kOptionRefillOnPause) != 0; }
    int GetChannels() const { return m_channels; }
    int GetBlockAlign() const { return m_blockAlign; }
    int GetBitsPerSample() const { return m_bits; }
    int GetStartMs() const { return m_rangeStart; }
    int GetEndMs() const { return m_rangeEnd; }
    int IsLooping() const { return m_loop; }
    int IsStreamEnded() const { return m_rangeToEnd; }
    // A live source is open: it cannot be positioned.
    bool IsLive() const;
    int IsRefillPending() const { return m_refillPending; }
    int IsReversed() const { return m_reversed; }
    void SetWrapped() { m_wrapped.exchange(1); }
    uint64_t GetStreamLength() const;
    uint32_t GetStreamOffset() const;
    CFeederThread& GetFeederThread() { return m_feederThread; }
    // Mix blocks that played sound the feeder had not written in time, over the
    // frame buffers this deck has had since it opened.
    uint64_t GetUnderruns() const;

    // Fields: plain members, as the owning media reads and writes several directly.
    std::unique_ptr<CPcmStream> m_stream;
    CSoundCard* m_outputCard = nullptr;
    std::unique_ptr<SoundBuffer> m_frameBuffer;
    CSoundCard* m_monitorCard = nullptr;
    std::unique_ptr<SoundBuffer> m_monitorBuffer;
    std::unique_ptr<SoundBuffer> m_reverseBuffer;
    int m_reverseCopyStale = 0;
    int m_reversed = 0;
    SoundFormat m_bufferFormat;     // the buffer description: every buffer is made from it
    uint32_t m_bufferBytes = 0;
    std::atomic<int> m_busy{0};
    std::atomic<uint32_t> m_writePosition{0};
    int m_frameLength;
    uint32_t m_frameBytes = 0;
    int m_feederInterval;
    std::atomic<uint32_t> m_chunk{0};
    std::atomic<int> m_wrapped{0};
    std::atomic<int> m_storedPosition{0};
    std::atomic<double> m_clock{0.0};
    std::atomic<uint64_t> m_streamedBytes{0};
    // Streamed bytes at the last loop turn (the loop's length), 0 when none since a seek:
    // the frame may still hold the pass before the turn.
    std::atomic<uint64_t> m_loopTurnBytes{0};
    std::atomic<double> m_loopTurnClock{0.0}; // the clock at that turn
    uint64_t m_endBytes = 0;
    uint64_t m_startBytes = 0;
    uint64_t m_offlinePhase = 0;    // offline: source frames stepped, below one, in 1/65536
    std::atomic<int> m_loop{0};
    std::atomic<int> m_rangeStart{0};
    std::atomic<int> m_rangeEnd{0};
    int m_streamLength = 0;
    int m_sampleRate = 0;
    std::atomic<int> m_stop{1};
    std::atomic<int> m_playing{0};
    int m_open = 0;
    std::atomic<int> m_paused{0};
    std::atomic<int> m_error{0};
    std::atomic<int> m_endCountdown{0};
    int m_channels = 0;
    std::atomic<uint8_t*> m_frameData{nullptr};
    int m_bits = 16;
    int m_blockAlign = 4;
    std::atomic<double> m_pitch{0.0};
    std::atomic<int> m_refillPending{0};
    void* m_notify = nullptr;
    std::atomic<int> m_rangeToEnd{0};
    // Feeder only, under the lock: the frame's free room the last pass saw, the
    // room a fill left, and the bytes of sound the card has still to play once
    // the stream ran dry.
    uint32_t m_frameRoom = 0;
    uint32_t m_freeAfterFill = 0;
    uint32_t m_tailBytes = 0;
    int m_useDirectShowForMp3 = 0;
    int m_streamIsMp3 = 0;
    std::atomic<int> m_pausePosition{0};
    uint32_t m_pauseCursor = 0;
    std::atomic<int> m_pitchClockOff{0};
    int m_offline = 0;
    int m_jog = 0;
    CByteBufferQueue m_pending;
    int m_options = 0;

private:
    friend class CStreamConverter;

    // Makes the stream the file name asks for; info opening reads the header only.
    bool MakeStream(const char* path, bool infoOnly);
    void TakeStreamFormat();
    std::unique_ptr<SoundBuffer> CreateBuffer(CSoundCard* card) const;
    void CopyBufferSettings(SoundBuffer* buffer) const;
    void CopyFrequency(SoundBuffer* buffer) const;
    int SwapPlayingBuffer(SoundBuffer* from, SoundBuffer* to);
    void ReverseCopy(uint8_t* dst, const uint8_t* src, uint32_t bytes) const;
    uint32_t AheadOfCursor(uint32_t cursor) const;
    // Bytes the stream may still give before a loop turns at the range end.
    uint64_t LoopRoom() const;
    // Offline: output frames the renderer may still read before the range ends.
    uint64_t RangeFramesLeft() const;
    uint8_t SilenceValue() const;
    bool FeederPass();
    // What RefreshAhead left for the feeder, done now.
    void FinishRefresh();
    // Reversed: the whole ring but the margin ahead of the reversed cursor, and the reversed copy.
    void RefreshReversed(uint32_t margin);
    uint32_t RefreshMarginBytes() const;
    int ResizeFrame(int ms);

    // The frame becomes `next`; the old frame's underruns stay counted.
    void ReplaceFrameBuffer(std::unique_ptr<SoundBuffer> next);

    uint64_t m_pastUnderruns = 0; // of frame buffers replaced since the deck opened
    // The frame as decoded, for RefreshAhead.
    CFrameRefresh m_refresh;
    std::string m_sourcePath;
    // Set while ConvertToFile reads the stream: the transport does nothing (the
    // progress window lets events run, and a play would start the feeder on it).
    int m_converting = 0;
    int m_lastLevelPeak = 0;                  // GetLevel's last reading (user-interface thread)
    int m_lastLevelSample = 0;
    mutable std::recursive_mutex m_lock;
    CProcessingChain m_chain{m_lock};
    CFeederThread m_feederThread;
};
