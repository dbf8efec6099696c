#pragma once
#include <QPoint>

#include <memory>

class QLabel;
class CActionView;

// A sequencer row dragged onto another row: the event moves to start 1 ms
// before that row's event. Begin takes a picture of the row that follows the
// mouse and grabs the mouse; Move marks the row under the pointer (cut state)
// and shows the no-drop cursor outside the list; Drop moves the event. Points
// are global. UI thread only; nothing here is read on the tick.
class CActionViewDrag {
public:
    explicit CActionViewDrag(CActionView& view);
    ~CActionViewDrag();
    CActionViewDrag(const CActionViewDrag&) = delete;
    CActionViewDrag& operator=(const CActionViewDrag&) = delete;

    bool IsDragging() const { return m_dragging; }
    int GetDraggedRow() const { return m_draggedRow; }
    int GetTargetRow() const { return m_targetRow; }

    void Begin(int row, const QPoint& globalPos);
    void Move(const QPoint& globalPos);
    void Drop(const QPoint& globalPos);
    // Ends a drag without dropping (the view goes away, or the mouse was lost).
    void Cancel();

    // The move itself: the dragged row's event becomes a copy starting 1 ms
    // before the target row's event (not below 0), in start order. A copy the
    // sequence refuses as a duplicate leaves the sequence and the rows as they
    // were. 1 when the event moved.
    int MoveRow(int dragged, int target);

private:
    void End();
    void SetTarget(int row);

    CActionView& m_view;
    bool m_dragging = false;
    int m_draggedRow = -1;
    int m_targetRow = -1;
    QPoint m_hotSpot;
    std::unique_ptr<QLabel> m_image;
};
