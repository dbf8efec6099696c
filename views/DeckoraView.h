#pragma once
#include "app/DocumentView.h"

class CMedia;

// The media list view: one row per media of the base. Its list, columns and
// commands come with the media list; until then it is an empty pane.
class CDeckoraView : public CDocumentView {
    Q_OBJECT
public:
    explicit CDeckoraView(QWidget* parent = nullptr);
    ~CDeckoraView() override;

    // Switches the list to its list display.
    void OnList();
    // The row icon of the media (its row is its list index) from its state.
    void UpdateItemImage(CMedia* media);
    // Recomputes the icon of a row for a state code (2, 3, 6, 11, 13, 512).
    virtual void OnMediaState(int state, int row);
    virtual void UpdateLastPlayCell(CMedia* media);

    // Set while rows are dragged (context menus wait for the drop).
    int m_dragging = 0;
};
