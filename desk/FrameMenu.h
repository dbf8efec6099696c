#pragma once
#include <QString>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

// Menu 100: the frame's menus built from its command actions. Each entry names
// its menu path and command id; a command the frame does not hold is left out.
// Every menu refreshes the command states as it opens. UI thread only.
class CFrameMenu {
public:
    struct Entry {
        const char* path; // "&File", "&File/&Options" ...
        int id;           // 0 = a separator
    };
    using CommandLookup = std::function<QAction*(int id)>;

    // The entries in menu order.
    static const std::vector<Entry>& Entries();
    // Fills the bar; aboutToShow of every menu calls update.
    static void Build(QMenuBar* bar, const CommandLookup& lookup, const std::function<void()>& update);
    // A menu put before `before` on the bar that shows, each time it opens, the
    // actions of a view's own menu (none while the source gives null).
    static QMenu* AddViewMenu(QMenuBar* bar, const QString& title, QAction* before,
                              const std::function<QMenu*()>& source);
    // The menu path of a command in the menus ("&Mix" ...), empty when it has none.
    static QString PathOf(int id);
};
