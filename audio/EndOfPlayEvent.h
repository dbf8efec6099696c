#pragma once
// The end-of-play message (WM_USER+28) as a Qt event. A deck's feeder thread
// posts it to the window its output card was opened with; Qt delivers it later
// on the receiver's own thread, never inside the feeder's pass.
//
// The receiver (the main frame) tells it apart by type:
//     if (e->type() == CEndOfPlayEvent::EventType()) {
//         auto* m = static_cast<CEndOfPlayEvent*>(e); ... m->LParam() is the media ...
//     }
// in its event() or customEvent() override.
#include <QEvent>

#include <atomic>
#include <cstdint>

class QObject;

class CEndOfPlayEvent : public QEvent {
public:
    static constexpr int kMessage = 1024 + 28;

    CEndOfPlayEvent(std::uintptr_t wParam, void* lParam);

    static QEvent::Type EventType();
    int Message() const { return kMessage; }
    std::uintptr_t WParam() const { return m_wParam.load(std::memory_order_acquire); }
    void* LParam() const { return m_lParam.load(std::memory_order_acquire); }

    // Queues the message for `window`; nothing without a window. Safe on any thread.
    static void Post(QObject* window, std::uintptr_t wParam, void* lParam);

private:
    // Written on the feeder thread, read on the receiver's. Qt's event queue lock
    // orders the two, but it lives in an uninstrumented library, so the race
    // detector cannot see it; the release/acquire pair states the hand-over itself.
    std::atomic<std::uintptr_t> m_wParam{0};
    std::atomic<void*> m_lParam{nullptr};
};
