/*
 * Carries a numbered message and its two values in a custom Qt event, either queued on the heap or
 * delivered straight from the stack.
 */
#include "platform/win/WindowMessage.h"

#include <QCoreApplication>
#include <QObject>

WindowMessageEvent::WindowMessageEvent(int message, std::uintptr_t wParam, std::intptr_t lParam)
    : QEvent(EventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::EventType()
{
    // Registered once, on first use; a second registration would give another number and Is would
    // no longer match.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostWindowMessage(QObject* receiver, int message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!receiver)
        return false;
    // The queue takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(receiver, new WindowMessageEvent(message, wParam, lParam));
    return true;
}

bool SendWindowMessage(QObject* receiver, int message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!receiver)
        return false;
    WindowMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(receiver, &event);
}
