#pragma once
#include "app/SequencerWindow.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QAction;
class QItemSelectionModel;
class QListView;
class QStackedWidget;
class QTreeView;
class CAction;
class CActionImages;
class CActionListModel;
class CActionViewCommands;
class CActionViewDrag;
class CActionViewMenu;
class CDeckoraDoc;
class CFade;
class CSequencerDialogs;

// The sequencer: the document's mix sequence, one row per action in start
// order (row i = sequence entry i, whose row index is i). A report view (type,
// media, start, duration, "Time past") and a list view (start and media) share
// one model and one selection; a stack shows one of them. The user selects,
// edits, deletes, moves, re-times and drags events here, drops sound files to
// append them to the mix and builds an automatic mix; the commands' work is
// done by CActionViewCommands, the row drag by CActionViewDrag. While a mix
// plays the action engine selects the running event and writes its audible
// position into "Time past" (one cell reported changed per call). UI thread
// only; it reads nothing on the tick itself: the document and the action
// engine tell it of every change.
class CActionView : public QWidget, public CSequencerWindow {
    Q_OBJECT
public:
    enum {
        ID_SELECT_ALL = 8022,
        ID_MOVE_DOWN = 8023,
        ID_MOVE_UP = 8024,
        ID_EDIT_EVENT = 8030,
        ID_DELETE_EVENTS = 8032,
        ID_AUTO_MIX = 8062,
        ID_ARRANGE = 8063,
        ID_LIST = 8100,
        ID_DETAILS = 8101,
        IDR_CONTEXT_MENU = 170,
        WM_SELECT_AT_TIME = 0x404,
        WM_SELECT_ITEM = 0x405,
        WM_SET_ELAPSED_TEXT = 0x408,
    };

    explicit CActionView(QWidget* parent = nullptr);
    ~CActionView() override;

    // What the document and the action engine tell it.
    void OnUpdate(CDocumentView* sender, long hint, void* object) override;
    void SelectItem(int row) override;
    // SelectItem of the action's row index; nothing for null.
    void SelectAction(CAction* action);
    // The row playing at the time (with at least two rows), selected and focused without scrolling.
    void SelectAtTime(int ms);
    void SetElapsedText(int row, int ms) override;
    void ClearElapsedTexts() override;
    // The row's action, null outside the rows.
    void* GetActionAt(int row) const override;

    // What the media list and the mixer table use while they drag onto it
    // (virtual: their tests stand in a sequencer of their own).
    virtual int GetItemCount() const;
    // The row under a point of this widget, or -1.
    virtual int HitTest(const QPoint& point) const;
    // The drop-target mark (the row ghosted).
    virtual void SetItemCut(int on, int row);
    // Start texts of rows first .. end - 1 rewritten (column 2, or the list text in list mode).
    virtual void RefreshStartTexts(int first, int end);
    // The interface description's SEQUENCER colours and font, again after a reload.
    void RefreshInterface();

    // Rows.
    void ReloadRows();
    // Each row's action gets its row as row index.
    void RenumberRows();
    // Rows in start order, equal starts keeping their order; then renumbered.
    void SortByStart();
    CActionListModel& GetModel() const { return *m_model; }
    const CActionImages& GetImages() const { return *m_images; }

    // Focus and selection (shared by both modes).
    int GetFocusedRow() const;
    int GetSelectedCount() const;
    // The first selected row after the given one (-1: the first of all), or -1.
    int GetNextSelectedRow(int after) const;
    bool IsRowSelected(int row) const;
    void SelectRow(int row, bool on);
    // Selected and focused, scrolled into view when asked.
    void SetFocusedRow(int row, bool scroll);
    // The selection taken off the first selected row only.
    void DeselectFirstSelected();
    QAbstractItemView* GetItemView() const;
    QTreeView* GetReportView() const { return m_report; }
    QListView* GetListView() const { return m_listView; }
    int IsListMode() const;

    // Commands by id: their update state, and the command when enabled.
    struct CommandState {
        bool enabled = true;
        int checked = -1; // -1: no check mark
    };
    CommandState GetCommandState(int id) const;
    void OnCommand(int id);
    // The command as an action for menus (its text and state kept current).
    QAction* FindCommand(int id) const;
    // The sequencer's menu with its states refreshed (the frame's Sequencer menu shows it too).
    QMenu* GetCommandMenu();
    void OnMoveDown();
    void OnMoveUp();
    void OnEditEvent();
    void OnDeleteEvents();
    void OnAutoMix();
    void OnArrange();
    void OnList();
    void OnDetails();

    // What the dialogs and the drag call.
    void ExchangeRows(int a, int b);
    void UpdateAction(int row, CAction* action);
    void BuildAutoMix(int start, int interval, int firstRow, const CFade& fadeIn, const CFade& fadeOut,
                      int selectedOnly);
    // Files dropped from the desktop, appended to the mix in order.
    void OnDropFiles(const std::vector<std::string>& paths);

    CActionViewCommands& GetCommands() const { return *m_commands; }
    CActionViewDrag& GetDrag() const { return *m_drag; }
    CSequencerDialogs& GetDialogs() const { return *m_dialogs; }
    // Installs the windows the commands open (owned).
    void SetDialogs(std::unique_ptr<CSequencerDialogs> dialogs);
    CDeckoraDoc* GetDoc() const { return GetDocument(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ApplyInterfaceColors();
    void OnActionInserted(int index);
    void SelectFirstRow();
    bool HandleKey(QKeyEvent* event);
    bool HandleMouse(QAbstractItemView* view, QMouseEvent* event);
    void OnLeftPress(int row);
    void OnDoubleClick(int row);
    void OnContextMenu(const QPoint& globalPos, bool keyboard);
    void ShowEventPane(int row);

    std::unique_ptr<CActionImages> m_images;
    CActionListModel* m_model = nullptr;
    QStackedWidget* m_stack = nullptr;
    QTreeView* m_report = nullptr;
    QListView* m_listView = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    std::unique_ptr<CSequencerDialogs> m_dialogs;
    std::unique_ptr<CActionViewCommands> m_commands;
    std::unique_ptr<CActionViewDrag> m_drag;
    std::unique_ptr<CActionViewMenu> m_menu;
    // A left press on a row that may become a drag.
    int m_pressRow = -1;
    QPoint m_pressPos;
};
