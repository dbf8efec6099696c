/*
 * Runs PCM in place through stereo mode, gain, kill filter, three bands, ten-band bank and effect
 * slots. Number setters only store atomics; ProcessBlock first lets PickUpChanges carry changed
 * gains into the filter sections, then sends each 16-bit sample through LeftPath or RightPath and
 * the finished block through the effects. Setters that rebind filters or replace slots take the
 * engine lock, which the caller of ProcessBlock already holds. The needed flag tells callers
 * whether there is work: several setters raise it, and UpdateNeeded works it out afresh.
 */
#include "audio/ProcessingChain.h"

#include "audio/DenormalGuard.h"
#include "audio/DxEffects.h"
#include "audio/Effects.h"
#include "audio/EqBank.h"
#include "audio/FilterDesign.h"
#include "audio/LevelHelpers.h"

#include <cmath>
#include <new>

namespace {

// Gains within half a decibel of flat leave the band filters out.
constexpr int kFlatBand = 5;

// Makes a loud peak clip: converting a double outside this range to int16_t, as ProcessBlock does
// with the result, would be undefined.
inline double Limit16(double a) {
    if (a > 32767.0) return 32767.0;
    if (a < -32768.0) return -32768.0;
    return a;
}

}  // namespace

CProcessingChain::CProcessingChain(std::recursive_mutex& engineLock) : m_lock(engineLock) {
    for (CIirFilter& f : m_bands) f.Reset();
    for (CIirFilter& f : m_kill) f.Reset();
    ClearEqState();
    ClearEffects();
}

CProcessingChain::~CProcessingChain() { FreeEqualizerBank(); }

void CProcessingChain::SetFormat(int bits, int channels, uint32_t bytesPerSecond) {
    m_bits = bits;
    m_channels = channels;
    m_bytesPerSecond = bytesPerSecond;
}

// Slot 0 stands for all slots, because SetEffects fills from the front and ProcessBlock stops at
// the first empty one. Suspension is not considered here; IsRunning adds it.
int CProcessingChain::NeedsDsp() const {
    if (IsDisabled()) return 0;
    return IsEqActive() || m_killInUse != killNone || GetGainFactor() != 1.0 || m_slots[0] != nullptr ||
           GetStereoMode() != stereoNormal || m_bank != nullptr;
}

// Only raises the flag: going back to flat gains or normal stereo leaves it at 1 until
// UpdateNeeded or SetEqualizer writes it again.
void CProcessingChain::RaiseNeeded() {
    if (!IsDisabled()) m_needed.store(1, std::memory_order_relaxed);
}

// ---- the chain ----

void CProcessingChain::PickUpChanges() {
    for (int b = 0; b < 3; ++b) {
        const int32_t g = m_bandGain[b].load(std::memory_order_relaxed);
        if (g != m_bandApplied[b]) {
            m_bandApplied[b] = g;
            m_bands[2 * b].SetGainDb(g);
            m_bands[2 * b + 1].SetGainDb(g);
        }
    }
    if (m_bank) {
        for (int i = 0; i < kBankSections; ++i) {
            const int32_t g = m_bankGain[i].load(std::memory_order_relaxed);
            if (g != m_bankApplied[i]) {
                m_bankApplied[i] = g;
                m_bank[i].SetGainDb(g);
            }
        }
    }
    // The exchange reads and clears the request in one step, so one that arrives later stays set
    // for the next block. It comes after the gain pickup, so the test of m_bandApplied sees the
    // new gains.
    if (m_historyReset.exchange(0, std::memory_order_acquire)) {
        for (int b = 0; b < 3; ++b) {
            if (m_bandApplied[b] != 0) {
                m_bands[2 * b].ClearHistory();
                m_bands[2 * b + 1].ClearHistory();
            }
        }
        if (m_killInUse != killNone) {
            m_kill[0].ClearHistory();
            m_kill[1].ClearHistory();
        }
    }
}

