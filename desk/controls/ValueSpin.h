#pragma once
// The spin of the value boxes, a widget of our own: an up and a down half
// that step while held, faster the longer they are held (an acceleration
// table of seconds held and units a step), and the same steps from the arrow
// keys of the box's edit. Each step reports its units; the end of a scroll is
// reported once. UI thread only; its repeat reads the controls' clock.
#include <QBasicTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

class CValueSpin : public QWidget {
    Q_OBJECT
public:
    struct Accel {
        int seconds;
        int increment;
    };

    explicit CValueSpin(QWidget* parent = nullptr);

    void SetAccel(std::vector<Accel> table) { m_accel = std::move(table); }
    const std::vector<Accel>& GetAccel() const { return m_accel; }
    // The increment for a time held (ms).
    int IncrementAfter(std::uint32_t heldMs) const;

    // A step from the buddy's arrow keys (+1 up, -1 down), and their release.
    void StepKey(int direction);
    void EndKey();
    // The repeat of a held half; tests call it with the control clock set.
    void OnTimer();
    bool IsHeld() const { return m_direction != 0; }

signals:
    void stepped(int units);
    void scrollEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    std::vector<Accel> m_accel{{0, 1}};
    int m_direction = 0;
    std::uint32_t m_pressTime = 0;
    bool m_keyHeld = false;
    QBasicTimer m_repeat;
};
