/*
 * Carries a media row by mouse to another place in the list, to a mixer strip or to the sequencer.
 * Begin paints the row's picture, grabs the mouse and sets an override cursor; Move records the
 * target under the cursor in m_strip and m_sequencerRow; Drop acts on those records and looks up
 * only the list row again. End takes back what Begin set up. The view's m_dragging flag ties them
 * together: Move and Drop do nothing unless it is set.
 */
#include "views/library/MediaListDrag.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/MainWindow.h"
#include "app/Media.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/pictures/BuiltInPictures.h"
#include "views/ActionView.h"
#include "views/DeckoraView.h"
#include "views/library/MediaListCommands.h"
#include "views/library/MediaListDelegate.h"
#include "views/library/MediaListImages.h"
#include "views/library/MediaListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

// A window too small to be seen (a collapsed splitter pane) takes no drop.
bool Counts(const QWidget* w)
{
    return w && w->isVisible() && w->width() >= 5 && w->height() >= 5;
}

bool Holds(const QWidget* area, const QWidget* w)
{
    return area && w && (area == w || area->isAncestorOf(w));
}

} // namespace

CMediaListDrag::CMediaListDrag(CDeckoraView& view)
    : m_view(view)
{
}

// A drag still running would leave the mouse grabbed and the override cursor in place. End uses
// the view's model, so the view must still have it here.
CMediaListDrag::~CMediaListDrag()
{
    if (m_view.m_dragging)
        End();
}

QWidget* CMediaListDrag::MainWindow() const
{
    if (CDeckoraApp* app = CDeckoraApp::Get())
        if (auto* frame = dynamic_cast<QWidget*>(app->m_pMainFrame))
            return frame;
    return m_view.window();
}

CDTableView* CMediaListDrag::Table() const
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr;
}

CActionView* CMediaListDrag::Sequencer() const
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CActionView*>(app->m_pActionView) : nullptr;
}

// The result -1 means outside the viewport as well as on its empty part; inClient tells the two
// apart.
int CMediaListDrag::ListRowAt(const QPoint& globalPos, bool* inClient) const
{
    QWidget* viewport = m_view.GetItemView()->viewport();
    const QPoint p = viewport->mapFromGlobal(globalPos);
    const bool inside = viewport->rect().contains(p);
    if (inClient)
        *inClient = inside;
    return inside ? m_view.RowAt(p) : -1;
}

QWidget* CMediaListDrag::WidgetAt(const QPoint& globalPos) const
{
    QWidget* w = QApplication::widgetAt(globalPos);
    if (w && !(m_image && w->window() == m_image.get()))
        return w;
    // The row's picture itself lies under the cursor: look through it.
    QWidget* main = MainWindow();
    if (!main || !main->isVisible())
        return nullptr;
    const QPoint p = main->mapFromGlobal(globalPos);
    if (!main->rect().contains(p))
        return nullptr;
    QWidget* child = main->childAt(p);
    return child ? child : main;
}

