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

    // What the media list's row drag asks of the rows; they come with the
    // sequencer's list, until then there are none.
    virtual int GetItemCount() const;
    // The row under a point of the view, or -1.
    virtual int HitTest(const QPoint& point) const;
    // The drop-target mark (the row ghosted).
    virtual void SetItemCut(int on, int row);
    // The start texts of rows first .. end - 1 from their actions.
    virtual void RefreshStartTexts(int first, int end);
};
