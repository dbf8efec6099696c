#pragma once
#include <QPoint>

#include <memory>

class QLabel;
class QWidget;
class CActionView;
class CDTableView;
class CDeckoraView;

// A row of the media list dragged with the mouse held: onto a mixer channel
// strip (the media is loaded on that channel), onto the sequencer (the
// selected media go into the mix) or to another place in the list. Our own
// drag state: the list grabs the mouse, a picture of the row follows the
// cursor, the target is found under the cursor with QApplication::widgetAt.
// The mixer table and the sequencer count only while at least 5 x 5 pixels.
// UI thread only.
class CMediaListDrag {
public:
    explicit CMediaListDrag(CDeckoraView& view);
    ~CMediaListDrag();
    CMediaListDrag(const CMediaListDrag&) = delete;
    CMediaListDrag& operator=(const CMediaListDrag&) = delete;

    // hotSpot: the cursor's offset in the row's rectangle.
    void Begin(int row, const QPoint& globalPos, const QPoint& hotSpot);
    void Move(const QPoint& globalPos);
    void Drop(const QPoint& globalPos);

    // The drops, also reached without a drag.
    void DropOnStrip(int row, int strip);
    void DropOnSequencer(int firstRow, int sequencerRow);
    void DropInList(int draggedRow, int targetRow);

    int GetDraggedRow() const { return m_draggedRow; }
    int GetRowUnderCursor() const { return m_overRow; }
    int GetStrip() const { return m_strip; }
    int GetSequencerRow() const { return m_sequencerRow; }
    // The cursor shown now (0 the arrow, else the cursor's resource number).
    int GetCursorId() const { return m_cursorId; }

private:
    int ListRowAt(const QPoint& globalPos, bool* inClient) const;
    QWidget* WidgetAt(const QPoint& globalPos) const;
    QWidget* MainWindow() const;
    CDTableView* Table() const;
    CActionView* Sequencer() const;
    void SetSequencerRow(int row);
    void SetCursor(int id);
    void End();

    CDeckoraView& m_view;
    std::unique_ptr<QLabel> m_image;
    QPoint m_hotSpot;
    int m_draggedRow = -1;
    int m_overRow = -1;
    int m_strip = -1;
    int m_sequencerRow = -1;
    int m_cursorId = 0;
};