void CMediaListDrag::Begin(int row, const QPoint& globalPos, const QPoint& hotSpot)
{
    CMedia* media = m_view.GetMediaAt(row);
    // A second Begin during a drag would push another override cursor that the single End does not
    // take back.
    if (!media || m_view.m_dragging)
        return;
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetStatusMessage({});
    m_draggedRow = row;
    m_overRow = -1;
    m_strip = -1;
    m_sequencerRow = -1;
    m_hotSpot = hotSpot;

    // The row's picture: check image, icon and first cell, as the list draws them.
    const auto* delegate = static_cast<const CMediaListDelegate*>(m_view.GetItemView()->itemDelegate());
    const QFontMetrics metrics(delegate->GetFont());
    const QString title = QString::fromStdString(media->GetTitle());
    // A title 100 px wide gives 46 + 100 + 8 = 154; from 246 px on, the list width is the limit
    // and the title is elided.
    const int width = std::min(CMediaListDelegate::kListWidth,
                               CMediaListDelegate::kTextLeft + metrics.horizontalAdvance(title) + 8);
    const int height = delegate->GetRowHeight();
    const qreal dpr = m_view.devicePixelRatioF();
    // Allocated in device pixels but painted in logical ones: 154 x 24 at a ratio of 2 is a pixmap
    // of 308 x 48.
    QPixmap picture(QSize(width, height) * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(delegate->GetBackColor());
    {
        // The braces end the painter before the pixmap is handed to the label.
        QPainter p(&picture);
        const CMediaListImages& images = m_view.GetImages();
        const int top = (height - 16) / 2;
        p.drawPixmap(CMediaListDelegate::kCheckLeft, top, images.Check(media->GetCheckFlag() ? 2 : 1));
        p.drawPixmap(CMediaListDelegate::kIconLeft, top, images.Icon(m_view.GetModel().GetIcon(row)));
        p.setFont(delegate->GetFont());
        p.setPen(delegate->GetTextColor());
        p.drawText(QRect(CMediaListDelegate::kTextLeft, 0, width - CMediaListDelegate::kTextLeft - 4, height),
                   Qt::AlignVCenter | Qt::AlignLeft,
                   metrics.elidedText(title, Qt::ElideRight, width - CMediaListDelegate::kTextLeft - 4));
        p.setPen(QColor(DeskColour::kSideA));
        // The half pixel puts the 1 px frame on pixel centres, so it stays inside the picture.
        p.drawRect(QRectF(0.5, 0.5, width - 1, height - 1));
    }
    m_image = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                                                    | Qt::WindowDoesNotAcceptFocus);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_image->setAttribute(Qt::WA_ShowWithoutActivating);
    m_image->setPixmap(picture);
    m_image->setWindowOpacity(0.8);
    m_image->resize(width, height);
    m_image->move(globalPos - m_hotSpot);
    m_image->show();

    m_view.m_dragging = 1;
    m_view.grabMouse();
    m_cursorId = 0;
    // The only override pushed in a drag. SetCursor just changes it and End restores it, which
    // keeps Qt's cursor stack balanced.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

void CMediaListDrag::SetCursor(int id)
{
    m_cursorId = id;
    if (id == 0)
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    else
        QGuiApplication::changeOverrideCursor(
            m_view.GetImages().GetCursor(static_cast<CMediaListImages::Cursor>(id)));
}

// Moves the sequencer's mark from the old row to the new one, so that at most one row is marked by
// the drag; -1 only takes the mark away.
void CMediaListDrag::SetSequencerRow(int row)
{
    CActionView* sequencer = Sequencer();
    if (sequencer && m_sequencerRow >= 0 && m_sequencerRow != row)
        sequencer->SetItemCut(0, m_sequencerRow);
    if (sequencer && row >= 0 && row != m_sequencerRow)
        sequencer->SetItemCut(1, row);
    m_sequencerRow = row;
}

void CMediaListDrag::Move(const QPoint& globalPos)
{
    if (!m_view.m_dragging)
        return;
    // The strip must be found again on each move, while the sequencer row stays recorded until
    // another target replaces it.
    m_strip = -1;
    int cursor = m_cursorId;
    const int r = ListRowAt(globalPos, nullptr);
    // A change of row only resets the cursor and the drop mark. Leaving row 3 for the outside
    // makes r -1 and ends there; the next move, with r still -1, looks for a strip or sequencer
    // row.
    if (r != m_overRow) {
        cursor = 0;
        m_view.GetModel().SetDropRow(r);
        m_overRow = r;
    } else if (r == -1) {
        QWidget* main = MainWindow();
        QWidget* under = WidgetAt(globalPos);
        if (Holds(main, under)) {
            CActionView* sequencer = Sequencer();
            CDTableView* table = Table();
            if (Counts(sequencer) && Holds(sequencer, under)) {
                cursor = CMediaListImages::kCursorSequencer;
                const int rows = sequencer->GetItemCount();
                if (rows > 0) {
                    int row = sequencer->HitTest(sequencer->mapFromGlobal(globalPos));
                    // Below the last item the drop counts for the last one: with 5 items, row 4.
                    SetSequencerRow(row >= 0 ? row : rows - 1);
                } else {
                    // An empty sequencer is a target too: 0 records it, without a mark since there
                    // is no item to carry one.
                    m_sequencerRow = 0;
                }
            } else if (Counts(table) && Holds(table, under)) {
                const int strip = table->StripFromPoint(table->mapFromGlobal(globalPos), true);
                if (strip >= 0) {
                    cursor = CMediaListImages::kCursorStrip;
                    m_strip = strip;
                    // The sequencer's row is given up, so the drop finds a single target.
                    SetSequencerRow(-1);
                }
            }
        } else {
            cursor = CMediaListImages::kCursorOutside;
        }
    }
    if (m_image)
        m_image->move(globalPos - m_hotSpot);
    if (cursor != m_cursorId)
        SetCursor(cursor);
}

void CMediaListDrag::Drop(const QPoint& globalPos)
{
    if (!m_view.m_dragging)
        return;
    m_image.reset();
    bool inClient = false;
    const int r = ListRowAt(globalPos, &inClient);
    // Copied first, since End sets the strip and the sequencer row back to -1.
    const int dragged = m_draggedRow;
    const int strip = m_strip;
    const int sequencerRow = m_sequencerRow;
    // Dragging ends before the drop's work, which may open windows of its own.
    End();
    // A release on the list's empty part, inside the viewport but on no row, does nothing.
    if (!inClient || r >= 0) {
        if (strip >= 0 && Table()) {
            DropOnStrip(dragged, strip);
        } else if (sequencerRow >= 0 && Sequencer()) {
            // End forgets the sequencer row without unmarking it, so the mark is taken off here.
            Sequencer()->SetItemCut(0, sequencerRow);
            // With several rows selected the whole selection goes in from its first row; otherwise
            // the walk begins at the dragged one.
            const int first = m_view.GetSelectedCount() > 1 ? m_view.GetNextSelectedRow(-1) : dragged;
            DropOnSequencer(first, sequencerRow);
        } else {
            // Outside the list r is -1 and stays so, which DropInList takes as no target.
            DropInList(dragged, std::min(r, m_view.GetRowCount() - 1));
        }
    }
}

void CMediaListDrag::End()
{
    m_view.GetModel().SetDropRow(-1);
    m_image.reset();
    m_view.m_dragging = 0;
    m_view.releaseMouse();
    QGuiApplication::restoreOverrideCursor();
    m_overRow = -1;
    m_strip = -1;
    m_sequencerRow = -1;
    m_cursorId = 0;
}

void CMediaListDrag::DropInList(int draggedRow, int targetRow)
{
    m_view.ClearCutMark();
    if (targetRow < 0 || targetRow == draggedRow || !m_view.GetMediaAt(draggedRow))
        return;
    CMediaListModel& model = m_view.GetModel();
    CMedia* media = model.RemoveRow(draggedRow);
    // The target counts in the list without the dragged row. In A B C D, row 0 dropped on 2 leaves
    // B C D and gives B C A D; row 3 dropped on 1 gives A D B C. Either way the media ends up at
    // the target's number.
    const int at = std::min(targetRow, model.GetRowCount());
    model.InsertRow(at, media);
    m_view.RenumberRows();
    model.RowChanged(at);
    model.SetIcon(at, CMediaListModel::IconOf(*media));
}

void CMediaListDrag::DropOnStrip(int row, int strip)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    CMedia* q = m_view.GetMediaAt(row);
    if (!doc || !q || strip < 0)
        return;
    const int old = doc->FindChannelOfMedia(q);
    // Dropped on the strip it already has, the media is not closed or loaded again.
    if (old == strip)
        return;
    // The media leaves its old channel before it takes the new one, so it is not held by two.
    // Whatever occupies the new strip gets its close action before being replaced.
    if (old >= 0)
        doc->ClearChannel(old);
    if (CMedia* there = doc->GetChannelMedia(strip))
        doc->RunCloseAction(nullptr, there);
    doc->SetChannelMedia(q, strip);
    doc->ShowMediaInMixer(q, strip);
    q->SetChannel(strip);
    // A media whose open flag has bit 0 set goes to the strip as it is. Otherwise the load comes
    // first, and the cue search, tempo detection and matching follow on the loaded media.
    if (!(q->GetOpenFlag() & 1) && (q->GetKind() == CMedia::kMusic || q->GetKind() == CMedia::kVideo)) {
        doc->LoadMediaIntoChannel(q, 0);
        if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_settings.autoCue != 0)
            q->ProcessBuffer(app->m_settings.autoCue, app->m_settings.cueTime, app->m_settings.cueDb);
        doc->AutoDetectBpm(q);
        doc->AutoMatchBpm(q);
        m_view.UpdateItemImage(q);
    }
    m_view.UpdateRow(q);
    doc->NotifyMediaChanged(&m_view, q);
}

void CMediaListDrag::DropOnSequencer(int firstRow, int sequencerRow)
{
    CDeckoraDoc* doc = m_view.GetDoc();
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!doc || !app)
        return;
    const int transition = app->m_settings.mixDuree;
    if (doc->m_sequence.GetSize() == 0) {
        // An empty mix starts at 0, its media one after the other as they are.
        const int arrange = app->m_settings.autoArrange;
        // Off only while the first media are placed; the user's setting is put back before
        // returning.
        app->m_settings.autoArrange = 0;
        m_view.GetCommands().AddRowsToMix(0, transition, firstRow, nullptr, nullptr, true);
        app->m_settings.autoArrange = arrange;
        return;
    }
    int index = sequencerRow;
    int time = 0;
    // The row is turned into a time, with index and time both passed by address. If no transition
    // point is found, the mix stays as it is.
    if (doc->GetTransitionPoint(&index, &time))
        m_view.GetCommands().AddRowsToMix(time, transition, firstRow, nullptr, nullptr, true);
}