// Gain comes first, so a sample of 20000 at factor 2 enters the filters as 40000 and is clipped
// only after the kill and the bands. The first Limit16 bounds the bank's input, the second its
// sum. The bands pointer starts at one side's bass section; steps of two reach the same side's mid
// and treble.
double CProcessingChain::Path(double s, CIirFilter& kill, CIirFilter* bands, CIirFilter* bank) {
    double a = s * m_blockGain;
    if (m_killInUse != killNone) a = kill.Step(a);
    if (m_blockEq) {
        // All three bands take the same input; the signal becomes their sum.
        a = bands[0].StepBandPass4(a) + bands[2].StepBandPass4(a) + bands[4].StepBandPass4(a);
    }
    a = Limit16(a);
    if (bank) {
        double sum = 0.0;
        for (int i = 0; i < 10; ++i) sum += bank[i].StepBandPass(a);
        a = Limit16(sum);
    }
    return std::trunc(a);
}

double CProcessingChain::LeftPath(double s) { return Path(s, m_kill[0], &m_bands[0], m_bank); }

// Offsets of one in m_bands and ten in m_bank select the right-hand sections. The null test is
// needed because Path takes any non-null pointer for a working bank.
double CProcessingChain::RightPath(double s) { return Path(s, m_kill[1], &m_bands[1], m_bank ? m_bank + 10 : nullptr); }

void CProcessingChain::ProcessBlock(void* pcm, unsigned bytes) {
    if (!pcm || bytes == 0) return;
    // 8-bit samples are unsigned with silence at 128 and get the gain alone, no filters, stereo
    // mode or effects. At factor 2, a 200 lies 72 above silence, doubles to 144, clips to 127 and
    // is stored as 255.
    if (m_bits == 8) {
        const double factor = m_gainFactor.load(std::memory_order_relaxed);
        uint8_t* p = static_cast<uint8_t*>(pcm);
        for (unsigned i = 0; i < bytes; ++i) {
            double v = std::trunc((p[i] - 128) * factor);
            if (v > 127.0) v = 127.0;
            if (v < -128.0) v = -128.0;
            p[i] = static_cast<uint8_t>(static_cast<int>(v) + 128);
        }
        return;
    }
    if (m_bits != 16) return;

    // Decaying filter and effect tails stop at zero instead of crawling through
    // denormals, whichever thread runs the chain (feeder, offline render, frame effects).
    const CDenormalGuard flushToZero;
    PickUpChanges();
    // A setter racing with this block takes effect from the next one.
    m_blockGain = m_gainFactor.load(std::memory_order_relaxed);
    m_blockEq = m_eqActive.load(std::memory_order_relaxed) != 0;
    int16_t* s = static_cast<int16_t*>(pcm);
    const unsigned n = bytes / 2;
    if (m_channels == 1) {
        for (unsigned i = 0; i < n; ++i) s[i] = static_cast<int16_t>(LeftPath(s[i]));
    } else if (m_channels == 2) {
        const int mode = m_stereoMode.load(std::memory_order_relaxed);
        // The bound leaves an unpaired last sample out of the paths.
        for (unsigned i = 0; i + 1 < n; i += 2) {
            int l = s[i], r = s[i + 1];
            const int m = (l + r) / 2;
            // For l = 1000 and r = 400, m is 700: mono gives 700 twice, side 300 and -300,
            // difference -600 twice, swapped 400 and 1000. The int arithmetic holds even a
            // difference of -65535 until Path clips it.
            switch (mode) {
            case stereoMono: l = r = m; break;
            case stereoSide: l -= m; r -= m; break;
            case stereoDifference: r -= l; l = r; break;
            case stereoSwapped: { const int t = l; l = r; r = t; } break;
            default: break;
            }
            s[i] = static_cast<int16_t>(LeftPath(l));
            s[i + 1] = static_cast<int16_t>(RightPath(r));
        }
    }
    // The first empty slot ends the run. The count n covers the samples of both channels together,
    // not frames.
    for (CEffects* effect : m_slots) {
        if (!effect) break;
        effect->Process(s, n);
    }
}

// ---- gain and equaliser ----

void CProcessingChain::SetGain(int db) {
    if (db < -20 || db > 20) return;
    // The argument is whole decibels but DbToGain is given tenths: 6 dB goes in as 60.
    const double factor = DbToGain(db * 10);
    m_gainFactor.store(factor, std::memory_order_relaxed);
    m_gain.store(db, std::memory_order_relaxed);
    if (factor != 1.0) RaiseNeeded();
}

