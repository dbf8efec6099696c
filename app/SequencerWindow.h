#pragma once
#include "app/DocumentView.h"

// The sequencer as the document sees it: one row per action of the mix
// sequence. The desk's sequencer view implements it. UI thread only.
class CSequencerWindow : public CDocumentView {
public:
    // Takes the selection off the first selected row, then selects, focuses
    // and shows the row; nothing for a row outside the list.
    virtual void SelectItem(int row) = 0;
    // The row's "Time past" column: the running event's audible position.
    virtual void SetElapsedText(int row, int ms) = 0;
    // Every row's "Time past" emptied (a mix starts).
    virtual void ClearElapsedTexts() = 0;
};
