/*
 * Shows the document's media, one per row, in a report tree and a plain list that share one model
 * and one selection; a stack shows one of the two. Changes reach it as document hints in OnUpdate,
 * which become row inserts, removals and cell refreshes. Keys and mouse events are taken from the
 * two views by an event filter; the keys become command ids that are checked with GetCommandState
 * and carried out by OnCommand. Each media also stores its own row as list index, so code that
 * moves rows has to write these indexes again, and RenumberRows then has the document take over
 * the same order.
 */
#include "views/DeckoraView.h"

#include "app/CommandTrace.h"
#include "platform/win/DroppedFiles.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "desk/MainFrame.h"
#include "desk/SkinConfig.h"
#include "platform/win/WindowMessage.h"
#include "res/StringTable.h"
#include "views/ShellHelpers.h"
#include "views/library/ColumnsDlg.h"
#include "views/library/MediaConverter.h"
#include "views/library/MediaListCommands.h"
#include "views/library/MediaListDelegate.h"
#include "views/library/MediaListDialogs.h"
#include "views/library/MediaListDrag.h"
#include "views/library/MediaListImages.h"
#include "views/library/MediaListMenu.h"
#include "views/library/MediaListModeView.h"
#include "views/library/MediaListModel.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The desk's panel, border and secondary text for the header and scroll bars.
const char* kHeaderStyle =
    "QHeaderView { background: #1E2128; border: none; }"
    "QHeaderView::section { background: #1E2128; color: #9AA1B2; border: none;"
    " border-right: 1px solid #353A47; border-bottom: 1px solid #353A47; padding: 2px 4px; }"
    "QHeaderView::section:hover { background: #242832; color: #E8EAF0; }";
// The line buttons get zero size, so the bars show a handle and no arrows.
const char* kScrollStyle =
    "QScrollBar { background: #0E1014; border: none; width: 12px; height: 12px; }"
    "QScrollBar::handle { background: #353A47; border-radius: 3px; min-height: 24px; min-width: 24px; margin: 2px; }"
    "QScrollBar::handle:hover { background: #4A5060; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

// Gives both views the same look and row behaviour. They share one delegate, which an item view
// does not own; its parent is the window. Sharing is workable because edit triggers are off, so no
// user action opens an editor whose closing signals would reach both views.
void StyleItemView(QAbstractItemView* view, CMediaListDelegate* delegate)
{
    view->setItemDelegate(delegate);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Presses on a selected row keep a several-row selection until release, as a
    // drag needs; the drag itself is ours (no Qt drag ever starts).
    view->setDragEnabled(true);
    // The view refuses drops so that Qt offers them to the window around it, whose own drop
    // handlers take the files.
    view->setAcceptDrops(false);
    view->setFrameShape(QFrame::NoFrame);
    view->verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollStyle));
    view->horizontalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollStyle));
}

} // namespace

// The order of the steps matters. The column settings are loaded before the model is built from
// them, both views get the model before they share a selection, and the helpers that receive *this
// come after the views they work on. Column widths are set last of all, when the header already
// has its sections.
CDeckoraView::CDeckoraView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDeckoraView"));
    CDeckoraApp* app = CDeckoraApp::Get();
    if (app)
        app->m_pMediaView = this;

    m_images = std::make_unique<CMediaListImages>(devicePixelRatioF());
    m_dialogs = std::make_unique<CMediaListDialogs>();
    LoadColumnSettings();
    m_model = new CMediaListModel(m_columns, this);
    m_delegate = new CMediaListDelegate(*m_images, this);

    m_stack = new QStackedWidget(this);
    m_report = new QTreeView(m_stack);
    m_report->setObjectName(QStringLiteral("MediaReport"));
    m_report->setModel(m_model);
    // These settings make the tree a flat table: no branch marks, no expanding and no indent.
    // Uniform row heights spare the view from measuring each row.
    m_report->setRootIsDecorated(false);
    m_report->setItemsExpandable(false);
    m_report->setIndentation(0);
    m_report->setUniformRowHeights(true);
    m_report->setAllColumnsShowFocus(true);
    StyleItemView(m_report, m_delegate);
    QHeaderView* header = m_report->header();
    // The last column keeps its own width instead of filling the view, because ReadColumnWidths
    // stores each section's size as the user's choice. Sections cannot be moved, so section i
    // stays the column at position i of m_columns.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setStyleSheet(QString::fromLatin1(kHeaderStyle));
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int section) { OnHeaderItemClick(section, Qt::LeftButton); });
    // The position is not needed here: any button other than the left one opens the column dialog.
    connect(header, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint&) { OnHeaderItemClick(-1, Qt::RightButton); });

    m_listView = new CMediaListModeView(m_stack);
    m_listView->setObjectName(QStringLiteral("MediaList"));
    m_listView->setModel(m_model);
    StyleItemView(m_listView, m_delegate);
    // One selection for both modes.
    QItemSelectionModel* own = m_listView->selectionModel();
    // A view does not delete the selection model it had when it is given another one, so the
    // list's own is kept aside and deleted here. Sharing works only because both views already
    // show the same model.
    m_listView->setSelectionModel(m_report->selectionModel());
    delete own;
    m_selection = m_report->selectionModel();
    connect(m_selection, &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                // The signal carries only the rows that were newly selected. Selecting rows 3 to 5
                // in one range reports row 5, shown as 6; a change that only deselects leaves the
                // shown position as it was.
                if (!selected.isEmpty())
                    OnCurrentChanged(selected.last().bottom());
            });

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_listView)}) {
        // Two filters per view are needed, since Qt sends keys to the view that has the focus but
        // mouse events to its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (index.isValid())
                OnDoubleClick(index.row());
        });
        m_stack->addWidget(view);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setFocusProxy(m_listView);
    setAcceptDrops(true);

    m_commands = std::make_unique<CMediaListCommands>(*this);
    m_drag = std::make_unique<CMediaListDrag>(*this);
    m_converter = std::make_unique<CMediaConverter>(*this);
    m_menu = std::make_unique<CMediaListMenu>(*this);

    ApplyInterfaceColors();
    InsertColumns();
    // The report was added to the stack first and so is current until here. With no rows yet, the
    // window starts in list mode; the first media switches it to the report.
    SetViewMode(false);
    for (int id : {int(IDS_FIND_ALL), int(IDS_COLUMN_TITLE), IDS_COLUMN_TITLE + 1, IDS_COLUMN_TITLE + 2, IDS_COLUMN_TITLE + 9,
                   IDS_COLUMN_TITLE + 8})
        m_find.fieldNames.push_back(LoadStringResource(id));
}

