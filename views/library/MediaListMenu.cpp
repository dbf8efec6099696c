/*
 * Creates one QAction per command of the view and arranges the same actions in two menus, the
 * context menu and the one for the menu bar. The constructor fills the id-to-action map from
 * kCommands, and both menus take their entries from that map through Find. Each menu is built on
 * its first request and then kept; its getter refreshes the states on every call. A triggered
 * action asks the view again whether the command is enabled before running it.
 */
#include "views/library/MediaListMenu.h"

#include "views/DeckoraView.h"
#include "views/library/MediaListCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <utility>

namespace {

// In a text, & marks the mnemonic letter and the part after a tab is the key shown at the right of
// the entry. That part is display only; it binds no key. Commands 8023, 8024 and 31940 stand in
// neither menu and are reached through Find.
struct CommandText {
    int id;
    const char* text;
};

// The view's commands with the texts of the menus that hold them.
constexpr CommandText kCommands[] = {
    {8016, "Add &Music"},
    {8017, "Add &Video"},
    {8020, "&Find\tCtrl+F"},
    {8021, "Find &Next\tCtrl+Shift+F"},
    {8022, "Select &all items\tCtrl+A"},
    {8023, "Down list"},
    {8024, "Up list"},
    {8030, "&Edit\tEnter"},
    {8031, "&Effects"},
    {8032, "&Delete"},
    {8033, "&Play\tSpace"},
    {8034, "&Stop\tBackSpace"},
    {8035, "Pause a Media"},
    {8036, "&Forward\tCrtl+Right"},
    {8037, "&Backward\tCtrl+Left"},
    {8038, "&Change path"},
    {8039, "&Save ID3 tag"},
    {8040, "&Manual"},
    {8041, "&Beat Matching"},
    {8042, "&Init Position"},
    {8043, "&Internet Link\tCtrl+Enter"},
    {8044, "&Display Wave"},
    {8045, "&Beat Counting auto "},
    {8046, "&Locations\tCtrl+L"},
    {8047, "&Save Info"},
    {8048, "&Load Info"},
    {8060, "&Reset"},
    {8061, "&Add to mix"},
    {8062, "A&uto mix\tCtrl+M"},
    {8100, "&List"},
    {8101, "&Details"},
    {31940, "No sort"},
    {31941, "&File"},
    {31942, "&Name"},
    {31943, "&Author"},
    {31944, "&Style"},
    {31945, "&Bpm"},
    {31946, "&Duration"},
    {31948, "&Album"},
    {31949, "&Year"},
    {31950, "&Channel"},
    {31951, "&File Extension"},
    {31952, "&Last play"},
    {31953, "&Pick"},
    {31954, "&Comment"},
    {31955, "&Remix"},
    {31956, "&File Length"},
    {31957, "&Random"},
    {31961, "&Increase"},
    {31962, "&Bpm increase"},
    {32045, "&Convert"},
    {32261, "Column properties"},
    {57634, "&Copy"},
    {57635, "Cu&t"},
    {57637, "&Paste"},
};

// The order of the Order submenu: the sixteen keys, then the two switches.
constexpr int kOrderMenu[] = {31941, 31942, 31943, 31944, 31945, 31946, 31948, 31949, 31950,
                              31951, 31952, 31953, 31954, 31955, 31956, 31957, 0, 31961, 31962};

} // namespace

