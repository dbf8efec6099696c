/*
 * Shows the actions of the mix sequence through one model and two item views, a report and a list,
 * stacked so that one is in front. Document notices reach it through OnUpdate() and window
 * messages through event(); they end in row changes on the model or in a moved selection. Commands
 * pass through OnCommand(), which asks GetCommandState() first. Mouse and key input is caught in
 * eventFilter() before the views see it, and goes to m_drag while a drag lasts. Moving, deleting,
 * auto mix, arranging and file drops are handed on to m_commands.
 */
#include "views/ActionView.h"

#include "app/CommandTrace.h"
#include "platform/win/DroppedFiles.h"

#include "app/Action.h"
#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "desk/MainFrame.h"
#include "desk/SkinConfig.h"
#include "platform/win/WindowMessage.h"
#include "views/ShellHelpers.h"
#include "views/sequencer/ActionImages.h"
#include "views/sequencer/ActionListModel.h"
#include "views/sequencer/ActionViewCommands.h"
#include "views/sequencer/ActionViewDrag.h"
#include "views/sequencer/ActionViewMenu.h"
#include "views/sequencer/SequencerDialogs.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace {

// Colours of the interface description are r | g << 8 | b << 16.
QColor FromColorRef(int rgb)
{
    // The lowest byte is red: 0x204080 gives red 0x80, green 0x40, blue 0x20.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Some hints carry a number in the pointer's own bits, so the pointer is not dereferenced. The
// step through intptr_t is needed because a 64-bit pointer does not convert straight to int.
int ObjectToInt(void* object)
{
    return static_cast<int>(reinterpret_cast<std::intptr_t>(object));
}

} // namespace

CActionView::CActionView(QWidget* parent)
    : QWidget(parent)
    , m_images(std::make_unique<CActionImages>(devicePixelRatioF()))
{
    setObjectName(QStringLiteral("CActionView"));
    // The model is given *m_images, so the images are made before it, in the initializer list.
    m_model = new CActionListModel(*m_images, this);

    m_report = new QTreeView;
    m_report->setRootIsDecorated(false);
    // Lets the tree take one row's height for all of them instead of measuring each.
    m_report->setUniformRowHeights(true);
    m_report->setItemsExpandable(false);
    m_report->setAllColumnsShowFocus(true);
    m_report->setSortingEnabled(false);
    m_report->setModel(m_model);
    m_report->header()->setSectionsClickable(false);
    m_report->header()->setStretchLastSection(false);
    m_report->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < CActionListModel::kColumnCount; ++column)
        m_report->setColumnWidth(column, CActionListModel::kWidths[column]);

    m_listView = new QListView;
    m_listView->setModel(m_model);
    // The list form shows this single column of the same model.
    m_listView->setModelColumn(CActionListModel::kColType);
    m_listView->setFlow(QListView::TopToBottom);
    m_listView->setWrapping(true);
    m_listView->setResizeMode(QListView::Adjust);
    m_listView->setUniformItemSizes(true);
    // One selection for both forms, so a switch keeps it.
    m_selection = m_report->selectionModel();
    // A view accepts only a selection model over its own model, so this comes after both
    // setModel() calls.
    m_listView->setSelectionModel(m_selection);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_listView)}) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Qt's own dragging stays off; HandleMouse() starts drags through m_drag instead.
        view->setDragEnabled(false);
        view->setContextMenuPolicy(Qt::DefaultContextMenu);
        // The filter sits on both objects because keys arrive at the view, while mouse and context
        // menu events arrive at its viewport.
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    m_stack = new QStackedWidget(this);
    // The first page added is the one shown at the start, so the report is in front until
    // OnList().
    m_stack->addWidget(m_report);
    m_stack->addWidget(m_listView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    setAcceptDrops(true);

    // An invalid current index is passed over here; ReloadRows() updates the pane itself for that
    // case.
    connect(m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    ShowEventPane(current.row());
            });

    m_dialogs = std::make_unique<CSequencerDialogs>();
    m_commands = std::make_unique<CActionViewCommands>(*this);
    m_drag = std::make_unique<CActionViewDrag>(*this);
    m_menu = std::make_unique<CActionViewMenu>(*this);

    if (CDeckoraApp* app = CDeckoraApp::Get())
        app->m_pActionView = this;
    // Only the sequence is set here. The rows are filled later, by ReloadRows().
    if (CDeckoraDoc* doc = GetDocument())
        m_model->SetSequence(&doc->m_sequence);
    ApplyInterfaceColors();
}

