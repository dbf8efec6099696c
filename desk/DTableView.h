#pragma once
#include "app/DocumentView.h"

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
    void ShowStripMedia(CMedia* media, int slot);
    void AssignStripMedia(CMedia* media, int slot);
    void UpdateStripState(int state, int slot);
    void UpdateStripPitch(int slot, double pitch);
    // Hint 0 and 30 take every strip's media from the document's slots; 28
    // (a slot cleared) and 21 (a media deleted) drop what the strips showed.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;

protected:
    // WM_USER+24 (wParam = slot): the strip takes the document's slot media.
    bool event(QEvent* event) override;

private:
    int StripIndex(int slot) const;

    int m_channelCount = 0;
    CMedia* m_stripMedia[16] = {};
};
