/*
 * An event filter on the whole application turns key events inside the desk into command numbers
 * for the run callback. A key can arrive first as a shortcut override, which is only claimed, and
 * then as the press that runs the command. Separately, the left callback fires when focus goes
 * from the desk to a widget outside it.
 */
#include "desk/DeskKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

CDeskKeys::CDeskKeys(QWidget* desk, std::function<void(int)> run, std::function<void()> left)
    : QObject(desk)
    , m_desk(desk)
    , m_run(std::move(run))
    , m_left(std::move(left))
{
    // Key events are delivered to the focused child, so a filter on the desk widget alone would
    // miss them; InDesk narrows the stream again.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &CDeskKeys::FocusChanged);
}

CDeskKeys::~CDeskKeys()
{
    qApp->removeEventFilter(this);
}

int CDeskKeys::CommandOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers all = event.modifiers();
    const Qt::KeyboardModifiers mods = all & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (all & Qt::KeypadModifier) {
        // With Num Lock off the keypad sends arrows, Home and the like, which end here with 0 and
        // pass on.
        if (key < Qt::Key_0 || key > Qt::Key_9)
            return 0;
        const int n = key - Qt::Key_0;
        if (n == 0)
            return mods == Qt::NoModifier ? 7500 : 0;
        // Keypad 3 gives 7512 plain, 7572 with Ctrl and 7562 with Alt. The modifiers must match
        // exactly, so Ctrl+Alt+3 gives 0.
        if (mods == Qt::NoModifier)
            return 7510 + n - 1;
        if (mods == Qt::ControlModifier)
            return 7570 + n - 1;
        if (mods == Qt::AltModifier)
            return 7560 + n - 1;
        return 0;
    }
    if (key < Qt::Key_F1 || key > Qt::Key_F10)
        return 0;
    if (mods == Qt::ShiftModifier)
        return 8400 + key - Qt::Key_F1;
    if (mods == Qt::ControlModifier)
        return 8500 + key - Qt::Key_F1;
    return 0;
}

bool CDeskKeys::InDesk(const QObject* object) const
{
    if (!object || !object->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget == m_desk || m_desk->isAncestorOf(widget);
}

bool CDeskKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !InDesk(watched))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int command = CommandOf(*key);
    if (!command)
        return false;
    // The desk keeps its keys: no window shortcut takes them first.
    event->accept();
    // A held key runs its command once; its repeats are still swallowed below.
    if (type == QEvent::KeyPress && !key->isAutoRepeat() && m_run)
        m_run(command);
    return true;
}

void CDeskKeys::FocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another widget leaves the desk; a window losing activation does not.
    if (now && InDesk(old) && !InDesk(now) && m_left)
        m_left();
}