CActionView::~CActionView()
{
    // The drag helper was built on this view, so it goes first, while the rest of the view is
    // still whole.
    m_drag.reset();
    // Clears the application's pointer only if it still names this view, so another view that has
    // registered since is left in place.
    if (CDeckoraApp* app = CDeckoraApp::Get(); app && app->m_pActionView == this)
        app->m_pActionView = nullptr;
}

// ---- What the document and the action engine tell it

void CActionView::OnUpdate(CDocumentView*, long hint, void* object)
{
    // The hint decides how object is read: an action for 4, a number packed in the pointer for 5,
    // 7, 14, 15 and 18, and for 0 only whether it is null.
    switch (hint) {
    case 0:
        if (!object)
            ReloadRows();
        break;
    case 21:
        ReloadRows();
        break;
    case 3:
        m_model->StartTextsChanged(0, m_model->GetRowCount());
        break;
    case 4:
        SelectAction(static_cast<CAction*>(object));
        break;
    case 5:
    case 14:
        OnActionInserted(ObjectToInt(object));
        break;
    case 7:
        SelectAtTime(ObjectToInt(object));
        break;
    case 12:
    case 13:
        SelectFirstRow();
        break;
    case 15:
        m_model->RemoveRow(ObjectToInt(object));
        break;
    case 18: {
        const int row = ObjectToInt(object);
        // The end row is exclusive, so this redraws one row, from the media column through the
        // duration.
        m_model->CellsChanged(row, row + 1, CActionListModel::kColMedia, CActionListModel::kColDuration);
        break;
    }
    case 35:
        m_model->SetRows({});
        break;
    default:
        break;
    }
}

void CActionView::SelectItem(int row)
{
    if (row < 0 || row >= m_model->GetRowCount())
        return;
    // Takes away only the topmost selected row. After a single selection the new row replaces it;
    // after a multiple one the others stay selected.
    DeselectFirstSelected();
    SetFocusedRow(row, true);
}

void CActionView::SelectAction(CAction* action)
{
    // Relies on the row number stored in the action, so the numbers must be current when this is
    // called.
    if (action)
        SelectItem(action->GetRow());
}

// Selects the last row that starts at or before ms, and needs the rows in order of start. With
// starts 0, 5000 and 9000, a time of 6000 stops the loop at row 2 and steps back to row 1; 9500
// runs to the end and steps back to row 2. A time before the first start gives row 0. With fewer
// than two rows the selection is left alone.
void CActionView::SelectAtTime(int ms)
{
    const int count = m_model->GetRowCount();
    if (count < 2)
        return;
    int row = 0;
    while (row < count) {
        const CAction* action = m_model->GetAction(row);
        if (action && action->GetStart() > ms)
            break;
        ++row;
    }
    if (row > 0)
        --row;
    row = std::min(row, count - 1);
    DeselectFirstSelected();
    // Unlike SelectItem(), this does not scroll to the row.
    SetFocusedRow(row, false);
}

void CActionView::SetElapsedText(int row, int ms)
{
    m_model->SetElapsed(row, std::max(ms, 0));
}

void CActionView::ClearElapsedTexts()
{
    m_model->ClearElapsed();
}

void* CActionView::GetActionAt(int row) const
{
    return m_model->GetAction(row);
}

int CActionView::GetItemCount() const
{
    return m_model->GetRowCount();
}

// The point is in this widget's coordinates. The header, the blank area below the rows and
// anything outside the viewport give -1.
int CActionView::HitTest(const QPoint& point) const
{
    QAbstractItemView* view = GetItemView();
    const QPoint local = view->viewport()->mapFrom(this, point);
    if (!view->viewport()->rect().contains(local))
        return -1;
    const QModelIndex index = view->indexAt(local);
    return index.isValid() ? index.row() : -1;
}

void CActionView::SetItemCut(int on, int row)
{
    m_model->SetCut(row, on != 0);
}

void CActionView::RefreshStartTexts(int first, int end)
{
    m_model->StartTextsChanged(first, end);
}

