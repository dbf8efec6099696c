#pragma once
#include <QPoint>

#include <map>
#include <memory>

class QAction;
class QMenu;
class CDeckoraView;

// The media list's commands as actions with their menu texts, and its context
// menu 173. An action runs its command through the view only when the view's
// update handler enables it; the frame's menus can take the same actions.
// UI thread only.
class CMediaListMenu {
public:
    explicit CMediaListMenu(CDeckoraView& view);
    ~CMediaListMenu();
    CMediaListMenu(const CMediaListMenu&) = delete;
    CMediaListMenu& operator=(const CMediaListMenu&) = delete;

    QAction* Find(int id) const;
    // Enabled and checked states from the view's update handler.
    void UpdateStates();
    // Menu 173, its states refreshed; the caller shows it.
    QMenu* GetContextMenu();
    // The list's commands for the frame's Media menu, states refreshed.
    QMenu* GetMenuBarMenu();

private:
    QAction* Add(int id, const char* text);
    void BuildContextMenu();
    void BuildMenuBarMenu();
    void AddBeatCounting(QMenu* menu);
    void AddOrderMenu(QMenu* menu);

    CDeckoraView& m_view;
    std::map<int, QAction*> m_actions;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QMenu> m_barMenu;
};
