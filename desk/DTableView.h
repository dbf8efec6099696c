#pragma once
#include "app/DocumentView.h"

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

private:
    int m_channelCount = 0;
};
