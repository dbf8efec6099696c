#pragma once
#include "app/Media.h"
#include "audio/EffectsOwner.h"
#include "audio/MeterSamples.h"

#include <memory>
#include <string>
#include <vector>

class CDeckEngine;
class CEffects;
class CPeakCache;
class CSoundCard;

// A media the program plays itself through its own deck engine (kind 1). While
// open it owns the engine and forwards every setter to it in the engine's units
// (volume and pan x10, hundredths of a dB). Offline openings (mix rendering,
// peak files) have no card; their samples are pulled with ReadMixSamples.
// User-interface thread only; the engine's feeder thread reads what is set here.
class CMusic : public CMedia, public CEffectsOwner {
    SERIAL_DECLARE(CMusic)

public:
    CMusic();
    ~CMusic() override;

    // The media stream followed by the effect objects.
    void Serialize(Archive& ar) override;

    void SetDefaults() override;
    void Store(Archive& ar) override;
    void Load(Archive& ar) override;

    // Opening and closing.
    int OpenInfo(const std::string& path) override;
    void CloseInfo() override;
    // output is a CSoundCard; only an offline opening may have none.
    int Open(void* output, int reserved) override;
    void Close() override;
    int SwitchOutput(void* card) override;
    void Unload() override;

    // Transport.
    int Play() override;
    void Stop() override;
    void Pause() override;
    // A live stream is not positioned: a move there is refused with a line saying so.
    int Seek(int ms) override;
    void MovePosition(int deltaMs) override;
    bool IsLive() const override;
    void Nudge(int deltaMs) override;
    void SetLoop(int on) override;
    void SetJogMode(int on) override;
    int ToggleReverse() override;
    int SetFrameLength(int ms) override;
    void SetFullBufferMode(int on) override;
    int ProcessBuffer(int filterMode, int limitMs, int levelDb) override;

    // Play state, from the engine.
    int IsPlaying() override;
    int IsStopped() override;
    int IsPaused() override;
    int IsRunning() override;
    int IsPlayingPaused() override;
    void SetPaused(int on) override;
    int IsReversed() override;

    // Sound settings.
    void ApplyVolume() override;
    void SetOutputVolume(int v) override;
    int GetOutputVolume() override;
    void ApplyBalance() override;
    void SetVolume(int v) override;
    void SetBalance(int b) override;
    void Mute() override;
    void Unmute() override;
    void SetGain(int dB) override;
    void SetPitch(double percent, int updateTempo, int rawClock) override;
    int SetPitchBend(double percent) override;
    void SetKeyShift(int cents) override;
    int ApplyKeyShift() override;
    void SetPlaybackRate(int hz);
    void SetBass(int v) override;
    void SetMid(int v) override;
    void SetTreble(int v) override;
    void SetKillBass(int v) override;
    void SetKillMid(int v) override;
    void SetKillTreble(int v) override;
    void EnableDsp(int on) override;
    void SuspendDsp() override;
    void ResumeDsp() override;
    void SetStereoMode(int mode) override;

    // Positions and buffer queries.
    int GetPosition() override;
    int GetAbsolutePosition() override;
    int GetAudiblePosition() override;
    int GetAudibleAbsolutePosition() override;
    int GetTimeAndCursor(int* cursor) override;
    // The stream's length while open, else the stored length (hides the field getter).
    int GetLength() const;
    int GetStreamedTime() override;
    int GetFrameStartTime() override;
    int GetFrameLength() override;
    int GetLatency() override;
    int GetBufferBytes() override;
    void* GetBufferData() override;
    void* GetBuffer(int* writePos, int* size) override;
    int GetCursorBytes() override;
    int SetCursorBytes(int c) override;
    int GetFrameCursor() override;
    int SetFrameCursor(int c) override;
    int GetPausePosition() override;
    int IsFrameMoved() override;
    void ClearFrameMoved() override;
    int GetChannels() override;
    int GetSampleRate() override;
    int16_t GetBitsPerSample() override;
    int GetBlockAlign() override;
    int GetBytesPerSecond() override;
    int GetLevel(int* sample, int* position) override;
    // The level meters' copy of the playing frames (modes 4 and 7); 0 without an engine.
    int GetMeterSamples(CMeterSamples& out) const;
    void GetSizeText(std::string& out) override;
    void GetFormatText(std::string& out, int style) override;
    int ReadMixSamples(short* buffer, int frames) override;
    // After the start or end point was edited.
    void ApplyPoints();

