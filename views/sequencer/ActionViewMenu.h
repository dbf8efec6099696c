#pragma once
#include <map>
#include <memory>

class QAction;
class QMenu;
class CActionView;

// The sequencer's commands as actions with their texts, and its context menu
// 170, which also holds four mix commands of the main frame (8058, 8049, 8051,
// 8060: the frame's own actions when it has them). An action runs its command
// through the view only when the view's update handler enables it; the frame's
// menus can take the same actions. UI thread only.
class CActionViewMenu {
public:
    explicit CActionViewMenu(CActionView& view);
    ~CActionViewMenu();
    CActionViewMenu(const CActionViewMenu&) = delete;
    CActionViewMenu& operator=(const CActionViewMenu&) = delete;

    QAction* Find(int id) const;
    // Enabled and checked states from the view's and the frame's update rules.
    void UpdateStates();
    // Menu 170 with its states refreshed; the caller shows it.
    QMenu* GetContextMenu();
    // The frame's Sequencer menu: menu 170, then select all, the moves, Auto mix and Arrange.
    QMenu* GetMenuBarMenu();

private:
    void FillContextMenu();
    QAction* Add(int id, const char* text);
    QAction* MixCommand(int id, const char* text);
    QAction* FindMixCommand(int id) const;

    CActionView& m_view;
    std::map<int, QAction*> m_actions;
    std::map<int, QAction*> m_mixActions;
    std::unique_ptr<QMenu> m_menu;
};
