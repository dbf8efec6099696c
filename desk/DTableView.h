#pragma once
#include "app/MixerTableWindow.h"
#include "desk/MixerDecks.h"

#include <QWidget>

#include <cstdint>

class CMedia;

// The mixer table view: one channel strip per mixer channel, laid out from the
// interface description. The strips and the table's drawing come with the mixer
// desk; until then the view is an empty pane that keeps the channel count.
// UI thread only.
class CDTableView : public QWidget, public CMixerTableWindow, public CMixerDecks {
    Q_OBJECT
public:
    explicit CDTableView(QWidget* parent = nullptr);
    ~CDTableView() override;

    // Rebuilds the strips for 2..16 channels; 1 when the count is unchanged, 0 when the rebuild fails.
    int SetChannelCount(int count) override;
    int GetChannelCount() const { return m_channelCount; }
    void ResetStrips() override;

    // The media each strip shows (its strip's media field), or null; a slot
    // outside the strips has none.
    CMedia* GetStripMedia(int slot) const override;
    void ShowStripMedia(CMedia* media, int slot) override;
    void AssignStripMedia(CMedia* media, int slot) override;
    void PostSlotFilled(int slot) override;
    void UpdateStripState(int state, int slot) override;
    void UpdateStripPitch(int slot, double pitch) override;
    // Hint 0 and 30 take every strip's media from the document's slots; 28
    // (a slot cleared) and 21 (a media deleted) drop what the strips showed.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;

    // What the action engine tells the strips (slot = channel slot of the media).
    void SetStripVolume(int slot, int volume) override;
    void SetStripPan(int slot, int balance) override;
    void SetStripPosition(int slot, int positionMs) override;
    void SetStripBass(int slot, int level) override;
    void SetStripMid(int slot, int level) override;
    void SetStripTreble(int slot, int level) override;
    void UpdateStripGain(int slot, int dB) override;
    void UpdateStripOutput(int slot, int output) override;
    void SetStripEffect(int slot, int effect, int on) override;
    void SetStripEffectVolume(int slot, int effect, int volume) override;
    void SetStripControl(int slot, int control, int value) override;
    void UpdateStripFrame(int slot) override;
    void UpdateStripPlayTime(int slot, int timeMs, int level, int sample) override;
    void UpdateStripPlayTimeForMedia(int slot, int timeMs, int cursor) override;
    void ShowCounterTime(std::uint32_t ms) override;
    int IsStripEffectOn(int slot) override;
    int HasPausedMeters() const override { return s_pausedMeters; }
    // The strip under a point of the view (device coordinates: the point as the
    // mouse gives it), or -1. No strip is hit until the strips are laid out.
    virtual int StripFromPoint(const QPoint& point, bool deviceCoordinates) const;

    // Selects strip n (1-based; 0 = none): the selected strip takes the keys.
    // Ignored for n < 0 and for the strip already selected.
    void SelectStrip(int n);
    // The selected strip, 0-based; -1 when none.
    int GetSelectedStrip() const { return m_selected; }

    // What the bars and the function keys ask of a channel's strip.
    CMedia* GetDeckMedia(int channel) const override { return GetStripMedia(channel); }
    int GetDeckVolume(int channel) const override;
    void JogDeck(int channel, int amount) override;
    void CueDeck(int channel, int code) override;
    void PitchKeyDeck(int channel, int key, int code) override;
    void PlayPauseDeck(int channel) override;
    void ShowDeckPitch(int channel, double pitch) override { UpdateStripPitch(channel, pitch); }
    void ShowDeckVolume(int channel, int volume) override { SetStripVolume(channel, volume); }

    // Set once the strips have level meters: paused media keep their meters refreshed.
    static int s_pausedMeters;

protected:
    // WM_USER+24 (wParam = slot): the strip takes the document's slot media.
    bool event(QEvent* event) override;

private:
    // The slot's strip index, or -1 outside the strips.
    int StripIndex(int slot) const;

    int m_channelCount = 0;
    int m_selected = -1;
    CMedia* m_stripMedia[16] = {};
};