void CActionView::RefreshInterface()
{
    ApplyInterfaceColors();
    m_report->viewport()->update();
    m_listView->viewport()->update();
}

void CActionView::ApplyInterfaceColors()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!app)
        return;
    const QColor back = FromColorRef(app->m_seqBackColor);
    const QColor text = FromColorRef(app->m_seqTextColor);
    // Both forms are coloured, the hidden one too, so a switch between them needs no further work.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_report), static_cast<QAbstractItemView*>(m_listView)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::AlternateBase, back);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        view->setPalette(palette);
        int width = 0;
        // Without a usable skin font the view keeps the font it has.
        if (const QFont* font = app->GetSkin().GetSkinFont(app->m_seqFont, &width, 0); font && app->m_seqFont >= 0)
            view->setFont(*font);
    }
    m_model->SetTextColor(text);
}

// ---- Rows

void CActionView::ReloadRows()
{
    std::vector<CAction*> rows;
    // Detached first, so that without a document the model ends with no sequence and no rows.
    m_model->SetSequence(nullptr);
    if (CDeckoraDoc* doc = GetDocument()) {
        m_model->SetSequence(&doc->m_sequence);
        rows.reserve(static_cast<std::size_t>(doc->m_sequence.GetSize()));
        for (int i = 0; i < doc->m_sequence.GetSize(); ++i)
            if (CAction* action = doc->m_sequence.GetAt(i))
                rows.push_back(action);
    }
    m_model->SetRows(std::move(rows));
    RenumberRows();
    // Called directly because the selection's signal skips an invalid index; with no focused row
    // the pane gets 0 and the count.
    ShowEventPane(GetFocusedRow());
}

void CActionView::RenumberRows()
{
    m_model->Renumber();
}

// Sorts row numbers rather than the actions, and leaves the sequence itself alone. Starts of 300,
// 100 and 200 give the order 1, 2, 0: each place holds the old row that belongs there. The sort is
// stable, so actions with equal starts keep their order, and a null row counts as start 0.
void CActionView::SortByStart()
{
    const std::vector<CAction*>& rows = m_model->GetRows();
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        const CAction* p = rows[static_cast<std::size_t>(a)];
        const CAction* q = rows[static_cast<std::size_t>(b)];
        return (p ? p->GetStart() : 0) < (q ? q->GetStart() : 0);
    });
    m_model->Reorder(order);
    RenumberRows();
}

void CActionView::OnActionInserted(int index)
{
    CDeckoraDoc* doc = GetDocument();
    if (!doc)
        return;
    CMixSequence& sequence = doc->m_sequence;
    CAction* inserted = sequence.GetAt(index);
    if (!inserted)
        return;
    DeselectFirstSelected();
    // Actions behind the new one have moved by a place, so each takes its index in the sequence as
    // its row before the view uses it.
    for (int i = 0; i < sequence.GetSize(); ++i)
        if (CAction* action = sequence.GetAt(i))
            action->SetRow(i);
    // The row count itself is allowed, which appends at the end.
    const int row = std::clamp(inserted->GetRow(), 0, m_model->GetRowCount());
    m_model->InsertRow(row, inserted);
    SetFocusedRow(row, true);
    const CDeckoraApp* app = CDeckoraApp::Get();
    // With auto arrange on, the rows behind the new one are refreshed as well.
    if (app && app->m_settings.autoArrange)
        m_model->CellsChanged(row + 1, m_model->GetRowCount(), CActionListModel::kColMedia,
                              CActionListModel::kColDuration);
}

void CActionView::SelectFirstRow()
{
    // Clears the whole selection, where the other selecting methods drop just the topmost row.
    m_selection->clearSelection();
    if (m_model->GetRowCount() > 0)
        SetFocusedRow(0, true);
}

// ---- Focus and selection

