#pragma once
#include "app/DocumentView.h"

// The sequencer as the document sees it: one row per action of the mix
// sequence. The desk's sequencer view implements it. UI thread only.
class CSequencerWindow : public CDocumentView {
public:
    // Selects and focuses the row, scrolled into view when the follow setting is on.
    virtual void SelectItem(int row) = 0;
    // The row's "Time past" column.
    virtual void SetElapsedText(int row, int ms) = 0;
};
