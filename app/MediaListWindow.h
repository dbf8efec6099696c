#pragma once
#include "app/DocumentView.h"

class CMedia;

// The media list as the document sees it: one row per media of the base (a
// media's row is its list index). The desk's media list view implements it.
// UI thread only.
class CMediaListWindow : public CDocumentView {
public:
    // Switches the list to its list display.
    virtual void OnList() = 0;
    // The row icon of the media from its state.
    virtual void UpdateItemImage(CMedia* media) = 0;
    // Recomputes the icon of a row for a state code (2, 3, 6, 11, 13, 512).
    virtual void OnMediaState(int state, int row) = 0;
    virtual void UpdateLastPlayCell(CMedia* media) = 0;
    // 1 while rows are dragged (context menus wait for the drop).
    virtual int IsDragging() const = 0;
};
