#pragma once
// Window messages between threads and windows: a numbered message with two
// values, posted to (or sent to) a receiving QObject as a Qt event.
// Contract: PostWindowMessage may be called from any thread, including audio
// threads (it allocates one small event and never blocks); the receiver
// handles the event on its own thread, in its event() override, through
// WindowMessageEvent::Is and the accessors. SendWindowMessage delivers at once
// and must be called on the receiver's thread.
#include <QEvent>

#include <cstdint>

class QObject;

constexpr int kWmUser = 1024; // WM_USER

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(int message, std::uintptr_t wParam, std::intptr_t lParam);

    static QEvent::Type EventType();
    static bool Is(const QEvent* event) { return event->type() == EventType(); }

    int message() const { return m_message; }
    std::uintptr_t wParam() const { return m_wParam; }
    std::intptr_t lParam() const { return m_lParam; }

private:
    int m_message;
    std::uintptr_t m_wParam;
    std::intptr_t m_lParam;
};

// Queued for the receiver's thread; false when there is no receiver.
bool PostWindowMessage(QObject* receiver, int message, std::uintptr_t wParam, std::intptr_t lParam);
// Delivered at once on the calling thread; false when there is no receiver or it ignored the event.
bool SendWindowMessage(QObject* receiver, int message, std::uintptr_t wParam, std::intptr_t lParam);