CMediaListMenu::CMediaListMenu(CDeckoraView& view)
    : m_view(view)
{
    for (const CommandText& c : kCommands)
        Add(c.id, c.text);
    // The keys of the main accelerators that reach the list while it has the focus.
    const std::pair<int, QKeySequence> keys[] = {
        {8020, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {8021, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {8022, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {8062, QKeySequence(Qt::CTRL | Qt::Key_M)},
    };
    // Only these four actions get a working shortcut here. Adding the action to the view is what
    // makes the key live, and the context limits it to times when the view or one of its children
    // has the focus. Find's result is used unchecked, so an id listed in keys must also be in
    // kCommands.
    for (const auto& [id, key] : keys) {
        QAction* action = Find(id);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_view.addAction(action);
    }
}

// Defined here because the unique_ptr members need the complete QMenu, which the header only
// declares.
CMediaListMenu::~CMediaListMenu() = default;

QAction* CMediaListMenu::Add(int id, const char* text)
{
    // The view is the parent, not a menu, since one action appears in both menus and must survive
    // either of them.
    auto* action = new QAction(QString::fromUtf8(text), &m_view);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, &m_view, [this, id] {
        // A menu shown a while ago, or a key, may find the command disabled by now.
        if (m_view.GetCommandState(id).enabled)
            m_view.OnCommand(id);
    });
    m_actions[id] = action;
    return action;
}

QAction* CMediaListMenu::Find(int id) const
{
    // An unknown id gives nullptr. The menu builders don't test for it, so an id they list must
    // have its line in kCommands.
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMediaListMenu::UpdateStates()
{
    for (auto& [id, action] : m_actions) {
        const CDeckoraView::CommandState state = m_view.GetCommandState(id);
        // A negative checked value means the command has no check mark at all, 0 means unchecked
        // and other values checked. Checkable is set first because Qt ignores setChecked on an
        // action that isn't checkable.
        action->setEnabled(state.enabled);
        action->setCheckable(state.checked >= 0);
        if (state.checked >= 0)
            action->setChecked(state.checked != 0);
    }
}

void CMediaListMenu::BuildContextMenu()
{
    // The QMenu has no parent widget; the unique_ptr owns it, and the submenus belong to it.
    m_menu = std::make_unique<QMenu>();
    QMenu* menu = m_menu.get();
    QMenu* add = menu->addMenu(QStringLiteral("&Add"));
    add->addAction(Find(8016));
    add->addAction(Find(8017));
    menu->addAction(Find(8030));
    menu->addAction(Find(8031));
    AddBeatCounting(menu);
    menu->addAction(Find(8041));
    menu->addAction(Find(8042));
    menu->addSeparator();
    menu->addAction(Find(8032));
    menu->addAction(Find(8060));
    menu->addSeparator();
    menu->addAction(Find(8061));
    AddOrderMenu(menu);
    menu->addSeparator();
    menu->addAction(Find(8100));
    menu->addAction(Find(8101));
    menu->addSeparator();
    menu->addAction(Find(8043));
    menu->addAction(Find(32261));
}

void CMediaListMenu::AddBeatCounting(QMenu* menu)
{
    QMenu* beats = menu->addMenu(QStringLiteral("&Beat Counting "));
    beats->addAction(Find(8040));
    // In this submenu the automatic count reads as its sibling does.
    auto* automatic = new QAction(QStringLiteral("&Auto "), menu);
    automatic->setData(8045);
    // The copy runs no command itself but triggers the real action 8045, so the state check in
    // Add's handler applies to it too.
    QObject::connect(automatic, &QAction::triggered, Find(8045), &QAction::trigger);
    // UpdateStates changes only the mapped actions, and this copy isn't in the map. It follows
    // 8045 through its changed signal; with the copy as context object, the connection ends when
    // its menu is deleted.
    QObject::connect(Find(8045), &QAction::changed, automatic,
                     [automatic, source = Find(8045)] { automatic->setEnabled(source->isEnabled()); });
    // The signal reports later changes only, so the present state is copied once by hand.
    automatic->setEnabled(Find(8045)->isEnabled());
    beats->addAction(automatic);
}

void CMediaListMenu::AddOrderMenu(QMenu* menu)
{
    QMenu* order = menu->addMenu(QStringLiteral("&Order"));
    for (int id : kOrderMenu) {
        // A 0 in the table stands for a separator, which works because no command has the id 0.
        if (id == 0)
            order->addSeparator();
        else
            order->addAction(Find(id));
    }
}

void CMediaListMenu::BuildMenuBarMenu()
{
    m_barMenu = std::make_unique<QMenu>();
    QMenu* menu = m_barMenu.get();
    // The submenu is built anew rather than shared, but its entries are the same two actions as in
    // the context menu, so one state update serves both.
    QMenu* add = menu->addMenu(QStringLiteral("&Add"));
    add->addAction(Find(8016));
    add->addAction(Find(8017));
    for (int id : {8020, 8021, 8022})
        menu->addAction(Find(id));
    menu->addSeparator();
    for (int id : {8030, 8031, 8032})
        menu->addAction(Find(id));
    menu->addSeparator();
    for (int id : {8033, 8034, 8035, 8036, 8037, 8046})
        menu->addAction(Find(id));
    menu->addSeparator();
    AddBeatCounting(menu);
    for (int id : {8041, 8042, 8044, 8043})
        menu->addAction(Find(id));
    menu->addSeparator();
    for (int id : {8038, 8039, 8047, 8048, 32045})
        menu->addAction(Find(id));
    menu->addSeparator();
    for (int id : {8061, 8062, 8060})
        menu->addAction(Find(id));
    menu->addSeparator();
    AddOrderMenu(menu);
    for (int id : {8100, 8101, 32261})
        menu->addAction(Find(id));
    menu->addSeparator();
    for (int id : {57634, 57635, 57637})
        menu->addAction(Find(id));
}

QMenu* CMediaListMenu::GetMenuBarMenu()
{
    if (!m_barMenu)
        BuildMenuBarMenu();
    // Refreshed on every call, since the menu is kept and its actions still show the states of the
    // last update.
    UpdateStates();
    return m_barMenu.get();
}

QMenu* CMediaListMenu::GetContextMenu()
{
    if (!m_menu)
        BuildContextMenu();
    UpdateStates();
    return m_menu.get();
}
