#pragma once
#include "app/DocumentView.h"

// The media list view: one row per media of the base. Its list, columns and
// commands come with the media list; until then it is an empty pane.
class CDeckoraView : public CDocumentView {
    Q_OBJECT
public:
    explicit CDeckoraView(QWidget* parent = nullptr);
    ~CDeckoraView() override;

    // Switches the list to its list display.
    void OnList();

    // Set while rows are dragged (context menus wait for the drop).
    int m_dragging = 0;
};