    CDeckEngine* GetEngine() const { return m_engine; }
    CSoundCard* GetOutputCard() const { return m_outputCard; }
    // An offline opening keeps these to give back on close.
    void SaveVolumeAndBalance()
    {
        m_savedVolume = m_volume;
        m_savedBalance = m_balance;
    }

    int IsOffline() const { return m_offline; }
    void SetOffline(int on) { m_offline = on; }
    int GetUseDirectShow() const { return m_useDirectShow; }
    void SetUseDirectShow(int on) { m_useDirectShow = on; }

    // The effect chain, owned, in the order the effects were added. Each effect
    // sits in slot 1..3 or in none; while the media is open the engine holds the
    // slot effects (the first of a slot in chain order), never owning them.
    int AddEffect(CEffects* effect);
    // 0 for an empty chain, the chain length for an effect not in it.
    int RemoveEffect(CEffects* effect);
    // Takes the effect from the engine first, then deletes it; 0 when index does not hold it.
    int RemoveEffectAt(CEffects* effect, int index);
    void RemoveAllEffects();
    CEffects* FindEffect(int typeId) const;
    CEffects* GetEffect(int index) const;
    CEffects* GetEffectInSlot(int slot) const;
    int GetEffectChainLength() const { return static_cast<int>(m_effects.size()); }
    // Switch and mix from the UI thread; notify tells the effects window (WM_USER+40).
    void EnableEffect(int slot, int on, int notify);
    int IsEffectEnabled(int slot) const;
    void SetEffectMix(int slot, int percent, int notify);
    // Copies settings into an effect; a lent one is copied and set up again under the engine's lock.
    void ApplyEffectSettings(CEffects* target, CEffects* source);
    int AddEffectCopy(const CEffects* source);
    // Lends the slot effects to the engine, setting up those not yet initialised.
    void UpdateEngineEffects();
    // Takes every effect back from the engine and frees their working buffers.
    void DetachEngineEffects();
    int CollectSlotEffects(CEffects* out[3]);
    // The media's fields and a copy of each effect, after any this media already has.
    void CopyFrom(const CMusic& source);

    float GetEffectiveTempo() const override { return m_tempo; }

    // Tempo detection (interface thread): the tempo in a mode of the detection
    // table, read from the file on a private engine; 0 when none was found or
    // the file cannot be read, and for a mode outside the table.
    float DetectBpm(float bpmMin, float bpmMax, int mode);
    // The tempo of what the open engine's frame holds; the reserved values have no effect.
    float DetectBpmInBuffer(float bpmMin, float bpmMax, int reserved1, int reserved2, int channel);

    // Waveform peak cache (".tpk" beside the file). Writing, on a temporary
    // copy of the media (any one thread): CreatePeakFile (opens the media
    // offline), WritePeakChunk until it returns 0 (bytes of PCM taken, for
    // progress), WritePeakTrailer (saves the file, 1 when saved), ClosePeakFile,
    // Unload; the peak maximum is then this media's. Reading: OpenPeakFile (its
    // length, 0 when there is no cache), ReadPeakFile (the peak byte count),
    // ClosePeakFile when done.
    std::string GetPeakFileName() const;
    int CreatePeakFile();
    int WritePeakChunk();
    int WritePeakTrailer();
    void ClosePeakFile();
    int OpenPeakFile();
    int ReadPeakFile();
    static int FindPeak8(const char* data, int count);
    static int FindPeak16(const short* data, int count);
    // What ReadPeakFile read: one byte per block of GetPeakBlockSize samples.
    const unsigned char* GetPeakData() const;
    int GetPeakDataSize() const;
    int GetPeakBlockSize() const;

protected:
    // True, with the reason told, when the open deck is live and ms (0: none) would move it.
    bool RefusesPositioning(int ms);

    void SerializeEffects(Archive& ar);
    // The frame length the frame-length text asks for, or the DxBuffer default.
    int FrameLengthFromText() const;
    void DeleteEngine();

    CDeckEngine* m_engine = nullptr;
    CSoundCard* m_outputCard = nullptr;

    int m_useDirectShow = 0;
    int m_offline = 0;
    int m_savedVolume = 0;
    int m_savedBalance = 0;
    std::vector<CEffects*> m_effects;
    std::unique_ptr<CPeakCache> m_peakCache; // made at the first peak file use
};
