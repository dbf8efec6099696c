#pragma once
#include "app/DocumentView.h"

#include <cstdint>

class CMedia;

// The mixer table as the document sees it: what the channel-slot operations and
// the action engine tell the channel strips. A slot is the media's channel slot
// 0..15; a slot outside the strips reaches none. The desk's mixer table view
// implements it; nothing here may block. UI thread only.
class CMixerTableWindow : public CDocumentView {
public:
    // Rebuilds the strips for 2..16 channels; 1 when the count is unchanged, 0 when the rebuild fails.
    virtual int SetChannelCount(int count) = 0;
    // Every strip forgets its media.
    virtual void ResetStrips() = 0;
    // The media the strip shows, or null.
    virtual CMedia* GetStripMedia(int slot) const = 0;
    // Every strip that shows the media forgets it (the media is about to go).
    virtual void ClearStripsOfMedia(CMedia* media) = 0;
    virtual void ShowStripMedia(CMedia* media, int slot) = 0;
    // A negative slot does nothing.
    virtual void AssignStripMedia(CMedia* media, int slot) = 0;
    // Posts the table its slot-filled message (WM_USER+24): the strip takes the
    // document's media of the slot once the running work is done.
    virtual void PostSlotFilled(int slot) = 0;
    // State codes: 2 playing, 3 stopped, 6 fading out, 11 paused, 13 unloaded, 512 frame loop.
    virtual void UpdateStripState(int state, int slot) = 0;
    virtual void UpdateStripPitch(int slot, double pitch) = 0;
    virtual void SetStripVolume(int slot, int volume) = 0;
    virtual void SetStripPan(int slot, int balance) = 0;
    virtual void SetStripPosition(int slot, int positionMs) = 0;
    virtual void SetStripBass(int slot, int level) = 0;
    virtual void SetStripMid(int slot, int level) = 0;
    virtual void SetStripTreble(int slot, int level) = 0;
    virtual void UpdateStripGain(int slot, int dB) = 0;
    virtual void UpdateStripOutput(int slot, int output) = 0;
    virtual void SetStripEffect(int slot, int effect, int on) = 0;
    virtual void SetStripEffectVolume(int slot, int effect, int volume) = 0;
    virtual void SetStripControl(int slot, int control, int value) = 0;
    virtual void UpdateStripFrame(int slot) = 0;
    // The strip shows the media's new frame length; its frame display shows it too.
    virtual void UpdateStripFrameLength(int slot) { UpdateStripFrame(slot); }
    // The strip shows the media's tempo again (one was found for it).
    virtual void UpdateStripTempo(int) {}
    // Levels and position of a playing media, about ten times a second.
    virtual void UpdateStripPlayTime(int slot, int timeMs, int level, int sample) = 0;
    // The same for a paused media.
    virtual void UpdateStripPlayTimeForMedia(int slot, int timeMs, int cursor) = 0;
    virtual void ShowCounterTime(std::uint32_t ms) = 0;
    // The strip's switch that is looked at before the pre-listen card is attached.
    virtual int IsStripEffectOn(int slot) = 0;
    // 1 once the strips have level meters: paused media then keep being refreshed.
    virtual int HasPausedMeters() const = 0;
};
