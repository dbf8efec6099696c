#pragma once
#include "app/MediaListWindow.h"
#include "views/library/ListColumns.h"
#include "views/library/MediaListSort.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QItemSelectionModel;
class QStackedWidget;
class QTreeView;
class CDeckoraApp;
class CDeckoraDoc;
class CMedia;
class CMediaConverter;
class CMediaListCommands;
class CMediaListDelegate;
class CMediaListDialogs;
class CMediaListDrag;
class CMediaListImages;
class CMediaListMenu;
class CMediaListModeView;
class CMediaListModel;

// The find dialog's state kept by the list between searches.
struct CMediaFindState {
    std::vector<std::string> fieldNames; // "All", "Title", "Author", "Genre", "Album", "Comment"
    int field = 0;
    int matchCase = 0;
    std::string text;
    int wholeText = 0;
    int startRow = -1;
    int currentRow = -1;
    int foundOnce = 0;
};

// The media list view: the media base as the user sees it, one row per media
// in the document's own order (row i = list index i = document entry i). A
// report view (columns from the descriptors) and a wrapping list view share one
// model and one selection; a stack shows one of them. It adds dropped files,
// keeps check marks, reorders, copies and pastes rows, sorts, converts, and
// drags rows onto strips, the sequencer or another place in the list; its
// commands act on the selected media (CMediaListCommands). UI thread only; it
// reads nothing on the tick: the document and the action engine tell it of
// every change (hints, OnMediaState, UpdateLastPlayCell).
class CDeckoraView : public QWidget, public CMediaListWindow {
    Q_OBJECT
public:
    enum {
        WM_MEDIA_STATE = 0x406,
        ID_ADD_MUSIC = 8016,
        ID_ADD_VIDEO = 8017,
        ID_FIND = 8020,
        ID_FIND_NEXT = 8021,
        ID_SELECT_ALL = 8022,
        ID_MOVE_DOWN = 8023,
        ID_MOVE_UP = 8024,
        ID_LIST = 8100,
        ID_DETAILS = 8101,
        ID_CONVERT = 32045,
        ID_COLUMN_PROPERTIES = 32261,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
    };
    // The hint of rows appended by the drive scan (object = the first new index).
    static constexpr long kHintRowsAppended = 34;
    static constexpr long kHintTempoChanged = 32;

    explicit CDeckoraView(QWidget* parent = nullptr);
    ~CDeckoraView() override;

    // What the document tells it.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;
    void* GetActionAt(int row) const override;
    void OnList() override;
    void OnDetails();
    void UpdateItemImage(CMedia* media) override;
    void OnMediaState(int state, int row) override;
    void UpdateLastPlayCell(CMedia* media) override;
    void UpdateBpmCell(CMedia* media);
    void UpdateChannelCell(CMedia* media);
    int IsDragging() const override { return m_dragging; }
    // The row icon of the media's current state.
    static int GetStateImage(const CMedia& media);

    // The interface description's colours and font, again after a reload.
    void ApplyInterfaceColors();
    void RefreshInterface();

    // Rows. A row's media keeps the row as its list index.
    int GetRowCount() const;
    CMedia* GetMediaAt(int row) const;
    void InsertRow(int index, CMedia* media);
    void DeleteRow(int row);
    void UpdateRow(CMedia* media, bool full = true);
    void RenumberRows();
    void SwapRows(int a, int b);
    // "Media:%d/%d" of the focused row in status pane 3.
    void ShowPosition();
    int IsReportMode() const;
    void SetViewMode(bool report);
    // List mode when empty, report mode with exactly one row.
    void AdjustViewMode();

