#pragma once
// UI thread only; nothing here is read on the frame's tick.
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLineEdit;
class QTimer;

// The up-down control of the dialogs. Most owners use it as a relative stepper:
// each step moves the position by the increment of its acceleration table and
// reports (SB_THUMBPOSITION, position); the owner applies the signed step count
// to its edit and puts the position back to 0. Held down (mouse or arrow keys)
// it repeats, and the increment grows with the time held, read from a clock the
// tests can replace. With a buddy that shows the number, it is an ordinary
// absolute spin over that edit instead.
class StepSpin : public QWidget {
    Q_OBJECT
public:
    // The scroll codes the owner receives.
    enum { SB_THUMBPOSITION = 4, SB_ENDSCROLL = 8 };
    // From this long held on, a step moves by increment.
    struct Accel {
        int seconds;
        int increment;
    };
    using Clock = std::function<std::int64_t()>; // milliseconds

    explicit StepSpin(QWidget* parent = nullptr);

    void SetRange(int low, int high);
    int GetLow() const { return m_low; }
    int GetHigh() const { return m_high; }
    // Held within the range; shown in the buddy when it shows the number.
    void SetPos(int position);
    int GetPos() const { return m_pos; }
    // Sorted by time; an empty table steps by 1.
    void SetAccel(std::vector<Accel> table);
    const std::vector<Accel>& GetAccel() const { return m_accel; }
    // The increment of a step made this long after the press.
    int IncrementAfter(std::int64_t heldMs) const;
    // Null goes back to the steady clock.
    void SetClock(Clock clock);

    // The edit the arrow keys also step from. With showNumber the edit shows
    // the position and a step starts from the number typed in it.
    void SetBuddy(QLineEdit* edit, bool showNumber = false);
    QLineEdit* GetBuddy() const { return m_buddy; }

    // What the mouse and the keys do: a press steps once at once and repeats
    // while held; the release ends the scroll. direction +1 up, -1 down.
    void Press(int direction);
    void Repeat();
    void Release();
    bool IsHeld() const { return m_direction != 0; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The repeat delays of a held arrow.
    static constexpr int kFirstRepeatMs = 400;
    static constexpr int kRepeatMs = 100;

signals:
    // code SB_THUMBPOSITION after each step, SB_ENDSCROLL at the release.
    void scrolled(int code, int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Step();
    // Up and down on the spin or its buddy; true when the event was a stepping key.
    bool HandleKey(QKeyEvent* event, bool pressed);
    void ShowInBuddy();

    int m_low = -8191;
    int m_high = 8191;
    int m_pos = 0;
    std::vector<Accel> m_accel;
    Clock m_clock;
    QLineEdit* m_buddy = nullptr;
    bool m_showNumber = false;
    int m_direction = 0;
    std::int64_t m_pressTime = 0;
    QTimer* m_timer;
};
