/*
 * Four recording windows let a test run the document without a user interface. Calls from the
 * document land in public fields: lists where order matters, single values where the last one
 * counts, and counters where only the number of calls does. Three of the windows also total their
 * notifications in Calls(), and Forget() clears the record between the phases of a test. Fields
 * that serve as answers to the document are set by the test and survive Forget().
 */
#pragma once
// Stand-ins for the windows the document talks to: each implements the core's
// window interface and keeps, by name, what it was told, so tests assert on
// states ("strip 2's volume is -300") rather than on a transcript.
#include "app/MainWindow.h"
#include "app/MediaListWindow.h"
#include "app/MixerTableWindow.h"
#include "app/SequencerWindow.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace fakes {

// What one channel strip was told.
struct Strip {
    int mediaShown = 0;         // ShowStripMedia calls
    CMedia* media = nullptr;    // AssignStripMedia
    std::vector<int> states;    // UpdateStripState, in order
    std::optional<double> pitch;
    std::vector<int> volumes;   // SetStripVolume, in order
    // Empty until the first call, so a test can tell a control that was never set from one set to
    // 0.
    std::optional<int> pan, position, bass, mid, treble, gain, output;
    // Keyed by control or effect number; a later call for the same key replaces the value.
    std::map<int, int> controls, effects, effectVolumes;
    int frames = 0;
    int playTimes = 0;          // UpdateStripPlayTime (playing)
    int pausedPlayTimes = 0;    // UpdateStripPlayTimeForMedia (paused)
};

class MixerTable : public CMixerTableWindow {
public:
    // The strip of a slot; slots outside the strips use strip 0, as the desk's table does.
    Strip& At(int slot) { return m_strips[slot >= 0 && slot < kSlots ? slot : 0]; }
    // Clamping to strip 0 means a call with a bad slot shows up there instead of writing outside
    // the array.
    const Strip& At(int slot) const { return m_strips[slot >= 0 && slot < kSlots ? slot : 0]; }
    int Calls() const { return m_calls; }
    // Forgets what it was told; its own answers (stripEffectOn, pausedMeters, onVolume) stay.
    void Forget()
    {
        // A fresh Strip also drops the assigned media, so GetStripMedia returns null for each slot
        // after Forget().
        for (Strip& strip : m_strips)
            strip = Strip();
        filledSlots.clear();
        counterTimes.clear();
        m_calls = 0;
    }

    // The comma expression counts the call, stores the count and returns 1, the last operand.
    int SetChannelCount(int count) override { return Note(), channelCount = count, 1; }
    // Takes the media off the strips but keeps the recorded history; Forget() clears both.
    void ResetStrips() override
    {
        Note();
        for (Strip& s : m_strips)
            s.media = nullptr;
    }
    CMedia* GetStripMedia(int slot) const override { return At(slot).media; }
    // Not counted in Calls(), like the queries. A null media matches nothing, so empty strips are
    // left as they are.
    void ClearStripsOfMedia(CMedia* media) override
    {
        for (Strip& s : m_strips)
            if (media && s.media == media)
                s.media = nullptr;
    }
    // The media pointer is ignored; only the number of calls per slot is kept. GetStripMedia
    // answers from AssignStripMedia alone.
    void ShowStripMedia(CMedia*, int slot) override { Note(), ++At(slot).mediaShown; }
    void AssignStripMedia(CMedia* media, int slot) override
    {
        Note();
        // A negative slot is counted but assigns nothing, because At() would redirect it and
        // overwrite the media of strip 0. A slot of 16 or more has no such guard and does land in
        // strip 0.
        if (slot >= 0)
            At(slot).media = media;
    }
    void PostSlotFilled(int slot) override { Note(), filledSlots.push_back(slot); }
    void UpdateStripState(int state, int slot) override { Note(), At(slot).states.push_back(state); }
    void UpdateStripPitch(int slot, double pitch) override { Note(), At(slot).pitch = pitch; }
    void SetStripVolume(int slot, int volume) override
    {
        // Recorded before the callback runs, so onVolume already sees the new volume and the
        // raised call count. A callback that leads back here must stop by itself, or the calls
        // recurse without end.
        Note(), At(slot).volumes.push_back(volume);
        if (onVolume)
            onVolume();
    }
    void SetStripPan(int slot, int balance) override { Note(), At(slot).pan = balance; }
    void SetStripPosition(int slot, int ms) override { Note(), At(slot).position = ms; }
    void SetStripBass(int slot, int level) override { Note(), At(slot).bass = level; }
    void SetStripMid(int slot, int level) override { Note(), At(slot).mid = level; }
    void SetStripTreble(int slot, int level) override { Note(), At(slot).treble = level; }
    void UpdateStripGain(int slot, int dB) override { Note(), At(slot).gain = dB; }
    void UpdateStripOutput(int slot, int output) override { Note(), At(slot).output = output; }
    void SetStripEffect(int slot, int effect, int on) override { Note(), At(slot).effects[effect] = on; }
    void SetStripEffectVolume(int slot, int effect, int volume) override
    {
        Note(), At(slot).effectVolumes[effect] = volume;
    }
    void SetStripControl(int slot, int control, int value) override { Note(), At(slot).controls[control] = value; }
    void UpdateStripFrame(int slot) override { Note(), ++At(slot).frames; }
    // The times are dropped; a test can check only how often the strip was refreshed, and whether
    // through the playing or the paused form.
    void UpdateStripPlayTime(int slot, int, int, int) override { Note(), ++At(slot).playTimes; }
    void UpdateStripPlayTimeForMedia(int slot, int, int) override { Note(), ++At(slot).pausedPlayTimes; }
    void ShowCounterTime(std::uint32_t ms) override { Note(), counterTimes.push_back(ms); }
    // One answer serves all slots.
    int IsStripEffectOn(int) override { return stripEffectOn; }
    int HasPausedMeters() const override { return pausedMeters; }

