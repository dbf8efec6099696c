#pragma once
#include "app/DocumentView.h"

#include <cstdint>

class CMedia;

// The mixer table view: one channel strip per mixer channel, laid out from the
// interface description. The strips and the table's drawing come with the mixer
// desk; until then the view is an empty pane that keeps the channel count.
class CDTableView : public CDocumentView {
    Q_OBJECT
public:
    explicit CDTableView(QWidget* parent = nullptr);
    ~CDTableView() override;

    // Rebuilds the strips for 2..16 channels; 1 when the count is unchanged, 0 when the rebuild fails.
    int SetChannelCount(int count);
    int GetChannelCount() const { return m_channelCount; }
    void ResetStrips();

    // The media each strip shows (its strip's media field), or null; slots
    // outside the strips use strip 0. Drawing the strips comes with the desk.
    CMedia* GetStripMedia(int slot) const;
    virtual void ShowStripMedia(CMedia* media, int slot);
    void AssignStripMedia(CMedia* media, int slot);
    virtual void UpdateStripState(int state, int slot);
    virtual void UpdateStripPitch(int slot, double pitch);
    // Hint 0 and 30 take every strip's media from the document's slots; 28
    // (a slot cleared) and 21 (a media deleted) drop what the strips showed.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;

    // What the action engine tells the strips (slot = channel slot of the media).
    virtual void SetStripVolume(int slot, int volume);
    virtual void SetStripPan(int slot, int balance);
    virtual void SetStripPosition(int slot, int positionMs);
    virtual void SetStripBass(int slot, int level);
    virtual void SetStripMid(int slot, int level);
    virtual void SetStripTreble(int slot, int level);
    virtual void UpdateStripGain(int slot, int dB);
    virtual void UpdateStripOutput(int slot, int output);
    virtual void SetStripEffect(int slot, int effect, int on);
    virtual void SetStripEffectVolume(int slot, int effect, int volume);
    virtual void SetStripControl(int slot, int control, int value);
    virtual void UpdateStripFrame(int slot);
    virtual void UpdateStripPlayTime(int slot, int timeMs, int level, int sample);
    virtual void UpdateStripPlayTimeForMedia(int slot, int timeMs, int cursor);
    virtual void ShowCounterTime(std::uint32_t ms);
    virtual int IsStripEffectOn(int slot);

    // Set once the strips have level meters: paused media keep their meters refreshed.
    static int s_pausedMeters;

protected:
    // WM_USER+24 (wParam = slot): the strip takes the document's slot media.
    bool event(QEvent* event) override;

private:
    int StripIndex(int slot) const;

    int m_channelCount = 0;
    CMedia* m_stripMedia[16] = {};
};