    // Focus and selection (shared by both modes).
    int GetFocusedRow() const;
    void SetFocusedRow(int row, bool select = true);
    bool IsRowSelected(int row) const;
    int GetSelectedCount() const;
    // The first selected row after the given one (-1: the first of all), or -1.
    int GetNextSelectedRow(int after) const;
    std::vector<int> GetSelectedRows() const;
    void SelectRow(int row, bool on);
    // The row under a point of the shown view's viewport, or -1.
    int RowAt(const QPoint& viewportPoint) const;
    // The shown item view (report or list).
    QAbstractItemView* GetItemView() const;
    QTreeView* GetReportView() const;

    // The check mark of a row flips.
    void ToggleCheck(int row);
    // Files dropped from the desktop, in order.
    void OnDropFiles(const std::vector<std::string>& paths);

    // Cut, copy and paste.
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    int GetCutRow() const;
    void ClearCutMark();
    const std::vector<CMedia*>& GetCopyBuffer() const { return m_copyBuffer; }

    // Commands by id: run, and their enabled/checked state (checked -1: no check mark).
    void OnCommand(int id);
    // The command, when its update handler enables it.
    void RunIfEnabled(int id);
    struct CommandState {
        bool enabled = true;
        int checked = -1;
    };
    CommandState GetCommandState(int id) const;
    QAction* FindCommand(int id) const;
    // The list's menu with its states refreshed (the frame's Media menu shows it too).
    QMenu* GetCommandMenu();
    void OnListCommand(int id);

    // Columns.
    CListColumns& GetColumns() { return m_columns; }
    void LoadColumnSettings();
    void SaveColumnSettings();
    // The shown columns' widths from their descriptors.
    void InsertColumns();
    void ReadColumnWidths();
    void ApplyColumns(int n);
    int FindColumn(int id) const { return m_columns.FindColumn(id); }
    void OnColumnProperties();

    // Sorting.
    CMediaListSort& GetSort() { return m_sort; }
    void OnSortCommand(int id);
    void OnHeaderItemClick(int position, Qt::MouseButton button);

    // Convert (32045).
    void OnConvert();
    bool CanConvert() const;

    CMediaListCommands& GetCommands() { return *m_commands; }
    CMediaListDrag& GetDrag() { return *m_drag; }
    CMediaConverter& GetConverter() { return *m_converter; }
    CMediaListModel& GetModel() { return *m_model; }
    const CMediaListImages& GetImages() const { return *m_images; }
    CMediaListDialogs& GetDialogs() { return *m_dialogs; }
    // Installs the windows the commands open (owned).
    void SetDialogs(std::unique_ptr<CMediaListDialogs> dialogs);
    CMediaFindState& GetFindState() { return m_find; }
    CDeckoraDoc* GetDoc() const { return GetDocument(); }

    // Set while rows are dragged (context menus wait for the drop).
    int m_dragging = 0;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Reload();
    void AppendRows(int first);
    void RemoveMediaRow(CMedia* media);
    bool HandleKey(QKeyEvent* event);
    bool HandleMouse(QObject* viewport, QMouseEvent* event);
    void OnDoubleClick(int row);
    void OnContextMenu(const QPoint& globalPos, bool keyboard);
    void FreeCopyBuffer();
    void OnCurrentChanged(int row);
    void PasteCut(int target);
    void PasteCopies(int target);

    CListColumns m_columns;
    CMediaListSort m_sort;
    CMediaFindState m_find;
    std::unique_ptr<CMediaListImages> m_images;
    CMediaListModel* m_model = nullptr;
    CMediaListDelegate* m_delegate = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTreeView* m_report = nullptr;
    CMediaListModeView* m_listView = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    std::unique_ptr<CMediaListDialogs> m_dialogs;
    std::unique_ptr<CMediaListCommands> m_commands;
    std::unique_ptr<CMediaListDrag> m_drag;
    std::unique_ptr<CMediaConverter> m_converter;
    std::unique_ptr<CMediaListMenu> m_menu;
    std::vector<CMedia*> m_copyBuffer; // owned clones
    int m_lastHeaderColumn = -1;
    // A left press on a row that may become a drag.
    int m_pressRow = -1;
    QPoint m_pressPos;
};