// The drag goes first, while the window it works on is still whole. The column widths are saved
// here because the header still exists: child widgets are destroyed later, by the base class.
CDeckoraView::~CDeckoraView()
{
    m_drag.reset();
    SaveColumnSettings();
    FreeCopyBuffer();
    // The pointer is cleared only when it still names this window, so another view that has
    // registered itself since stays registered.
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pMediaView == this)
        app->m_pMediaView = nullptr;
}

// ---- Interface ----------------------------------------------------------------------

void CDeckoraView::ApplyInterfaceColors()
{
    // These values hold when there is no application object. The font also stays when the skin
    // names none (a negative index) or the lookup returns null.
    int text = 0xFFFFFF, back = 0x1E1E1E;
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    if (CDeckoraApp* app = CDeckoraApp::Get()) {
        text = app->m_mediaTextColor;
        back = app->m_mediaBackColor;
        if (app->m_mediaFont >= 0)
            if (const QFont* skinFont = app->GetSkin().GetSkinFont(app->m_mediaFont, nullptr, 0))
                font = *skinFont;
    }
    m_delegate->SetColors(text, back);
    m_delegate->SetFont(font);
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_listView)}) {
        QPalette palette = view->palette();
        // The palette takes its colours back from the delegate, so the empty area below the rows
        // matches the rows the delegate paints.
        palette.setColor(QPalette::Base, m_delegate->GetBackColor());
        palette.setColor(QPalette::Window, m_delegate->GetBackColor());
        palette.setColor(QPalette::Text, m_delegate->GetTextColor());
        view->setPalette(palette);
        view->setFont(font);
    }
    // The cell height is the delegate's row height, read after the delegate has been given the new
    // font.
    m_listView->setGridSize(QSize(CMediaListDelegate::kListWidth, m_delegate->GetRowHeight()));
}

void CDeckoraView::RefreshInterface()
{
    ApplyInterfaceColors();
    // Only the view on screen needs a repaint request; the other one paints when it is shown.
    GetItemView()->viewport()->update();
}

// ---- Document hints -------------------------------------------------------------------

void CDeckoraView::OnUpdate(CDocumentView*, long hint, void* object)
{
    // What the object is depends on the hint. For kHintRowsAppended it is no pointer at all but
    // the number of the first new row, so media must not be followed before the case is known.
    auto* media = static_cast<CMedia*>(object);
    switch (hint) {
    case 0:
        // Hint 0 means a full reload only when it comes without an object.
        if (!object)
            Reload();
        break;
    case CDeckoraDoc::kHintMediaDeleted:
        if (media)
            RemoveMediaRow(media);
        break;
    case CDeckoraDoc::kHintMediaAdded:
        if (media) {
            CDeckoraDoc* doc = GetDocument();
            // The row follows the media's place in the document. A media the document does not
            // list goes below the last row.
            const int at = doc ? doc->FindMediaIndex(media) : -1;
            InsertRow(at >= 0 ? at : GetRowCount(), media);
            ClearCutMark();
            AdjustViewMode();
        }
        break;
    case CDeckoraDoc::kHintMediaEdited:
    case CDeckoraDoc::kHintMediaChanged:
        if (media)
            UpdateRow(media);
        break;
    case CDeckoraDoc::kHintSlotsChanged:
        // All channel cells are reported at once, because the hint does not say which rows the
        // slots concern. With no rows there is no last row to name, and with the column hidden
        // there is no cell.
        if (const int position = FindColumn(CListColumn::kChannel); position >= 0 && GetRowCount() > 0)
            emit m_model->dataChanged(m_model->index(0, position), m_model->index(GetRowCount() - 1, position));
        break;
    case kHintTempoChanged:
        if (media)
            UpdateBpmCell(media);
        break;
    case kHintRowsAppended:
        AppendRows(static_cast<int>(reinterpret_cast<std::intptr_t>(object)));
        break;
    default:
        break;
    }
}

// Rebuilds the rows as a copy of the document's media list. Null entries keep their row, so row i
// stays document entry i, and are merely skipped when the indexes are written. An empty document
// ends in list mode, any other in the report.
void CDeckoraView::Reload()
{
    CDeckoraDoc* doc = GetDocument();
    std::vector<CMedia*> rows;
    if (doc)
        rows = doc->m_mediaList;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i])
            rows[i]->SetListIndex(static_cast<int>(i));
    // Asked before the vector is moved into the model, as its content cannot be relied on
    // afterwards.
    const bool any = !rows.empty();
    m_model->SetRows(std::move(rows));
    ShowPosition();
    SetViewMode(any);
}

