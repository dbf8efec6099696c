#pragma once
#include "app/DocumentView.h"

// The sequencer view: the rows of the mix sequence. Its list and commands come
// with the sequencer; until then it is an empty pane.
class CActionView : public CDocumentView {
    Q_OBJECT
public:
    explicit CActionView(QWidget* parent = nullptr);
    ~CActionView() override;

    virtual void SelectItem(int row);
    // The row's "Time past" column.
    virtual void SetElapsedText(int row, int ms);
};
