/*
 * Builds the sequencer's commands once as actions and refills one menu from them on each request.
 * View commands run through the view's OnCommand, while the mix commands go to the main frame and
 * are kept in a second map because their enabling rules and lookup differ. Every fill refreshes
 * the states first, then clears the menu and adds the entries in a fixed order. The view is the
 * parent of the actions, so the menu and both maps only refer to them.
 */
#include "views/sequencer/ActionViewMenu.h"

#include "app/DeckoraDoc.h"
#include "desk/MainFrame.h"
#include "views/ActionView.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <utility>

namespace {

// The main frame's mix commands in menu 170.
constexpr std::pair<int, const char*> kMixCommands[] = {
    {8058, "&Delete All"}, {8049, "&Play Mix"}, {8051, "&Stop Mix"}, {8060, "&Reset"}};

} // namespace

CActionViewMenu::CActionViewMenu(CActionView& view)
    : m_view(view)
    , m_menu(std::make_unique<QMenu>())
{
    Add(CActionView::ID_SELECT_ALL, "Select &all items\tCtrl+A");
    Add(CActionView::ID_MOVE_DOWN, "Down into the list");
    Add(CActionView::ID_MOVE_UP, "Up into the list");
    Add(CActionView::ID_EDIT_EVENT, "&Edit\tEnter")->setStatusTip(QStringLiteral("Edit current media or event"));
    Add(CActionView::ID_DELETE_EVENTS, "&Delete")->setStatusTip(QStringLiteral("Delete current media or event"));
    Add(CActionView::ID_AUTO_MIX, "A&uto mix\tCtrl+M");
    Add(CActionView::ID_ARRANGE, "A&rrange");
    Add(CActionView::ID_LIST, "&List")->setCheckable(true);
    Add(CActionView::ID_DETAILS, "&Details")->setCheckable(true);
    for (const auto& [id, text] : kMixCommands)
        MixCommand(id, text);
    m_menu->setObjectName(QString::number(CActionView::IDR_CONTEXT_MENU));
    // The main accelerators' Ctrl+A and Ctrl+M reach the sequencer while it has the focus.
    for (const auto& [id, key] : {std::pair{int(CActionView::ID_SELECT_ALL), QKeySequence(Qt::CTRL | Qt::Key_A)},
                                  std::pair{int(CActionView::ID_AUTO_MIX), QKeySequence(Qt::CTRL | Qt::Key_M)}}) {
        QAction* action = Find(id);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_view.addAction(action);
    }
}

// Defined here, where QMenu is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
CActionViewMenu::~CActionViewMenu() = default;

QAction* CActionViewMenu::Add(int id, const char* text)
{
    auto* action = new QAction(QString::fromLatin1(text), &m_view);
    action->setData(id);
    // The handler reaches the view through this object, which must therefore live as long as the
    // action can be triggered.
    QObject::connect(action, &QAction::triggered, &m_view, [this, id] { m_view.OnCommand(id); });
    m_actions[id] = action;
    return action;
}

QAction* CActionViewMenu::MixCommand(int id, const char* text)
{
    auto* action = new QAction(QString::fromLatin1(text), &m_view);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, &m_view, [id] {
        // The frame is looked up at each trigger, not when the action is made, so the menu can be
        // built before there is a frame; without one the command does nothing.
        if (CMainFrame* frame = CMainFrame::Get())
            frame->OnMixCommand(id);
    });
    m_mixActions[id] = action;
    return action;
}

QAction* CActionViewMenu::Find(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// Sets only the actions made here. A mix action that the frame supplies itself keeps the state the
// frame gave it.
void CActionViewMenu::UpdateStates()
{
    for (const auto& [id, action] : m_actions) {
        const CActionView::CommandState state = m_view.GetCommandState(id);
        action->setEnabled(state.enabled);
        if (action->isCheckable())
            action->setChecked(state.checked == 1);
    }
    // The frame's update rules of the mix commands it does not hold yet.
    const CDeckoraDoc* doc = m_view.GetDoc();
    const bool actions = doc && doc->m_sequence.GetSize() > 0;
    const bool playing = doc && doc->IsMixPlaying();
    for (const auto& [id, action] : m_mixActions) {
        // No document or no frame disables all four mix commands, and the && chains below then
        // never reach the null doc. With three events in a playing mix, 8049 and 8060 are enabled
        // but 8058 is not; 8051 depends on the media count alone.
        bool enabled = doc != nullptr && CMainFrame::Get() != nullptr;
        if (id == 8049)
            enabled = enabled && actions;
        else if (id == 8051)
            enabled = enabled && doc->GetMediaCount() > 0;
        else if (id == 8058)
            enabled = enabled && actions && !playing;
        action->setEnabled(enabled);
    }
}

QAction* CActionViewMenu::FindMixCommand(int id) const
{
    // The frame's own command once it has one.
    if (CMainFrame* frame = CMainFrame::Get())
        if (QAction* own = frame->FindCommand(id))
            return own;
    const auto it = m_mixActions.find(id);
    return it == m_mixActions.end() ? nullptr : it->second;
}

// Returns the same QMenu object as GetContextMenu, still owned here. A later GetContextMenu call
// clears the entries added below, so the menu has to be fetched again before each use.
QMenu* CActionViewMenu::GetMenuBarMenu()
{
    FillContextMenu();
    m_menu->addSeparator();
    for (int id : {CActionView::ID_SELECT_ALL, CActionView::ID_MOVE_DOWN, CActionView::ID_MOVE_UP,
                   CActionView::ID_AUTO_MIX, CActionView::ID_ARRANGE})
        m_menu->addAction(Find(id));
    return m_menu.get();
}

QMenu* CActionViewMenu::GetContextMenu()
{
    FillContextMenu();
    return m_menu.get();
}

void CActionViewMenu::FillContextMenu()
{
    UpdateStates();
    // Clearing deletes the separators, which the menu owns, but not the commands, whose parent is
    // the view. Without it each call would add the entries once more.
    m_menu->clear();
    m_menu->addAction(Find(CActionView::ID_EDIT_EVENT));
    m_menu->addAction(FindMixCommand(8058));
    m_menu->addAction(Find(CActionView::ID_DELETE_EVENTS));
    m_menu->addAction(FindMixCommand(8049));
    m_menu->addAction(FindMixCommand(8051));
    m_menu->addAction(FindMixCommand(8060));
    m_menu->addSeparator();
    m_menu->addAction(Find(CActionView::ID_LIST));
    m_menu->addAction(Find(CActionView::ID_DETAILS));
}