// Adds the rows from first up to the document's end and leaves the earlier ones alone. With 12
// media and first = 10, rows 10 and 11 are inserted. The view must already show the rows before
// first, because InsertRow clamps a position beyond the end.
void CDeckoraView::AppendRows(int first)
{
    CDeckoraDoc* doc = GetDocument();
    if (!doc || first < 0)
        return;
    ClearCutMark();
    const bool hadRows = GetRowCount() > 0;
    for (int i = first; i < doc->GetMediaCount(); ++i)
        InsertRow(i, doc->m_mediaList[static_cast<std::size_t>(i)]);
    // Only a list that was empty changes its mode; otherwise the mode the user picked stays.
    if (!hadRows && GetRowCount() > 0)
        SetViewMode(true);
}

// Takes the media out of the document as well as out of the rows. The stored index is trusted only
// if that row really holds this media; otherwise the rows are searched. The row number is settled
// before RemoveMedia, and the media is not touched after that call. RenumberRows then closes the
// gap in the stored indexes.
void CDeckoraView::RemoveMediaRow(CMedia* media)
{
    int row = media->GetListIndex();
    if (GetMediaAt(row) != media) {
        const auto& rows = m_model->GetRows();
        const auto it = std::find(rows.begin(), rows.end(), media);
        row = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
    }
    if (CDeckoraDoc* doc = GetDocument())
        doc->RemoveMedia(media);
    DeleteRow(row);
    RenumberRows();
    ClearCutMark();
    AdjustViewMode();
}

// The entry handed out is a CMedia, despite the method's name, and a caller has to cast the
// pointer back to exactly that type.
void* CDeckoraView::GetActionAt(int row) const
{
    return GetMediaAt(row);
}

void CDeckoraView::UpdateItemImage(CMedia* media)
{
    // The row must still hold this media. A stale index would otherwise put the icon on another
    // media's row.
    if (media && GetMediaAt(media->GetListIndex()) == media)
        m_model->SetIcon(media->GetListIndex(), GetStateImage(*media));
}

int CDeckoraView::GetStateImage(const CMedia& media)
{
    return CMediaListModel::IconOf(media);
}

// The state comes from a window message that names a row rather than a media, so the media is
// looked up here and a row without one is ignored. The icon is worked out from the low 16 bits of
// the state passed in, not from the media's own state, as UpdateItemImage does.
void CDeckoraView::OnMediaState(int state, int row)
{
    const CMedia* media = GetMediaAt(row);
    if (!media)
        return;
    m_model->SetIcon(row, CMediaListModel::IconForState(static_cast<std::uint32_t>(state) & 0xFFFFu,
                                                        media->GetOpenFlag() & 1, media->GetKind()));
}

bool CDeckoraView::event(QEvent* e)
{
    if (WindowMessageEvent::Is(e)) {
        auto* message = static_cast<WindowMessageEvent*>(e);
        if (message->message() == WM_MEDIA_STATE) {
            OnMediaState(static_cast<int>(message->wParam() & 0xFFFF), static_cast<int>(message->lParam()));
            return true;
        }
    }
    return QWidget::event(e);
}

// ---- Rows -----------------------------------------------------------------------------

int CDeckoraView::GetRowCount() const
{
    return m_model->GetRowCount();
}

CMedia* CDeckoraView::GetMediaAt(int row) const
{
    return m_model->GetMedia(row);
}

// The index is clamped, so a position past the end appends: asking for row 9 with 5 rows gives row
// 5. Only the inserted media gets its index here; PasteCut and PasteCopies call RenumberRows
// afterwards for the rows below it.
void CDeckoraView::InsertRow(int index, CMedia* media)
{
    index = std::clamp(index, 0, GetRowCount());
    m_model->InsertRow(index, media);
    if (media)
        media->SetListIndex(index);
}

void CDeckoraView::DeleteRow(int row)
{
    m_model->RemoveRow(row);
}

void CDeckoraView::UpdateRow(CMedia* media, bool full)
{
    // A media whose stored index lies outside the rows is ignored.
    if (media && media->GetListIndex() >= 0 && media->GetListIndex() < GetRowCount())
        m_model->RowChanged(media->GetListIndex(), full);
}

void CDeckoraView::UpdateBpmCell(CMedia* media)
{
    if (const int position = FindColumn(CListColumn::kBpm); position > 0 && media)
        m_model->CellChanged(media->GetListIndex(), position);
}

void CDeckoraView::UpdateChannelCell(CMedia* media)
{
    if (const int position = FindColumn(CListColumn::kChannel); position > 0 && media)
        m_model->CellChanged(media->GetListIndex(), position);
}

void CDeckoraView::UpdateLastPlayCell(CMedia* media)
{
    if (const int position = FindColumn(CListColumn::kLastPlay); position > 0 && media)
        m_model->CellChanged(media->GetListIndex(), position);
}

// Makes the order on screen the binding one. Each media is given its row first, and only then does
// the document take its order from the view.
void CDeckoraView::RenumberRows()
{
    const auto& rows = m_model->GetRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i])
            rows[i]->SetListIndex(static_cast<int>(i));
    if (CDeckoraDoc* doc = GetDocument())
        doc->SyncMediaOrderFromView();
}

