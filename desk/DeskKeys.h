#pragma once
// The desk's own keys: the number pad (0 the mix, 1-9 strip n; with Ctrl or
// Alt the strip's other number-pad modes) and Shift/Ctrl + F1..F10 (go to or
// store a location of the selected strip). They act only while the focus is
// in the desk, and the keypad is told apart by the key event's keypad flag:
// a keypad shortcut sequence is never matched on X11. When the focus leaves
// the desk for another widget, the desk is told (it drops its selection).
// UI thread only.
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class CDeskKeys : public QObject {
    Q_OBJECT
public:
    // Watches the application's key events for the desk widget and its children.
    CDeskKeys(QWidget* desk, std::function<void(int command)> run, std::function<void()> left);
    ~CDeskKeys() override;

    // The desk command of a key: 7500, 7510-7518, 7560-7568 (Alt), 7570-7578 (Ctrl),
    // 8400-8409 (Shift+F1..F10), 8500-8509 (Ctrl+F1..F10); 0 for any other key.
    static int CommandOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool InDesk(const QObject* object) const;
    void FocusChanged(QWidget* old, QWidget* now);

    QWidget* m_desk;
    std::function<void(int)> m_run;
    std::function<void()> m_left;
};