void CProcessingChain::SetEqualizer(int enable, int bass, CFilterDesign* bassDesign, int mid,
                                    CFilterDesign* midDesign, int treble, CFilterDesign* trebleDesign) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_needed.store(enable, std::memory_order_relaxed);
    const int gains[3] = {bass, mid, treble};
    CFilterDesign* designs[3] = {bassDesign, midDesign, trebleDesign};
    for (int b = 0; b < 3; ++b) {
        m_bandGain[b].store(gains[b], std::memory_order_relaxed);
        // Recording the gain as applied keeps PickUpChanges from setting it a second time.
        m_bandApplied[b] = gains[b];
        for (int side = 0; side < 2; ++side) {
            CIirFilter& f = m_bands[2 * b + side];
            f.Reset();
            f.SetDesign(designs[b]);
            f.SetGainDb(gains[b]);
        }
    }
    UpdateEqActive();
}

void CProcessingChain::SetBandGain(int band, int tenths) {
    m_bandGain[band].store(tenths, std::memory_order_relaxed);
    UpdateEqActive();
}

void CProcessingChain::SetBassGain(int tenths) { SetBandGain(0, tenths); }
void CProcessingChain::SetMidGain(int tenths) { SetBandGain(1, tenths); }
void CProcessingChain::SetTrebleGain(int tenths) { SetBandGain(2, tenths); }

// Gains are tenths of a dB: 5 still counts as flat, 6 does not. One band past the limit switches
// on all three, since Path replaces the signal by the sum of the bands.
void CProcessingChain::UpdateEqActive() {
    int active = 0;
    for (const auto& g : m_bandGain) {
        const int v = g.load(std::memory_order_relaxed);
        if (v > kFlatBand || v < -kFlatBand) active = 1;
    }
    m_eqActive.store(active, std::memory_order_relaxed);
    if (active) RaiseNeeded();
}

// ---- kills ----

void CProcessingChain::SetKills(int bass, CFilterDesign* bassDesign, int mid, CFilterDesign* midDesign,
                                int treble, CFilterDesign* trebleDesign) {
    // With several switches set, none is cleared here; ApplyKill takes the first that has a
    // design, in the order bass, mid, treble.
    m_killSwitch[0] = bass;
    m_killSwitch[1] = mid;
    m_killSwitch[2] = treble;
    m_killDesign[0] = bassDesign;
    m_killDesign[1] = midDesign;
    m_killDesign[2] = trebleDesign;
    ApplyKill();
}

void CProcessingChain::SetKillBass(int on) {
    m_killSwitch[0] = on;
    if (on) m_killSwitch[1] = m_killSwitch[2] = 0;
    ApplyKill();
}

// Switching on clears the other two because ApplyKill searches from bass upwards, and a bass
// switch left on would beat the new mid. Switching off leaves the others as they are.
void CProcessingChain::SetKillMid(int on) {
    m_killSwitch[1] = on;
    if (on) m_killSwitch[0] = m_killSwitch[2] = 0;
    ApplyKill();
}

void CProcessingChain::SetKillTreble(int on) {
    m_killSwitch[2] = on;
    if (on) m_killSwitch[0] = m_killSwitch[1] = 0;
    ApplyKill();
}

// At most one kill band runs, with the same design on both sides. A switch without a design is
// passed over. The value b + 1 matches KillBand, so treble at index 2 becomes 3; if nothing
// qualifies, killNone makes Path skip the stage.
void CProcessingChain::ApplyKill() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_killInUse = killNone;
    m_kill[0].Reset();
    m_kill[1].Reset();
    for (int b = 0; b < 3; ++b) {
        if (!m_killSwitch[b] || !m_killDesign[b]) continue;
        m_kill[0].SetDesign(m_killDesign[b]);
        m_kill[1].SetDesign(m_killDesign[b]);
        m_killInUse = b + 1;
        RaiseNeeded();
        return;
    }
}

// ---- switches ----

void CProcessingChain::EnableDsp(int enable) {
    // Stored before UpdateNeeded, because NeedsDsp reads this switch.
    m_disabled.store(enable ? 0 : 1, std::memory_order_relaxed);
    UpdateNeeded();
    ResetFilterHistory();
}

void CProcessingChain::SuspendDsp() { m_suspended.store(1, std::memory_order_relaxed); }

// The filter memories still hold sound from before the pause, which would otherwise ring into the
// first new block.
void CProcessingChain::ResumeDsp() {
    m_suspended.store(0, std::memory_order_relaxed);
    if (NeedsProcessing()) ResetFilterHistory();
}