// Exchanges two rows and lets the selection and focus follow the media that was in row a.
// SwapRows(4, 5) moves the media of row 4 down and leaves row 5 selected and focused. Both rows
// must hold a media.
void CDeckoraView::SwapRows(int a, int b)
{
    if (!GetMediaAt(a) || !GetMediaAt(b))
        return;
    // The selection belongs to positions, not to media: left on row a, it would mark the other
    // media after the swap.
    m_selection->select(m_model->index(a, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    m_model->SwapRows(a, b);
    GetMediaAt(a)->SetListIndex(a);
    GetMediaAt(b)->SetListIndex(b);
    SetFocusedRow(b);
    if (CDeckoraDoc* doc = GetDocument()) {
        // The document is synchronised after both indexes are written, so that rows and indexes
        // agree when it looks at them.
        doc->SyncMediaFromViewItem(a);
        doc->SyncMediaFromViewItem(b);
        doc->SetModifiedFlag();
    }
}

void CDeckoraView::ShowPosition()
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowMediaCount(GetFocusedRow() + 1, GetRowCount());
}

// Receives the last newly selected row from the selection signal, which need not be the focused
// row that ShowPosition uses.
void CDeckoraView::OnCurrentChanged(int row)
{
    if (CMainFrame* frame = CMainFrame::Get(); frame && row >= 0)
        frame->ShowMediaCount(row + 1, GetRowCount());
}

int CDeckoraView::IsReportMode() const
{
    return m_stack->currentWidget() == m_report ? 1 : 0;
}

void CDeckoraView::SetViewMode(bool report)
{
    QWidget* target = report ? static_cast<QWidget*>(m_report) : static_cast<QWidget*>(m_listView);
    if (m_stack->currentWidget() == target)
        return;
    // Read before the switch, since the old view is hidden by it and loses the focus. Without
    // handing the focus on, keys would stop reaching the list after a mode change.
    const bool focused = m_stack->currentWidget() && m_stack->currentWidget()->hasFocus();
    m_stack->setCurrentWidget(target);
    // The proxy has to follow the visible view, or focus given to this window would go to the
    // hidden one.
    setFocusProxy(target);
    if (focused)
        target->setFocus();
}

// Acts at 0 and 1 rows and leaves the mode alone from 2 rows on. It goes by the count and not by
// the direction of the change, so deleting one of two rows also brings up the report.
void CDeckoraView::AdjustViewMode()
{
    if (GetRowCount() == 0)
        SetViewMode(false);
    else if (GetRowCount() == 1)
        SetViewMode(true);
}

void CDeckoraView::OnList()
{
    SetViewMode(false);
}

void CDeckoraView::OnDetails()
{
    SetViewMode(true);
}

QAbstractItemView* CDeckoraView::GetItemView() const
{
    return IsReportMode() ? static_cast<QAbstractItemView*>(m_report) : static_cast<QAbstractItemView*>(m_listView);
}

QTreeView* CDeckoraView::GetReportView() const
{
    return m_report;
}

// The point is in the viewport coordinates of the view on screen. Where there is no row, the
// invalid index gives -1.
int CDeckoraView::RowAt(const QPoint& viewportPoint) const
{
    return GetItemView()->indexAt(viewportPoint).row();
}

// ---- Focus and selection -----------------------------------------------------------------

int CDeckoraView::GetFocusedRow() const
{
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Moves the focus and, if asked, adds the row to the selection. Rows already selected stay
// selected, so a caller that wants a single selected row clears the selection first, as PasteCut
// does. With select off, the selection is not touched. A row outside the list changes nothing.
void CDeckoraView::SetFocusedRow(int row, bool select)
{
    if (row < 0 || row >= GetRowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_selection->setCurrentIndex(index, select ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                               : QItemSelectionModel::NoUpdate);
    GetItemView()->scrollTo(index);
}

bool CDeckoraView::IsRowSelected(int row) const
{
    return row >= 0 && row < GetRowCount() && m_selection->isSelected(m_model->index(row, 0));
}

void CDeckoraView::SelectRow(int row, bool on)
{
    if (row >= 0 && row < GetRowCount())
        m_selection->select(m_model->index(row, 0), (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                                        | QItemSelectionModel::Rows);
}

// The ranges of a selection come in no fixed order, so all are looked at and the lowest row beyond
// after wins. With ranges 7-9 and 2-4, after = 3 gives the candidates 7 and 4, so 4 is returned;
// after = 4 rules out the second range and gives 7. When nothing is left the result is -1.
int CDeckoraView::GetNextSelectedRow(int after) const
{
    int next = -1;
    for (const QItemSelectionRange& range : m_selection->selection()) {
        // Rows are selected whole, so a range that does not start at column 0 is not counted as a
        // row.
        if (range.left() > 0)
            continue;
        const int candidate = std::max(range.top(), after + 1);
        if (candidate <= range.bottom() && (next < 0 || candidate < next))
            next = candidate;
    }
    return next;
}

// The rows come out ascending and without duplicates, even if ranges touch or overlap, because
// each step looks strictly beyond the row before.
std::vector<int> CDeckoraView::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int row = GetNextSelectedRow(-1); row >= 0; row = GetNextSelectedRow(row))
        rows.push_back(row);
    return rows;
}

int CDeckoraView::GetSelectedCount() const
{
    return static_cast<int>(GetSelectedRows().size());
}

// ---- Check marks, keys and the mouse --------------------------------------------------------

void CDeckoraView::ToggleCheck(int row)
{
    CMedia* media = GetMediaAt(row);
    if (!media)
        return;
    media->SetCheckFlag(media->GetCheckFlag() ? 0 : 1);
    m_model->CheckChanged(row);
    ShowPosition();
    if (CDeckoraDoc* doc = GetDocument())
        doc->SetModifiedFlag();
}

// Keys and double clicks do not pass through a menu action, so its disabled state would not stop
// them. OnCommand does not check the state itself; the check has to be made here.
void CDeckoraView::RunIfEnabled(int id)
{
    if (GetCommandState(id).enabled)
        OnCommand(id);
}

// True means the key is used up and the view does not see it. That holds for a disabled command
// too, so the view's own reaction to the key does not step in.
bool CDeckoraView::HandleKey(QKeyEvent* event)
{
    // Qt marks keys of the numeric keypad with a modifier of their own. Without masking it, Enter
    // on the keypad would match none of the cases below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunIfEnabled(8030);
            return true;
        case Qt::Key_Space:
            RunIfEnabled(8033);
            return true;
        case Qt::Key_Backspace:
            RunIfEnabled(8034);
            return true;
        default:
            break;
        }
    } else if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Right:
            RunIfEnabled(8036);
            return true;
        case Qt::Key_Left:
            RunIfEnabled(8037);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            RunIfEnabled(8043);
            return true;
        case Qt::Key_L:
            RunIfEnabled(8046);
            return true;
        case Qt::Key_C:
            RunIfEnabled(ID_EDIT_COPY);
            return true;
        case Qt::Key_X:
            RunIfEnabled(ID_EDIT_CUT);
            return true;
        case Qt::Key_V:
            RunIfEnabled(ID_EDIT_PASTE);
            return true;
        // The list's accelerators when a disabled action let the key through:
        // the item view's own select-all must not run instead.
        case Qt::Key_F:
            RunIfEnabled(ID_FIND);
            return true;
        case Qt::Key_A:
            RunIfEnabled(ID_SELECT_ALL);
            return true;
        case Qt::Key_M:
            RunIfEnabled(8062);
            return true;
        default:
            break;
        }
    } else if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key == Qt::Key_F) {
        RunIfEnabled(ID_FIND_NEXT);
        return true;
    }
    // Typed characters search nothing: the keys above are the list's only characters.
    const QString text = event->text();
    // Arrow, Home and Page keys carry no printable text and so go on to the view, which moves the
    // focus with them. Combinations with Ctrl or Alt that were not handled above go on as well.
    return !(mods & (Qt::ControlModifier | Qt::AltModifier)) && !text.isEmpty() && text.at(0).isPrint();
}

