#pragma once
#include "app/MediaListWindow.h"

#include <QWidget>

class CMedia;

// The media list view: one row per media of the base. Its list, columns and
// commands come with the media list; until then it is an empty pane.
// UI thread only.
class CDeckoraView : public QWidget, public CMediaListWindow {
    Q_OBJECT
public:
    explicit CDeckoraView(QWidget* parent = nullptr);
    ~CDeckoraView() override;

    void OnUpdate(CDocumentView* sender, long hint, void* object) override;
    // Switches the list to its list display.
    void OnList() override;
    // The row icon of the media (its row is its list index) from its state.
    void UpdateItemImage(CMedia* media) override;
    // Recomputes the icon of a row for a state code (2, 3, 6, 11, 13, 512).
    void OnMediaState(int state, int row) override;
    void UpdateLastPlayCell(CMedia* media) override;
    int IsDragging() const override { return m_dragging; }

    // Set while rows are dragged (context menus wait for the drop).
    int m_dragging = 0;
};
