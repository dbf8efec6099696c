/*
 * Builds the frame's menu bar from one ordered table of menu paths and command ids. Build walks
 * the table once, creating each menu when its path first appears and filling it with the actions
 * the lookup returns. Menus made by AddViewMenu stand outside the table and are refilled from
 * another menu every time they open.
 */
#include "desk/FrameMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>

// Order here is order on screen. A slash in the path separates a sub-menu from its parent, and id
// 0 stands for a separator.
const std::vector<CFrameMenu::Entry>& CFrameMenu::Entries()
{
    static const std::vector<Entry> entries = {
        {"&File", 57600}, {"&File", 57601}, {"&File", 57603}, {"&File", 57604}, {"&File", 0},
        {"&File", 32221}, {"&File", 32222}, {"&File", 0},
        {"&File", 8000}, {"&File", 8001}, {"&File", 0},
        {"&File/&Options", 8002}, {"&File/&Options", 8003}, {"&File/&Options", 8004}, {"&File/&Options", 8005},
        {"&File/&Options", 8007}, {"&File/&Options", 8008}, {"&File/&Options", 8010},
        {"&File", 8015}, {"&File", 32044}, {"&File", 0}, {"&File", 32262}, {"&File", 0}, {"&File", 57665},

        {"&Mix", 8049}, {"&Mix", 8052}, {"&Mix", 8051}, {"&Mix", 8050}, {"&Mix", 8060}, {"&Mix", 0},
        {"&Mix", 8054}, {"&Mix", 8053}, {"&Mix", 8056}, {"&Mix", 8055}, {"&Mix", 8059}, {"&Mix", 0},
        {"&Mix", 8057}, {"&Mix", 8058}, {"&Mix", 8064}, {"&Mix", 0}, {"&Mix", 8065},

        {"&View", 59392}, {"&View", 59393}, {"&View", 234}, {"&View", 236}, {"&View", 9441}, {"&View", 8011},
        {"&View", 32043}, {"&View", 0}, {"&View", 8080}, {"&View", 8081}, {"&View", 8082}, {"&View", 0},
        {"&View", 8090}, {"&View", 8091},

        {"&Window/&Mixer", 8112}, {"&Window/&Mixer", 8113}, {"&Window/&Mixer", 8114}, {"&Window/&Mixer", 0},
        {"&Window/&Mixer", 8200}, {"&Window/&Mixer", 8201}, {"&Window/&Mixer", 8202}, {"&Window/&Mixer", 8203},
        {"&Window/&Mixer", 0}, {"&Window/&Mixer", 8210}, {"&Window/&Mixer", 8211}, {"&Window/&Mixer", 8212},
        {"&Window", 8115}, {"&Window", 8116}, {"&Window", 0}, {"&Window", 32307}, {"&Window", 32308},

        {"&Help", 32054}, {"&Help", 0}, {"&Help", 57664},
    };
    return entries;
}

QString CFrameMenu::PathOf(int id)
{
    // The first match wins, and the path is returned with its ampersands and slash; an id not in
    // the table gives an empty string.
    for (const Entry& e : Entries())
        if (e.id == id)
            return QString::fromLatin1(e.path);
    return {};
}

QMenu* CFrameMenu::AddViewMenu(QMenuBar* bar, const QString& title, QAction* before,
                               const std::function<QMenu*()>& source)
{
    auto* menu = new QMenu(title, bar);
    bar->insertMenu(before, menu);
    // The source is asked at each opening, so it may name a different menu every time; when it
    // returns null the menu stays empty.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, source] {
        // The actions stay the view's: clearing only takes them off this menu.
        menu->clear();
        if (QMenu* own = source())
            menu->addActions(own->actions());
    });
    return menu;
}

void CFrameMenu::Build(QMenuBar* bar, const CommandLookup& lookup, const std::function<void()>& update)
{
    std::map<QString, QMenu*> menus;
    const auto menuFor = [&](const QString& path) {
        // This reference stays in use while the parent lookup below may insert another key. A
        // std::map keeps references valid through insertions; a container that moves its elements
        // would not.
        QMenu*& menu = menus[path];
        if (menu)
            return menu;
        // For "&File/&Options" the slash is at 5, giving the parent "&File" and the title
        // "&Options".
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            menu = bar->addMenu(path);
        } else {
            QMenu* parent = menus[path.left(slash)];
            menu = parent ? parent->addMenu(path.mid(slash + 1)) : bar->addMenu(path.mid(slash + 1));
        }
        // The update runs just before each menu opens, so its states are fresh when shown.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [update] { update(); });
        return menu;
    };
    for (const Entry& e : Entries()) {
        const QString path = QString::fromLatin1(e.path);
        // A sub-menu comes where its first entry is, inside its parent.
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        // The parent has to exist first: "&Window/&Mixer" is listed ahead of the plain "&Window"
        // entries, and without this call it would land on the bar as a top-level menu.
        if (slash >= 0)
            menuFor(path.left(slash));
        QMenu* menu = menuFor(path);
        if (e.id == 0) {
            menu->addSeparator();
        } else if (QAction* action = lookup(e.id)) {
            // An id for which the lookup returns null is left out, while the separators around it
            // are still added.
            menu->addAction(action);
        }
    }
}
