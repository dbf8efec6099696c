/*
 * Draws a line of text in one of two colours and passes selection to the parent, by mouse or space
 * bar. The highlight is not changed by the press itself; it follows SetHighlight from outside.
 */
#include "desk/controls/HighlightLabel.h"

#include "desk/controls/SkinPainting.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CHighlightLabel::CHighlightLabel()
{
    // Qt then skips erasing the background, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab alone brings the focus here; a click gives it to the parent through SelectStrip.
    setFocusPolicy(Qt::TabFocus);
}

int CHighlightLabel::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    return CreateWindow(style, rect, parent, id);
}

void CHighlightLabel::SetHighlight(int state)
{
    if (state == m_highlight)
        return;
    m_highlight = state;
    update();
}

void CHighlightLabel::SetColors(int ct, int cb, int co)
{
    CSkinWnd::SetColors(ct, cb, co);
    update();
}

void CHighlightLabel::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CHighlightLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SkinColour(m_backColor, Qt::black));
    painter.setFont(font());
    painter.setPen(SkinColour(m_highlight ? m_otherColor : m_textColor, Qt::white));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop, m_text);
}

void CHighlightLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    SelectStrip();
}

void CHighlightLabel::SelectStrip()
{
    if (CSkinWnd* parent = ParentSkinWnd()) {
        parent->setFocus(Qt::OtherFocusReason);
        parent->SetHighlight(0);
    }
}

void CHighlightLabel::keyPressEvent(QKeyEvent* event)
{
    // Repeats of a held space do not select again; they take the forwarding path below.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        SelectStrip();
        return;
    }
    if (!ForwardKey(VirtualKey(event)))
        event->ignore();
}
