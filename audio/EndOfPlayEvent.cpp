/*
 * Carries two message values to a window's thread through Qt's event queue.
 */
#include "audio/EndOfPlayEvent.h"

#include <QCoreApplication>

CEndOfPlayEvent::CEndOfPlayEvent(std::uintptr_t wParam, void* lParam)
    : QEvent(EventType())
{
    m_wParam.store(wParam, std::memory_order_release);
    m_lParam.store(lParam, std::memory_order_release);
}

QEvent::Type CEndOfPlayEvent::EventType()
{
    // Registered once, on first use, so later calls compare against the same id.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void CEndOfPlayEvent::Post(QObject* window, std::uintptr_t wParam, void* lParam)
{
    // The queue deletes the event after delivery, hence the heap allocation.
    if (window)
        QCoreApplication::postEvent(window, new CEndOfPlayEvent(wParam, lParam));
}
