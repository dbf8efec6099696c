#pragma once
#include "audio/IirFilter.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class CEffects;
class CFilterDesign;

// One deck's processing chain: stereo mode, gain, kill filter, three-band
// equaliser, ten-band bank and up to three effect slots, run in place over
// blocks of PCM.
//
// Threads: ProcessBlock runs on the deck's feeder thread (or on the UI thread of
// an offline deck) with the engine lock held by the caller. The setters run on
// the UI thread. Those that rebind filters or swap effects take the engine lock
// themselves; the ones that change single numbers (gain, band gains, bank gains,
// stereo mode, enable and suspend switches) do not: they write atomics that the
// next block picks up, so a knob never waits for the feeder. Nothing here
// allocates per block; the ten-band bank is allocated when it is switched on.
class CProcessingChain {
public:
    static constexpr int kSlots = 3;
    static constexpr int kBankSections = 20;

    enum KillBand : int32_t { killNone = 0, killBass = 1, killMid = 2, killTreble = 3 };
    enum StereoMode : int32_t { stereoNormal = 0, stereoMono = 1, stereoSide = 2, stereoDifference = 3, stereoSwapped = 4 };

    explicit CProcessingChain(std::recursive_mutex& engineLock);
    ~CProcessingChain();
    CProcessingChain(const CProcessingChain&) = delete;
    CProcessingChain& operator=(const CProcessingChain&) = delete;

    // The stream's format; set when the engine opens. bytesPerSecond 0 without a stream.
    void SetFormat(int bits, int channels, uint32_t bytesPerSecond);

    // Processes `bytes` of PCM in place. The caller holds the engine lock and
    // decides whether the chain runs (IsRunning, or NeedsProcessing alone offline).
    void ProcessBlock(void* pcm, unsigned bytes);

    // The processing-needed rule, computed from the current state.
    int NeedsDsp() const;
    // The processing-needed flag as last set by the rule or a setter.
    bool NeedsProcessing() const { return m_needed.load(std::memory_order_relaxed) != 0; }
    bool IsSuspended() const { return m_suspended.load(std::memory_order_relaxed) != 0; }
    bool IsDisabled() const { return m_disabled.load(std::memory_order_relaxed) != 0; }
    // Needed and not suspended: what the feeder checks before each block.
    bool IsRunning() const { return NeedsProcessing() && !IsSuspended(); }
    // Sets the flag by the rule (opening, play).
    void UpdateNeeded() { m_needed.store(NeedsDsp(), std::memory_order_relaxed); }

    // Gain in dB, -20..20; other values are ignored.
    void SetGain(int db);
    int GetGain() const { return m_gain.load(std::memory_order_relaxed); }
    double GetGainFactor() const { return m_gainFactor.load(std::memory_order_relaxed); }

    // Locked. Rebinds the three bands and sets their gains (tenths of a dB).
    void SetEqualizer(int enable, int bass, CFilterDesign* bassDesign, int mid, CFilterDesign* midDesign,
                      int treble, CFilterDesign* trebleDesign);
    void SetBassGain(int tenths);
    void SetMidGain(int tenths);
    void SetTrebleGain(int tenths);
    int GetBandGain(int band) const { return m_bandGain[band].load(std::memory_order_relaxed); }
    bool IsEqActive() const { return m_eqActive.load(std::memory_order_relaxed) != 0; }
    void UpdateEqActive();

    // Kill switches; the newest switched on wins. ApplyKill is locked.
    void SetKills(int bass, CFilterDesign* bassDesign, int mid, CFilterDesign* midDesign, int treble,
                  CFilterDesign* trebleDesign);
    void SetKillBass(int on);
    void SetKillMid(int on);
    void SetKillTreble(int on);
    void ApplyKill();
    int GetKillInUse() const { return m_killInUse; }
    int GetKillSwitch(int band) const { return m_killSwitch[band]; }

    void EnableDsp(int enable);
    void SuspendDsp();
    void ResumeDsp();
    // Clears the histories of the bands with a gain and of the kill sections in
    // use; done before the next block is processed.
    void ResetFilterHistory();
    void ClearEqState();

    void SetStereoMode(int mode);
    int GetStereoMode() const { return m_stereoMode.load(std::memory_order_relaxed); }

    // Effect slots; the effects stay owned by the media. SetEffects is locked.
    void ClearEffects();
    void SetEffects(int count, CEffects* const* effects);
    CEffects* GetEffect(int slot) const { return slot >= 1 && slot <= kSlots ? m_slots[slot - 1] : nullptr; }
    // Locked: copies the source's settings into a running effect and initialises it again.
    void ApplyEffectSettings(CEffects* running, CEffects* source);
    // Locked: sets an effect up for the chain's format (the feeder may be running it).
    void InitEffect(CEffects* effect) const;
    // Locked: the slot effects forget their sound history (delay lines, filter memories).
    void ClearEffectHistories();
    // Locked: switches an effect of the chain; one switched on starts from silence, as the
    // first time, not with what its delay lines kept from an earlier run.
    void SwitchEffect(CEffects* effect, int on);
    static bool IsDxEffectType(const CEffects* effect);

    // Ten-band bank. Enable takes the lock; Create and Free expect the caller to hold it.
    void EnableEqualizerBank(int on);
    void CreateEqualizerBank();
    void FreeEqualizerBank();
    bool HasEqualizerBank() const { return m_bank != nullptr; }
    // Section 0..9 left, 10..19 right; gain in tenths of a dB; picked up at the next block.
    void SetBankGain(int section, int tenths);

    // Sections, for inspection.
    const CIirFilter& BandSection(int band, int side) const { return m_bands[2 * band + side]; }
    const CIirFilter& KillSection(int side) const { return m_kill[side]; }

private:
    void SetBandGain(int band, int tenths);
    void RaiseNeeded();
    void PickUpChanges();
    double LeftPath(double s);
    double RightPath(double s);
    double Path(double s, CIirFilter& kill, CIirFilter* bands, CIirFilter* bank);

    std::recursive_mutex& m_lock;

    int m_bits = 16;
    int m_channels = 2;
    uint32_t m_bytesPerSecond = 0;

    std::atomic<int32_t> m_gain{0};
    std::atomic<double> m_gainFactor{1.0};
    std::atomic<int32_t> m_needed{0};
    std::atomic<int32_t> m_suspended{0};
    std::atomic<int32_t> m_disabled{0};
    std::atomic<int32_t> m_eqActive{0};
    std::atomic<int32_t> m_stereoMode{0};
    std::atomic<int32_t> m_historyReset{0};

    // Band gains as set, and as last written into the sections (feeder side or under the lock).
    std::atomic<int32_t> m_bandGain[3] = {};
    int32_t m_bandApplied[3] = {};
    // Sections bass L, bass R, mid L, mid R, treble L, treble R.
    CIirFilter m_bands[6];

    int32_t m_killInUse = killNone;
    int32_t m_killSwitch[3] = {};
    CFilterDesign* m_killDesign[3] = {};
    CIirFilter m_kill[2];

    CIirFilter* m_bank = nullptr;
    std::atomic<int32_t> m_bankGain[kBankSections] = {};
    int32_t m_bankApplied[kBankSections] = {};

    CEffects* m_slots[kSlots] = {};

    // Snapshot of the switches for the block being processed.
    double m_blockGain = 1.0;
    bool m_blockEq = false;
};