// Follows a left press until it turns into a drag or is released. True keeps the event from the
// view: presses are normally let through so that the view selects, while moves with a pressed row
// are held back.
bool CDeckoraView::HandleMouse(QObject* viewport, QMouseEvent* event)
{
    // The parent of a viewport is its item view, so the same code serves both modes.
    auto* view = static_cast<QAbstractItemView*>(static_cast<QWidget*>(viewport)->parentWidget());
    const QPoint pos = event->position().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (event->button() != Qt::LeftButton)
            return m_dragging != 0;
        const QModelIndex index = view->indexAt(pos);
        const int row = index.isValid() ? index.row() : -1;
        // A search continues from the clicked row; a click on empty space sets both values to -1.
        m_find.startRow = m_find.currentRow = row;
        // The hit is measured from the left edge of the cell, not of the viewport, so it still
        // fits when the view is scrolled sideways. A cell starting at x = 200 and pressed at 206
        // gives 6.
        if (row >= 0 && index.column() == 0 && CMediaListDelegate::HitsCheck(pos.x() - view->visualRect(index).left()))
            ToggleCheck(row);
        m_pressRow = row;
        m_pressPos = pos;
        return false;
    }
    case QEvent::MouseMove:
        // Without a pressed row, as after a press on empty space, the move is left to the view.
        if (!(event->buttons() & Qt::LeftButton) || m_pressRow < 0)
            return false;
        // The distance is the sum of both directions. With a start distance of 10, moving from
        // (50, 20) to (56, 25) gives 6 + 5 = 11 and begins the drag; smaller jitters during a
        // click do not.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const QRect rect = view->visualRect(m_model->index(m_pressRow, 0));
            // The pressed row is copied and cleared before Begin, so a further move cannot begin
            // the same drag twice.
            const int row = m_pressRow;
            m_pressRow = -1;
            // The last argument is where inside the row it was gripped: a press at (30, 47) on a
            // row whose corner is at (0, 40) gives (30, 7).
            m_drag->Begin(row, event->globalPosition().toPoint(), m_pressPos - rect.topLeft());
        }
        // No selection follows the held button: a move with it held is a drag.
        return true;
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        return false;
    default:
        return false;
    }
}

