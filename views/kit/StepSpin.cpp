/*
 * Draws an up and a down button and steps a bounded position while one of them is held. A press
 * from the mouse, or from an arrow key here or in the buddy edit, goes to Press, which takes the
 * first step at once; further steps come from the timer for the mouse and from key auto-repeat for
 * the keyboard. All of them pass through Step, which speeds up with the time held, updates the
 * buddy and reports the move. Release ends the hold with a closing report.
 */
#include "views/kit/StepSpin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// A steady clock, so that a change of the system time cannot disturb the measured hold.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

StepSpin::StepSpin(QWidget* parent)
    : QWidget(parent), m_clock(SteadyMilliseconds), m_timer(new QTimer(this))
{
    // Focus comes by Tab only, so a click on the spin leaves the focus in the edit being stepped.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The first timeout follows the longer or shorter first delay set in Press; from then on
        // the timer runs at the repeat rate.
        m_timer->setInterval(kRepeatMs);
        Repeat();
    });
}

void StepSpin::SetRange(int low, int high)
{
    // Bounds may come in either order. The position is then brought inside the new range and shown
    // again.
    m_low = std::min(low, high);
    m_high = std::max(low, high);
    SetPos(m_pos);
}

void StepSpin::SetPos(int position)
{
    // Emits nothing, so a handler of scrolled can set the position without starting a loop.
    m_pos = std::clamp(position, m_low, m_high);
    ShowInBuddy();
}

void StepSpin::SetAccel(std::vector<Accel> table)
{
    // IncrementAfter relies on ascending times. The sort is stable, so of two entries with the
    // same time the one given later wins.
    std::stable_sort(table.begin(), table.end(), [](const Accel& a, const Accel& b) { return a.seconds < b.seconds; });
    m_accel = std::move(table);
}

int StepSpin::IncrementAfter(std::int64_t heldMs) const
{
    int increment = 1;
    // The last entry reached decides. With 0 s giving 1 and 2 s giving 5, a hold of 1999 ms steps
    // by 1 and one of 2000 ms by 5.
    for (const Accel& a : m_accel)
        if (heldMs >= static_cast<std::int64_t>(a.seconds) * 1000)
            increment = a.increment;
    return increment;
}

void StepSpin::SetClock(Clock clock)
{
    // An empty clock restores the steady one. A replacement must count in milliseconds too.
    m_clock = clock ? std::move(clock) : Clock(SteadyMilliseconds);
}

void StepSpin::SetBuddy(QLineEdit* edit, bool showNumber)
{
    // The former buddy must lose the filter, or its arrow keys would still arrive here. A null
    // edit just detaches.
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = edit;
    m_showNumber = showNumber && edit;
    if (m_buddy)
        m_buddy->installEventFilter(this);
    ShowInBuddy();
}

void StepSpin::Press(int direction)
{
    if (direction == 0)
        return;
    m_direction = direction > 0 ? 1 : -1;
    // Taken before the first step, which measures its held time from here.
    m_pressTime = m_clock();
    // A number typed into the buddy is where the step starts from.
    if (m_showNumber) {
        bool ok = false;
        const int typed = m_buddy->text().trimmed().toInt(&ok);
        // Text that is no whole number leaves the position as it was, and the step then overwrites
        // the text.
        if (ok)
            m_pos = std::clamp(typed, m_low, m_high);
    }
    Step();
    m_timer->start(kFirstRepeatMs);
    update();
}

void StepSpin::Repeat()
{
    // Does nothing unless a button or key is held, so a stray repeat cannot move the position.
    if (m_direction != 0)
        Step();
}

void StepSpin::Release()
{
    // A release without a press is ignored, so SB_ENDSCROLL is sent once for each hold.
    if (m_direction == 0)
        return;
    m_direction = 0;
    m_timer->stop();
    update();
    emit scrolled(SB_ENDSCROLL, m_pos);
}

void StepSpin::Step()
{
    const std::int64_t held = m_clock() - m_pressTime;
    // Widened so that a step near the limits of int cannot overflow. From 98 with an increment of
    // 5 and a top of 100, the result is 100.
    const long long next = static_cast<long long>(m_pos) + static_cast<long long>(m_direction) * IncrementAfter(held);
    const int clamped = static_cast<int>(std::clamp<long long>(next, m_low, m_high));
    if (clamped == m_pos)
        return; // at the end of the range: nothing moves, nothing to report
    m_pos = clamped;
    ShowInBuddy();
    emit scrolled(SB_THUMBPOSITION, m_pos);
}

void StepSpin::ShowInBuddy()
{
    if (m_showNumber && m_buddy)
        m_buddy->setText(QString::number(m_pos));
}

QSize StepSpin::sizeHint() const
{
    // As tall as the buddy's own hint, so the two line up side by side.
    const int h = m_buddy ? m_buddy->sizeHint().height() : fontMetrics().height() + 10;
    return {std::max(16, fontMetrics().height()), h};
}

QSize StepSpin::minimumSizeHint() const
{
    return {14, 16};
}

void StepSpin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int half = height() / 2;
    // The lower half takes the odd pixel: a height of 21 splits into 10 and 11.
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        const bool pressed = m_direction == (i == 0 ? 1 : -1);
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        button.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        if (pressed)
            arrow.rect.translate(0, 1);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &arrow, &painter,
                               this);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void StepSpin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled())
        return QWidget::mousePressEvent(event);
    Press(event->position().y() < height() / 2.0 ? 1 : -1);
}

void StepSpin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    Release();
}

// Returns true when the key is used up. Keys other than Up and Down return false and go on to
// their usual handling.
bool StepSpin::HandleKey(QKeyEvent* event, bool pressed)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // X11 sends a held key as release and press pairs: only the real ones count.
    if (event->isAutoRepeat()) {
        // A repeated release is swallowed without ending the hold, so the press time stands and
        // the acceleration keeps building.
        if (pressed)
            Repeat();
        return true;
    }
    if (pressed) {
        Press(key == Qt::Key_Up ? 1 : -1);
        // Press has just started the timer; left running, it would add steps of its own to those
        // of the keyboard.
        m_timer->stop(); // the keyboard's own repeat steps a held key
    } else {
        Release();
    }
    return true;
}

void StepSpin::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event, true))
        QWidget::keyPressEvent(event);
}

void StepSpin::keyReleaseEvent(QKeyEvent* event)
{
    if (!HandleKey(event, false))
        QWidget::keyReleaseEvent(event);
}

bool StepSpin::eventFilter(QObject* watched, QEvent* event)
{
    // Arrow keys typed in the buddy work as if the spin had the focus. A false result lets the
    // edit handle the key itself, as it also does while the spin is disabled.
    if (watched == m_buddy && isEnabled() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return HandleKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
    return QWidget::eventFilter(watched, event);
}