// Only posts a request, so the filter memories are not changed under a running block. The release
// store pairs with the acquire exchange in PickUpChanges.
void CProcessingChain::ResetFilterHistory() { m_historyReset.store(1, std::memory_order_release); }

// m_bandApplied keeps its old values, so the next PickUpChanges notices the zeros and writes them
// into the sections.
void CProcessingChain::ClearEqState() {
    for (auto& g : m_bandGain) g.store(0, std::memory_order_relaxed);
    for (int i = 0; i < 3; ++i) {
        m_killSwitch[i] = 0;
        m_killDesign[i] = nullptr;
    }
    m_killInUse = killNone;
    m_eqActive.store(0, std::memory_order_relaxed);
}

void CProcessingChain::SetStereoMode(int mode) {
    m_stereoMode.store(mode, std::memory_order_relaxed);
    if (mode != stereoNormal) RaiseNeeded();
}

// ---- effects ----

void CProcessingChain::ClearEffects() {
    for (CEffects*& e : m_slots) e = nullptr;
}

void CProcessingChain::SetEffects(int count, CEffects* const* effects) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    ClearEffects();
    if (count <= 0 || !effects) return;
    // Effects beyond kSlots are dropped, and a null entry hides those behind it from ProcessBlock.
    for (int i = 0; i < count && i < kSlots; ++i) m_slots[i] = effects[i];
    RaiseNeeded();
}

bool CProcessingChain::IsDxEffectType(const CEffects* effect) {
    return effect && effect->m_typeId >= 27 && effect->m_typeId <= 30;
}

void CProcessingChain::ApplyEffectSettings(CEffects* running, CEffects* source) {
    if (!running || !source) return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // A plug-in effect drops its hosted instance before it takes the new settings.
    auto* dxRunning = dynamic_cast<CDxEffects*>(running);
    auto* dxSource = dynamic_cast<const CDxEffects*>(source);
    if (IsDxEffectType(running)) running->Free();
    if (dxRunning && dxSource)
        dxRunning->CopyFrom(*dxSource);  // the plug-in's name and class id too
    else
        running->CopyFrom(*source);
    // InitEffect locks again, which the recursive mutex allows. Holding the lock from Free to here
    // keeps a block from running a half-configured effect.
    InitEffect(running);
}

void CProcessingChain::InitEffect(CEffects* effect) const {
    if (!effect) return;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    effect->Init(static_cast<int>(m_bytesPerSecond), m_bits, m_channels);
}

void CProcessingChain::ClearEffectHistories() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (CEffects* effect : m_slots)
        if (effect) effect->Clear();
}

void CProcessingChain::SwitchEffect(CEffects* effect, int on) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Clearing comes before the enable flag goes up, and only on a change from off to on, so a
    // repeated "on" does not cut a sounding tail. The effect must not be null.
    if (on && !effect->m_enabled.load()) effect->Clear();
    effect->m_enabled = on ? 1 : 0;
}

// ---- ten-band bank ----

void CProcessingChain::EnableEqualizerBank(int on) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (on) {
        CreateEqualizerBank();
        if (m_bank) RaiseNeeded();
    } else {
        FreeEqualizerBank();
    }
}

// Sections are set up through a local pointer and m_bank is assigned last; if the allocation fails
// it stays null and Path skips the bank. Sections 3 and 13 share design 3, for left and right. All
// gains restart at 0, so SetBankGain calls made before this are lost.
void CProcessingChain::CreateEqualizerBank() {
    FreeEqualizerBank();
    CIirFilter* bank = new (std::nothrow) CIirFilter[kBankSections];
    if (!bank) return;
    for (int i = 0; i < kBankSections; ++i) {
        CFilterDesign* design = &g_EqualizerBands[i % 10];
        bank[i].ResetTo(design);
        bank[i].SetDesign(design);
        m_bankGain[i].store(0, std::memory_order_relaxed);
        m_bankApplied[i] = 0;
    }
    m_bank = bank;
}

// Null is the off state that NeedsDsp, PickUpChanges and the paths test for; a repeated call does
// nothing.
void CProcessingChain::FreeEqualizerBank() {
    delete[] m_bank;
    m_bank = nullptr;
}

void CProcessingChain::SetBankGain(int section, int tenths) {
    if (section < 0 || section >= kBankSections) return;
    m_bankGain[section].store(tenths, std::memory_order_relaxed);
}