bool CDeckoraView::eventFilter(QObject* watched, QEvent* event)
{
    const bool isViewport = watched == m_report->viewport() || watched == m_listView->viewport();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_report || watched == m_listView)
            return HandleKey(static_cast<QKeyEvent*>(event));
        break;
    // The second press of a double click has an event type of its own and passes by here. A double
    // click on the check mark therefore toggles it once, and no row is remembered for a drag.
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (isViewport)
            return HandleMouse(watched, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::ContextMenu:
        // A context menu asked for by key arrives at the view with the focus, one asked for by
        // mouse at a viewport. Returning true keeps the viewport's event from travelling on to the
        // view and opening the menu again.
        if (isViewport || watched == m_report || watched == m_listView) {
            auto* menuEvent = static_cast<QContextMenuEvent*>(event);
            OnContextMenu(menuEvent->globalPos(), menuEvent->reason() == QContextMenuEvent::Keyboard);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CDeckoraView::mouseMoveEvent(QMouseEvent* event)
{
    // During a drag this window handles the moves that reach it itself, in global coordinates,
    // since the pointer may be over another window.
    if (m_dragging)
        m_drag->Move(event->globalPosition().toPoint());
    else
        QWidget::mouseMoveEvent(event);
}

void CDeckoraView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button ends a drag. The release of another button during a drag matches
    // neither branch and is dropped.
    if (m_dragging && event->button() == Qt::LeftButton)
        m_drag->Drop(event->globalPosition().toPoint());
    else if (!m_dragging)
        QWidget::mouseReleaseEvent(event);
}

void CDeckoraView::mousePressEvent(QMouseEvent* event)
{
    // While dragging, other buttons do nothing.
    if (!m_dragging)
        QWidget::mousePressEvent(event);
}

// Works on the focused row, which the first press of the double click has set, and not on the row
// passed in. A media that plays or is paused gets the command of the Backspace key (8034), any
// other that of the Space key (8033).
void CDeckoraView::OnDoubleClick(int)
{
    const CMedia* media = GetMediaAt(GetFocusedRow());
    if (!media)
        return;
    auto* m = const_cast<CMedia*>(media);
    RunIfEnabled(m->IsPlaying() || m->IsPaused() ? 8034 : 8033);
}

void CDeckoraView::OnContextMenu(const QPoint& globalPos, bool keyboard)
{
    if (m_dragging)
        return;
    QMenu* menu = m_menu->GetContextMenu();
    // A menu opened by key has no meaningful mouse point, so -1, -1 is passed in its place.
    if (keyboard)
        ShowContextMenu(GetItemView(), -1, -1, menu);
    else
        ShowContextMenu(GetItemView(), globalPos.x(), globalPos.y(), menu);
}

// ---- Files dropped from the desktop ---------------------------------------------------------

void CDeckoraView::dragEnterEvent(QDragEnterEvent* event)
{
    // Unless the entering drag is accepted, Qt sends this window no moves and no drop for it. Data
    // without local files is therefore turned away here.
    if (!DroppedLocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CDeckoraView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!DroppedLocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CDeckoraView::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    OnDropFiles(paths);
}

// Appends the files one by one at the document's end. A result of 0 from AddMediaFile ends the
// whole batch, whereas a success that yields no media skips just that file. Media added before a
// stop stay in the list.
void CDeckoraView::OnDropFiles(const std::vector<std::string>& paths)
{
    CDeckoraDoc* doc = GetDocument();
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!doc)
        return;
    const bool hadRows = GetRowCount() > 0;
    for (const std::string& path : paths) {
        // Asked again for each file, since the one before may have lengthened the list: with 8
        // media the first file goes to 8 and the next to 9.
        const int index = doc->GetMediaCount();
        CMedia* media = nullptr;
        if (doc->AddMediaFile(path, index, &media, nullptr) == 0)
            break;
        if (!media)
            continue;
        InsertRow(index, media);
        // The media keeps the channel number that the document returns, not simply the one it
        // asked for.
        if (app && app->m_settings.IsMixerChangeOn())
            media->SetChannel(doc->SetChannelMedia(media, media->GetChannel()));
        doc->NotifyMediaAdded(this, media);
    }
    ClearCutMark();
    ShowPosition();
    if (!hadRows && GetRowCount() > 0)
        SetViewMode(true);
}

// ---- Copy, cut and paste -------------------------------------------------------------------

void CDeckoraView::FreeCopyBuffer()
{
    // The buffer owns its clones. Pasting clones them once more, so a single copy can be pasted
    // several times.
    for (CMedia* media : m_copyBuffer)
        delete media;
    m_copyBuffer.clear();
}

int CDeckoraView::GetCutRow() const
{
    return m_model->GetCutRow();
}

void CDeckoraView::ClearCutMark()
{
    m_model->SetCutRow(-1);
}

// The media are cloned at the moment of copying, so later changes to the rows, or their removal,
// do not affect what is pasted. The cut mark has to go because OnEditPaste prefers a cut row over
// the buffer.
void CDeckoraView::OnEditCopy()
{
    FreeCopyBuffer();
    ClearCutMark();
    for (int row : GetSelectedRows())
        if (CMedia* clone = CDeckoraDoc::CloneMedia(GetMediaAt(row)))
            m_copyBuffer.push_back(clone);
}

// Marks the focused row and moves nothing; the row stays in place until it is pasted. Other
// selected rows are not part of the cut.
void CDeckoraView::OnEditCut()
{
    m_model->SetCutRow(GetFocusedRow());
}

// Without a focused row the target is row 0. Pasting a cut row onto itself does nothing and keeps
// the mark, so it can still be pasted elsewhere. With no cut row the value is -1, which no target
// equals.
void CDeckoraView::OnEditPaste()
{
    const int focused = GetFocusedRow();
    const int target = focused >= 0 ? focused : 0;
    const int cut = GetCutRow();
    if (target == cut)
        return;
    if (cut >= 0)
        PasteCut(target);
    else
        PasteCopies(target);
}

// Puts the cut row directly below the target, whichever way it moves. Cut 4 with target 1 inserts
// at 2. Cut 1 with target 4 inserts at 4, because the target itself has moved up to 3.
void CDeckoraView::PasteCut(int target)
{
    const int cut = GetCutRow();
    // The mark names a row number, so it is taken off before the removal shifts other rows into
    // that place.
    ClearCutMark();
    CMedia* media = m_model->RemoveRow(cut);
    // Below the removed row every row moved up by one.
    const int at = target < cut ? target + 1 : target;
    InsertRow(at, media);
    RenumberRows();
    m_selection->clearSelection();
    SetFocusedRow(at);
    m_model->RowChanged(at);
}

void CDeckoraView::PasteCopies(int target)
{
    CDeckoraDoc* doc = GetDocument();
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!doc || m_copyBuffer.empty())
        return;
    if (GetRowCount() == 0)
        SetViewMode(true);
    // A pasted media is told to this list alone, not put on a channel.
    const int change = app ? app->m_settings.IsMixerChangeOn() : 0;
    // Switched off for the length of the loop and restored below. An early return added in between
    // would leave the user's setting off.
    if (app)
        app->m_settings.SetMixerChange(0);
    int index = target;
    for (const CMedia* source : m_copyBuffer) {
        CMedia* clone = CDeckoraDoc::CloneMedia(source);
        if (!clone)
            continue;
        // Counted up before the insertion, so the copies land below the target in their copied
        // order: target 2 with three copies fills rows 3, 4 and 5.
        ++index;
        InsertRow(index, clone);
        doc->InsertMedia(index, clone);
        doc->NotifyMediaAdded(this, clone);
        // The stored index is used because InsertRow may have clamped the position: in an empty
        // list the first copy asks for row 1 and gets row 0.
        m_model->RowChanged(clone->GetListIndex());
    }
    RenumberRows();
    if (app)
        app->m_settings.SetMixerChange(change);
    ShowPosition();
}

