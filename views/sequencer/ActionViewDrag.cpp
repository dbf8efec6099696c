/*
 * Drags a sequencer row onto another and turns the drop into a new start time for its event. Begin
 * grabs the mouse for the list's viewport, Move keeps the marked row and the picture in step with
 * the pointer, and Drop ends the drag before MoveRow changes the sequence and the list model
 * together. The drag state holds only from Begin to End, so Move, Drop and Cancel do nothing
 * outside a drag.
 */
#include "views/sequencer/ActionViewDrag.h"

#include "app/Action.h"
#include "app/DeckoraDoc.h"
#include "views/ActionView.h"
#include "views/sequencer/ActionImages.h"
#include "views/sequencer/ActionListModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include <algorithm>

CActionViewDrag::CActionViewDrag(CActionView& view)
    : m_view(view)
{
}

CActionViewDrag::~CActionViewDrag()
{
    // End works through m_view, so the view and its item view must still exist when this object
    // dies in the middle of a drag.
    Cancel();
}

void CActionViewDrag::Begin(int row, const QPoint& globalPos)
{
    if (m_dragging || !m_view.GetActionAt(row))
        return;
    QAbstractItemView* list = m_view.GetItemView();
    QWidget* viewport = list->viewport();
    // The picture of the row follows the mouse, half transparent.
    QRect rect = list->visualRect(m_view.GetModel().index(row, 0));
    if (list == m_view.GetReportView())
        rect = QRect(0, rect.top(), viewport->width(), rect.height());
    rect = rect.intersected(viewport->rect());
    // A row scrolled wholly out of sight gives no picture, but the drag still starts; later code
    // therefore tests m_image.
    if (!rect.isEmpty()) {
        m_image = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_image->setAttribute(Qt::WA_ShowWithoutActivating);
        m_image->setPixmap(viewport->grab(rect));
        m_image->setWindowOpacity(0.7);
        m_image->resize(rect.size());
        // The pointer's offset inside the picture: pointer at (50, 130) and picture corner at (0,
        // 120) give (50, 10). Subtracting it on each move keeps the same pixel under the mouse.
        m_hotSpot = viewport->mapFromGlobal(globalPos) - rect.topLeft();
        m_image->move(globalPos - m_hotSpot);
        m_image->show();
    }
    list->setAutoScroll(false);
    viewport->grabMouse();
    m_dragging = true;
    m_targetRow = -1;
    m_draggedRow = row;
}

void CActionViewDrag::SetTarget(int row)
{
    m_view.SetItemCut(0, m_targetRow);
    m_view.SetItemCut(1, row);
    m_targetRow = row;
}

void CActionViewDrag::Move(const QPoint& globalPos)
{
    if (!m_dragging)
        return;
    const QPoint local = m_view.mapFromGlobal(globalPos);
    const int row = m_view.HitTest(local);
    QWidget* viewport = m_view.GetItemView()->viewport();
    if (row == m_targetRow) {
        if (!m_view.rect().contains(local))
            viewport->setCursor(m_view.GetImages().NoDropCursor());
    } else {
        viewport->setCursor(Qt::ArrowCursor);
        if (m_image)
            m_image->hide();
        SetTarget(row);
        if (m_image)
            m_image->show();
    }
    if (m_image)
        m_image->move(globalPos - m_hotSpot);
}

void CActionViewDrag::Drop(const QPoint& globalPos)
{
    if (!m_dragging)
        return;
    // End resets m_draggedRow to -1, so the row is saved first.
    const int dragged = m_draggedRow;
    End();
    int row = m_view.HitTest(m_view.mapFromGlobal(globalPos));
    // A hit past the end means the last row: with 5 rows, 5 becomes 4. An empty list gives -1 and
    // moves nothing.
    if (row >= m_view.GetItemCount())
        row = m_view.GetItemCount() - 1;
    if (row >= 0 && row != dragged)
        MoveRow(dragged, row);
}

void CActionViewDrag::Cancel()
{
    if (m_dragging)
        End();
}

void CActionViewDrag::End()
{
    m_image.reset();
    m_view.SetItemCut(0, m_targetRow);
    QAbstractItemView* list = m_view.GetItemView();
    list->viewport()->releaseMouse();
    list->viewport()->unsetCursor();
    list->setAutoScroll(true);
    m_dragging = false;
    m_targetRow = -1;
    m_draggedRow = -1;
}

int CActionViewDrag::MoveRow(int dragged, int target)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    auto* moved = static_cast<CAction*>(m_view.GetActionAt(dragged));
    const auto* onto = static_cast<const CAction*>(m_view.GetActionAt(target));
    if (!doc || !moved || !onto || dragged == target)
        return 0;
    CMixSequence& sequence = doc->m_sequence;
    // One index is used for both the sequence and the model below, so the row must stand for the
    // same event in both.
    if (sequence.GetAt(dragged) != moved)
        return 0;
    CAction copy;
    copy.CopyFrom(*moved);
    // A target starting at 5000 gives 4999; one starting at 0 gives 0, not -1.
    copy.SetStart(std::max(0, onto->GetStart() - 1));

    // The original leaves the sequence without being freed, so that a copy
    // refused as a duplicate puts it back where it was.
    std::unique_ptr<CAction> original(sequence.TakeAt(dragged));
    CActionListModel& model = m_view.GetModel();
    model.RemoveRow(dragged);
    const int at = sequence.AddSorted(&copy, 0);
    if (at < 0) {
        // After release the sequence owns the event again, and moved still points to it for the
        // model row.
        sequence.InsertAt(dragged, original.release());
        model.InsertRow(dragged, moved);
        m_view.RenumberRows();
        m_view.SetFocusedRow(dragged, false);
        return 0;
    }
    if (sequence.IsOwnSequence())
        doc->SetModifiedFlag();
    // The index was found after the removal, so it fits the model, which has also lost the old
    // row. The row gets the sequence's own element because copy dies on return.
    model.InsertRow(at, sequence.GetAt(at));
    m_view.SetFocusedRow(at, false);
    m_view.RenumberRows();
    doc->UpdateMixLength();
    return 1;
}
