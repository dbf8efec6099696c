#include "desk/controls/EnterTabEdit.h"

#include "desk/controls/TimeTextEdit.h"

#include <QKeyEvent>

void CEnterTabEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Characters other than those of a time are dropped; keys without a character pass.
    if (text.size() == 1 && text[0].isPrint() && !CTimeTextEdit::IsTimeCharacter(text[0]))
        return;
    QLineEdit::keyPressEvent(event);
}

void CEnterTabEdit::keyReleaseEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && parentWidget()) {
        parentWidget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::keyReleaseEvent(event);
}

bool CEnterTabEdit::event(QEvent* e)
{
    // Tab is the field's own key (it comes up here), not the window's focus chain.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Tab)
        return true;
    return QLineEdit::event(e);
}