// ---- Commands ------------------------------------------------------------------------------

QAction* CDeckoraView::FindCommand(int id) const
{
    return m_menu->Find(id);
}

QMenu* CDeckoraView::GetCommandMenu()
{
    return m_menu->GetMenuBarMenu();
}

void CDeckoraView::SetDialogs(std::unique_ptr<CMediaListDialogs> dialogs)
{
    // A null argument keeps the present dialogs, because the list commands use m_dialogs without a
    // check.
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

// Whole id ranges are handed on first, and the switch deals with the rest. A new id that falls
// inside one of the ranges goes to that range's handler and does not reach the switch. Nothing
// here asks whether the command is enabled; that is up to the caller.
void CDeckoraView::OnCommand(int id)
{
    TraceCommand(id);
    if (id >= ID_ADD_MUSIC && id <= ID_MOVE_UP)
        return OnListCommand(id);
    if (id >= 8030 && id <= 8048)
        return m_commands->OnMediaCommand(id);
    if (id >= CMediaListSort::kNoSort && id <= CMediaListSort::kRandom)
        return OnSortCommand(id);
    switch (id) {
    case 8060:
        // The frame's reset, offered in this menu too.
        if (CMainFrame* frame = CMainFrame::Get())
            if (QAction* reset = frame->FindCommand(8060))
                reset->trigger();
        break;
    case 8061:
        m_commands->OnAddToMix();
        break;
    case 8062:
        m_commands->OnAutoMix();
        break;
    case ID_LIST:
        OnList();
        break;
    case ID_DETAILS:
        OnDetails();
        break;
    case CMediaListSort::kToggleIncrease:
        // Only the direction is stored. The rows keep their order until the next sort command
        // runs.
        m_sort.m_increase = !m_sort.m_increase;
        break;
    case CMediaListSort::kToggleBpmIncrease:
        m_sort.m_bpmIncrease = !m_sort.m_bpmIncrease;
        break;
    case ID_CONVERT:
        OnConvert();
        break;
    case ID_COLUMN_PROPERTIES:
        OnColumnProperties();
        break;
    case ID_EDIT_COPY:
        OnEditCopy();
        break;
    case ID_EDIT_CUT:
        OnEditCut();
        break;
    case ID_EDIT_PASTE:
        OnEditPaste();
        break;
    default:
        break;
    }
}

// Computed afresh from the rows, focus and modes on each call, so nothing has to be kept in step.
// The id ranges for media and sort commands match those in OnCommand and have to be changed
// together with them.
CDeckoraView::CommandState CDeckoraView::GetCommandState(int id) const
{
    CommandState state;
    const bool rows = GetRowCount() > 0;
    const bool focused = GetFocusedRow() >= 0;
    if (id >= 8030 && id <= 8048)
        return m_commands->OnUpdateMediaCommand(id);
    if (id >= CMediaListSort::kNoSort && id <= CMediaListSort::kRandom) {
        state.enabled = rows;
        // The mark stays on the sort command chosen last, even if rows have been moved by hand
        // since.
        state.checked = m_sort.m_command == id;
        return state;
    }
    switch (id) {
    case ID_FIND:
    case ID_FIND_NEXT:
    case ID_SELECT_ALL:
    case ID_EDIT_COPY:
        state.enabled = rows;
        break;
    case ID_MOVE_DOWN:
    case ID_MOVE_UP:
    case ID_EDIT_CUT:
        // A focused row is enough. Moving the last row down or the first one up is enabled too,
        // and OnListCommand then does nothing.
        state.enabled = focused;
        break;
    case 8060:
        state.enabled = GetDocument() != nullptr;
        break;
    case 8061:
    case 8062:
        return m_commands->OnUpdateMixCommand(id);
    case ID_LIST:
        state.checked = !IsReportMode();
        break;
    case ID_DETAILS:
        state.checked = IsReportMode();
        break;
    case CMediaListSort::kToggleIncrease:
        state.enabled = rows;
        state.checked = m_sort.m_increase != 0;
        break;
    case CMediaListSort::kToggleBpmIncrease:
        state.enabled = rows;
        state.checked = m_sort.m_bpmIncrease != 0;
        break;
    case ID_CONVERT:
        state.enabled = m_converter->CanConvert() != 0;
        break;
    case ID_EDIT_PASTE:
        // Either source will do, in line with OnEditPaste, which takes the cut row first and the
        // copies otherwise.
        state.enabled = GetCutRow() >= 0 || !m_copyBuffer.empty();
        break;
    default:
        break;
    }
    return state;
}

void CDeckoraView::OnListCommand(int id)
{
    const int focused = GetFocusedRow();
    switch (id) {
    case ID_ADD_MUSIC:
    case ID_ADD_VIDEO:
        m_dialogs->AddNewMedia(id == ID_ADD_MUSIC ? CMedia::kMusic : CMedia::kVideo, -1);
        AdjustViewMode();
        break;
    case ID_FIND:
        m_dialogs->Find(this);
        break;
    case ID_FIND_NEXT:
        m_dialogs->FindNext(this);
        break;
    case ID_SELECT_ALL:
        GetItemView()->selectAll();
        break;
    case ID_MOVE_DOWN:
        // The last row has no neighbour below. With 5 rows, row 3 can still move down and row 4
        // cannot.
        if (focused >= 0 && focused < GetRowCount() - 1)
            SwapRows(focused, focused + 1);
        break;
    case ID_MOVE_UP:
        if (focused > 0)
            SwapRows(focused, focused - 1);
        break;
    default:
        break;
    }
}

// ---- Columns ---------------------------------------------------------------------------

void CDeckoraView::LoadColumnSettings()
{
    if (CDeckoraApp* app = CDeckoraApp::Get())
        m_columns.Load(app->GetProfile());
}

void CDeckoraView::SaveColumnSettings()
{
    // Widths the user has dragged exist only in the header until they are read back into the
    // settings.
    ReadColumnWidths();
    if (CDeckoraApp* app = CDeckoraApp::Get())
        m_columns.Save(app->GetProfile());
}

// The columns themselves come from the model; only their widths are set here. The loop stops at
// the smaller of the two counts, so a header without sections is no problem.
void CDeckoraView::InsertColumns()
{
    QHeaderView* header = m_report->header();
    for (int i = 0; i < m_columns.GetShownCount() && i < header->count(); ++i)
        header->resizeSection(i, m_columns.At(i).width);
}

void CDeckoraView::ReadColumnWidths()
{
    const QHeaderView* header = m_report->header();
    for (int i = 0; i < m_columns.GetShownCount() && i < header->count(); ++i)
        m_columns.At(i).width = header->sectionSize(i);
}

void CDeckoraView::ApplyColumns(int n)
{
    // Rebuilding the columns keeps the selection and the focused row.
    const std::vector<int> selected = GetSelectedRows();
    // Selection and focus are kept as plain row numbers, which stay valid while the columns
    // change.
    const int focused = GetFocusedRow();
    // The new count has to be in place before the model announces its columns, and the widths can
    // be set only once the header has the new sections.
    m_columns.SetShownCount(n);
    m_model->ColumnsChanged();
    InsertColumns();
    for (int row : selected)
        SelectRow(row, true);
    // The focused row need not be a selected one, so the focus returns without selecting it.
    if (focused >= 0)
        SetFocusedRow(focused, false);
}

void CDeckoraView::OnColumnProperties()
{
    // Read first, so that the dialog starts from the widths on screen and accepting it does not
    // bring back older ones.
    ReadColumnWidths();
    CColumnsDlg dialog(m_columns, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_columns = dialog.m_columns;
    ApplyColumns(m_columns.GetShownCount());
}

// ---- Sorting ---------------------------------------------------------------------------

void CDeckoraView::OnSortCommand(int id)
{
    m_sort.m_command = id;
    if (id == CMediaListSort::kNoSort) {
        // Without a sort, the rows are loaded again in the order the document holds, and the
        // document is not marked as modified.
        Reload();
        return;
    }
    // The clock gives each call another seed, so sorting at random twice does not repeat the same
    // order. Only the low 32 bits are kept.
    const auto seed = static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
    m_model->Reorder(m_sort.Order(m_model->GetRows(), seed));
    // After the reordering the stored indexes are out of date, and the document still has the
    // former order; this call settles both.
    RenumberRows();
    if (CDeckoraDoc* doc = GetDocument())
        doc->SetModifiedFlag();
}

void CDeckoraView::OnHeaderItemClick(int position, Qt::MouseButton button)
{
    if (button != Qt::LeftButton) {
        OnColumnProperties();
        return;
    }
    // A second click on the same column turns the direction round, and another column starts
    // increasing. After a click elsewhere, clicking column 2 twice gives 1 and then 0, and column
    // 3 gives 1 again. The direction is set before OnSortCommand, which sorts with it.
    m_sort.m_increase = position == m_lastHeaderColumn ? !m_sort.m_increase : 1;
    m_lastHeaderColumn = position;
    if (position >= 0 && position < m_columns.GetShownCount())
        OnSortCommand(CListColumn::SortCommandOf(m_columns.At(position).id));
}

// ---- Convert ---------------------------------------------------------------------------

void CDeckoraView::OnConvert()
{
    m_converter->OnConvert();
}

bool CDeckoraView::CanConvert() const
{
    return m_converter->CanConvert() != 0;
}