    int channelCount = 0;
    std::vector<int> filledSlots;
    std::vector<std::uint32_t> counterTimes;
    int stripEffectOn = 0;
    int pausedMeters = 0;
    // Runs inside each SetStripVolume (a window that calls back into the document).
    std::function<void()> onVolume;

private:
    static constexpr int kSlots = 16;
    void Note() { ++m_calls; }

    Strip m_strips[kSlots];
    int m_calls = 0;
};

class MediaList : public CMediaListWindow {
public:
    int Calls() const { return m_calls; }
    void Forget()
    {
        rowStates.clear();
        // The chain sets all four counters to 0. The dragging flag is an answer to the document,
        // so it stays.
        itemImages = lastPlayCells = lists = m_calls = 0;
    }
    // The states a row was shown in, in order.
    const std::vector<int>& StatesOf(int row) { return rowStates[row]; }

    void OnList() override { ++m_calls, ++lists; }
    void UpdateItemImage(CMedia*) override { ++m_calls, ++itemImages; }
    void OnMediaState(int state, int row) override { ++m_calls, rowStates[row].push_back(state); }
    void UpdateLastPlayCell(CMedia*) override { ++m_calls, ++lastPlayCells; }
    int IsDragging() const override { return dragging; }

    // StatesOf() reads this with operator[], which adds an empty list for a row that was never
    // shown. The size of the map can therefore include rows a test merely asked about.
    std::map<int, std::vector<int>> rowStates;
    int itemImages = 0, lastPlayCells = 0, lists = 0;
    int dragging = 0;

private:
    int m_calls = 0;
};

// Keeps the selection and the elapsed times as histories, so repeated calls with the same row stay
// visible as separate entries.
class Sequencer : public CSequencerWindow {
public:
    int Calls() const { return m_calls; }
    void Forget()
    {
        selected.clear();
        elapsed.clear();
        elapsedClears = 0;
        m_calls = 0;
    }

    void SelectItem(int row) override { ++m_calls, selected.push_back(row); }
    void SetElapsedText(int row, int ms) override { ++m_calls, elapsed[row].push_back(ms); }
    // Only counts the clearing. The times already in elapsed remain, so a test can still check
    // what was shown before it.
    void ClearElapsedTexts() override { ++m_calls, ++elapsedClears; }

    std::vector<int> selected;                // rows, in order
    std::map<int, std::vector<int>> elapsed;  // row: the times shown, in order
    int elapsedClears = 0;

private:
    int m_calls = 0;
};

// Has no call total and no Forget(), so its records build up over the life of the object.
class MainWindow : public CMainWindow {
public:
    void PostClose() override { ++closes; }
    void ResetStatusPanes() override { ++statusResets; }
    void ShowMixLength(std::uint32_t ms) override { mixLength = ms; }
    void ShowRecordState(int state) override { recordStates.push_back(state); }
    // Keeps the last volume for each output; an output missing from the map was never reported.
    void ShowOutputVolume(int output, int volume) override { outputVolumes[output] = volume; }
    void ShowOutputEnabled(int output, int on) override { outputEnabled[output] = on; }
    void StartArmedRecordings() override { ++armedStarts; }
    void UpdateChannelCountCombo() override { ++channelComboUpdates; }
    void SetCrossFaderChannelCount(int count) override { crossFaderChannels = count; }
    int GetCrossFaderChannels(int* a, int* b) const override
    {
        // Without a cross fader the result is 0 and both outputs stay as the caller set them.
        if (!hasCrossFader)
            return 0;
        *a = sideA;
        *b = sideB;
        return 1;
    }

    int closes = 0, statusResets = 0, armedStarts = 0, channelComboUpdates = 0;
    std::optional<std::uint32_t> mixLength;
    std::vector<int> recordStates;
    std::map<int, int> outputVolumes, outputEnabled;
    std::optional<int> crossFaderChannels;
    bool hasCrossFader = true;
    int sideA = 0, sideB = 1;
};

} // namespace fakes
