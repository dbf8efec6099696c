/*
 * Draws one word-wrapped text on a filled ground and reports a left double click or Enter with the
 * same notification; other keys are offered to ForwardKey.
 */
#include "desk/controls/ColorLabel.h"

#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CColorLabel::CColorLabel()
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
}

int CColorLabel::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CColorLabel::SetText(const QString& text)
{
    // An unchanged text costs no repaint, so the owner may set it often.
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CColorLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt does not clear it first; the fill must cover the whole
    // rectangle.
    painter.fillRect(rect(), SkinColour(m_backColor, Qt::black));
    painter.setFont(font());
    painter.setPen(SkinColour(m_textColor, Qt::white));
    const int align = m_options == 1 ? Qt::AlignRight : m_options == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    painter.drawText(rect(), align | Qt::AlignTop | Qt::TextWordWrap, m_text);
}

void CColorLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Notify(SKN_LABEL, 1);
}

void CColorLabel::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        Notify(SKN_LABEL, 1);
        return;
    }
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}
