/*
 * Joins a text field with a tap counter: counted taps rewrite the text, while SetBpm changes only
 * the counter and leaves the text to the owner.
 */
#include "desk/controls/TextDisplay.h"

#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinPainting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

CTextDisplay::CTextDisplay()
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background under this attribute, so paintEvent must fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int CTextDisplay::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CTextDisplay::SetText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CTextDisplay::SetBpm(double bpm)
{
    m_taps.SetBpm(bpm);
}

void CTextDisplay::Tap()
{
    if (m_taps.Tap(CControlClock::Now())) {
        SetText(QString::asprintf("%3.1f", m_taps.GetBpm()));
        QApplication::beep();
    }
    // The owner hears of every tap, even one that only restarted the list; TapInterval never
    // notifies.
    Notify(SKN_TAP, 32);
}

void CTextDisplay::TapInterval(int ms)
{
    if (m_taps.TapAfter(static_cast<std::uint32_t>(ms)))
        SetText(QString::asprintf("%3.1f", m_taps.GetBpm()));
}

void CTextDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SkinColour(m_backColor, Qt::black));
    painter.setFont(font());
    painter.setPen(SkinColour(m_textColor, Qt::white));
    painter.drawText(rect().adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter, m_text);
    PaintFocusRing(painter, rect());
}

void CTextDisplay::keyPressEvent(QKeyEvent* event)
{
    // Space with a modifier is not a tap and goes on to the parent like other keys.
    if (event->key() == Qt::Key_Space && !event->modifiers()) {
        Tap();
        return;
    }
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}
