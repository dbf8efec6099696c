#pragma once
#include "app/SequencerWindow.h"

#include <QWidget>

// The sequencer view: the rows of the mix sequence. Its list and commands come
// with the sequencer; until then it is an empty pane. UI thread only.
class CActionView : public QWidget, public CSequencerWindow {
    Q_OBJECT
public:
    explicit CActionView(QWidget* parent = nullptr);
    ~CActionView() override;

    void OnUpdate(CDocumentView* sender, long hint, void* object) override;
    void SelectItem(int row) override;
    // The row's "Time past" column.
    void SetElapsedText(int row, int ms) override;
};