int CActionView::GetFocusedRow() const
{
    // Focus is the current index, which is kept apart from the selection: a focused row need not
    // be selected.
    const QModelIndex current = m_selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int CActionView::GetSelectedCount() const
{
    return static_cast<int>(m_selection->selectedRows(0).size());
}

// Walks the selection in row order: start with -1 and pass each result back until -1 returns.
// selectedRows() promises no order, so the smallest row past `after` is searched for each time.
// With 7, 2 and 5 selected, -1 gives 2, then 5, then 7.
int CActionView::GetNextSelectedRow(int after) const
{
    int next = -1;
    for (const QModelIndex& index : m_selection->selectedRows(0))
        if (index.row() > after && (next < 0 || index.row() < next))
            next = index.row();
    return next;
}

bool CActionView::IsRowSelected(int row) const
{
    return row >= 0 && row < m_model->GetRowCount() && m_selection->isRowSelected(row, {});
}

void CActionView::SelectRow(int row, bool on)
{
    if (row < 0 || row >= m_model->GetRowCount())
        return;
    // Changes this row only; the rest of the selection stays.
    m_selection->select(m_model->index(row, 0),
                        (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CActionView::SetFocusedRow(int row, bool scroll)
{
    if (row < 0 || row >= m_model->GetRowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    // Adds to the selection without clearing it, so callers that want the old row gone deselect it
    // first.
    m_selection->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (scroll)
        GetItemView()->scrollTo(index);
}

void CActionView::DeselectFirstSelected()
{
    // With nothing selected the row is -1, which SelectRow() ignores.
    SelectRow(GetNextSelectedRow(-1), false);
}

QAbstractItemView* CActionView::GetItemView() const
{
    return IsListMode() ? static_cast<QAbstractItemView*>(m_listView) : static_cast<QAbstractItemView*>(m_report);
}

int CActionView::IsListMode() const
{
    return m_model->IsListMode() ? 1 : 0;
}

// ---- Commands

CActionView::CommandState CActionView::GetCommandState(int id) const
{
    const CDeckoraDoc* doc = GetDocument();
    const bool playing = doc && doc->IsMixPlaying();
    const bool empty = m_model->GetRowCount() == 0;
    CommandState state;
    switch (id) {
    case ID_SELECT_ALL:
    case ID_EDIT_EVENT:
    case ID_DELETE_EVENTS:
    case ID_AUTO_MIX:
        state.enabled = doc && !empty && !playing;
        break;
    case ID_MOVE_DOWN:
    case ID_MOVE_UP:
    case ID_ARRANGE:
        // These act on the focused row, so having rows is not enough.
        state.enabled = doc && GetFocusedRow() >= 0 && !playing;
        break;
    case ID_LIST:
        state.checked = IsListMode() ? 1 : 0;
        break;
    case ID_DETAILS:
        state.checked = IsListMode() ? 0 : 1;
        break;
    default:
        // An unknown id counts as disabled, and OnCommand() therefore drops it.
        state.enabled = false;
        break;
    }
    return state;
}

void CActionView::OnCommand(int id)
{
    // Menu state and keys rest on the same test, so a key cannot run what the menu shows disabled.
    // A refused command is not traced either.
    if (!GetCommandState(id).enabled)
        return;
    TraceCommand(id);
    switch (id) {
    case ID_SELECT_ALL:
        // The last row is valid because the state check has already refused an empty list. Column
        // 0 is enough, since the Rows flag widens it to whole rows.
        m_selection->select(QItemSelection(m_model->index(0, 0), m_model->index(m_model->GetRowCount() - 1, 0)),
                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    case ID_MOVE_DOWN:
        OnMoveDown();
        break;
    case ID_MOVE_UP:
        OnMoveUp();
        break;
    case ID_EDIT_EVENT:
        OnEditEvent();
        break;
    case ID_DELETE_EVENTS:
        OnDeleteEvents();
        break;
    case ID_AUTO_MIX:
        OnAutoMix();
        break;
    case ID_ARRANGE:
        OnArrange();
        break;
    case ID_LIST:
        OnList();
        break;
    case ID_DETAILS:
        OnDetails();
        break;
    default:
        break;
    }
}

QMenu* CActionView::GetCommandMenu()
{
    return m_menu->GetMenuBarMenu();
}

QAction* CActionView::FindCommand(int id) const
{
    if (QAction* action = m_menu->Find(id)) {
        // The state is worked out at each lookup, so the action is up to date only as of this
        // call.
        const CommandState state = GetCommandState(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked == 1);
        return action;
    }
    return nullptr;
}

void CActionView::OnMoveDown()
{
    const int row = GetFocusedRow();
    // The last row has nothing below it to change places with, and -1 means no focus.
    if (row >= 0 && row + 1 < m_model->GetRowCount())
        ExchangeRows(row, row + 1);
}

void CActionView::OnMoveUp()
{
    const int row = GetFocusedRow();
    if (row > 0)
        ExchangeRows(row, row - 1);
}

void CActionView::OnEditEvent()
{
    const CDeckoraDoc* doc = GetDocument();
    if (!doc || doc->IsMixPlaying())
        return;
    if (CAction* action = m_model->GetAction(GetFocusedRow()))
        m_dialogs->EditEvent(*this, action);
}

void CActionView::OnDeleteEvents()
{
    m_commands->DeleteSelected();
}

void CActionView::OnAutoMix()
{
    m_commands->AutoMix();
}

void CActionView::OnArrange()
{
    if (GetDocument())
        m_commands->Arrange(m_dialogs->AskTimeOffset(this));
}

void CActionView::OnList()
{
    if (IsListMode())
        return;
    // The model holds the mode that GetItemView() reads, so it changes together with the stack's
    // page; otherwise events would be filtered for the hidden view.
    m_model->SetListMode(true);
    m_stack->setCurrentWidget(m_listView);
}

void CActionView::OnDetails()
{
    if (!IsListMode())
        return;
    m_model->SetListMode(false);
    m_stack->setCurrentWidget(m_report);
}

void CActionView::ExchangeRows(int a, int b)
{
    m_commands->ExchangeRows(a, b);
}

void CActionView::UpdateAction(int row, CAction* action)
{
    m_commands->UpdateAction(row, action);
}

void CActionView::BuildAutoMix(int start, int interval, int firstRow, const CFade& fadeIn, const CFade& fadeOut,
                               int selectedOnly)
{
    m_commands->BuildAutoMix(start, interval, firstRow, fadeIn, fadeOut, selectedOnly);
}

void CActionView::OnDropFiles(const std::vector<std::string>& paths)
{
    m_commands->DropFiles(paths);
}

void CActionView::SetDialogs(std::unique_ptr<CSequencerDialogs> dialogs)
{
    // A null argument keeps the present dialogs, so m_dialogs can be used without a test.
    if (dialogs)
        m_dialogs = std::move(dialogs);
}

// ---- Events

bool CActionView::event(QEvent* e)
{
    if (WindowMessageEvent::Is(e)) {
        const auto* message = static_cast<WindowMessageEvent*>(e);
        switch (message->message()) {
        case WM_SELECT_AT_TIME:
            SelectAtTime(static_cast<int>(message->lParam()));
            break;
        case WM_SELECT_ITEM:
            SelectItem(static_cast<int>(message->lParam()));
            break;
        case WM_SET_ELAPSED_TEXT:
            // The row travels in wParam and the time in lParam.
            SetElapsedText(static_cast<int>(message->wParam()), static_cast<int>(message->lParam()));
            break;
        default:
            break;
        }
        // Unknown window messages are also taken as handled and do not reach QWidget.
        return true;
    }
    return QWidget::event(e);
}

bool CActionView::eventFilter(QObject* watched, QEvent* e)
{
    // Only the form in front is handled; events of the hidden one go to the base class.
    QAbstractItemView* view = GetItemView();
    if (watched == view && e->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(e));
    if (watched != view->viewport())
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return HandleMouse(view, static_cast<QMouseEvent*>(e));
    case QEvent::ContextMenu: {
        const auto* menuEvent = static_cast<QContextMenuEvent*>(e);
        OnContextMenu(menuEvent->globalPos(), menuEvent->reason() == QContextMenuEvent::Keyboard);
        return true;
    }
    default:
        return QWidget::eventFilter(watched, e);
    }
}

// True stops the key here; false lets the item view handle it, as with the arrow keys.
bool CActionView::HandleKey(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Delete: {
        const CDeckoraDoc* doc = GetDocument();
        // While the mix plays the key does nothing but is still consumed. A missing document
        // passes this test and is refused by OnCommand().
        if (!doc || !doc->IsMixPlaying())
            OnCommand(ID_DELETE_EVENTS);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnCommand(ID_EDIT_EVENT);
        return true;
    case Qt::Key_A:
    case Qt::Key_M:
        // Ctrl+A and Ctrl+M reach here only when their command is disabled: the
        // item view's own select-all must not run instead.
        if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
            return false;
        OnCommand(e->key() == Qt::Key_A ? ID_SELECT_ALL : ID_AUTO_MIX);
        return true;
    default:
        return false;
    }
}

bool CActionView::HandleMouse(QAbstractItemView* view, QMouseEvent* e)
{
    // The drag helper is given screen coordinates, which stay meaningful when the pointer leaves
    // the view.
    const QPoint global = e->globalPosition().toPoint();
    if (m_drag->IsDragging()) {
        if (e->type() == QEvent::MouseMove)
            m_drag->Move(global);
        else if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)
            m_drag->Drop(global);
        // Other buttons wait for the drop.
        return true;
    }
    const QModelIndex index = view->indexAt(e->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() == Qt::LeftButton) {
            // Remembers where a drag could begin, -1 over blank space. The press is not consumed,
            // so the view still makes its selection.
            m_pressRow = row;
            m_pressPos = e->position().toPoint();
            if (row >= 0)
                OnLeftPress(row);
        }
        return false;
    case QEvent::MouseMove:
        // Small movements of a held button are still a click. With a start distance of 10, 6
        // pixels right and 4 down are enough.
        if (m_pressRow >= 0 && (e->buttons() & Qt::LeftButton)
            && (e->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            const int dragged = m_pressRow;
            // Cleared before the drag begins, so the same press cannot start a second one. The row
            // dragged is the one pressed, not the one now under the pointer.
            m_pressRow = -1;
            m_drag->Begin(dragged, global);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_pressRow = -1;
        return false;
    case QEvent::MouseButtonDblClick:
        if (e->button() == Qt::LeftButton && row >= 0) {
            OnDoubleClick(row);
            // Consumed, so the view's own double click handling does not run as well.
            return true;
        }
        return false;
    default:
        return false;
    }
}

void CActionView::OnLeftPress(int row)
{
    CDeckoraDoc* doc = GetDocument();
    const CAction* action = m_model->GetAction(row);
    // While the clock runs, a press must not move the time shown.
    if (!doc || !action || doc->m_clockRunning)
        return;
    // The clock is unsigned: a start of -1 would otherwise become 4294967295.
    doc->m_frozenClock = static_cast<std::uint32_t>(std::max(action->GetStart(), 0));
    doc->UpdateTimeDisplay();
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowMixTime(doc->m_frozenClock);
}

void CActionView::OnDoubleClick(int row)
{
    CDeckoraDoc* doc = GetDocument();
    const CAction* action = m_model->GetAction(row);
    if (!doc || !action)
        return;
    SetFocusedRow(row, false);
    // A mix that plays jumps to the action. Otherwise the clock is put at the action's start
    // first, and then the mix is started.
    if (doc->IsMixPlaying()) {
        doc->GoToSequenceAction(row);
        return;
    }
    doc->m_frozenClock = static_cast<std::uint32_t>(std::max(action->GetStart(), 0));
    doc->StartMix();
}

void CActionView::OnContextMenu(const QPoint& globalPos, bool keyboard)
{
    if (m_drag->IsDragging())
        return;
    QMenu* menu = m_menu->GetContextMenu();
    // A menu asked for by key has no pointer position, so -1, -1 is passed in its place.
    if (keyboard)
        ShowContextMenu(GetItemView()->viewport(), -1, -1, menu);
    else
        ShowContextMenu(GetItemView()->viewport(), globalPos.x(), globalPos.y(), menu);
}

void CActionView::ShowEventPane(int row)
{
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowEventCount(row + 1, m_model->GetRowCount());
}

void CActionView::dragEnterEvent(QDragEnterEvent* e)
{
    // Qt sends the later move and drop events only if the enter event is accepted, so a drag
    // without local files ends here.
    if (!DroppedLocalFiles(e->mimeData()).empty())
        e->acceptProposedAction();
}

void CActionView::dragMoveEvent(QDragMoveEvent* e)
{
    if (!DroppedLocalFiles(e->mimeData()).empty())
        e->acceptProposedAction();
}

void CActionView::dropEvent(QDropEvent* e)
{
    // Collected before the event is accepted, so a drop that yields no local files stays
    // unaccepted.
    std::vector<std::string> paths = DroppedLocalFiles(e->mimeData());
    if (paths.empty())
        return;
    e->acceptProposedAction();
    OnDropFiles(paths);
}
