/*
 * Filters keys before QLineEdit sees them; one unsuitable character drops the whole text of a key
 * event.
 */
#include "desk/controls/TimeTextEdit.h"

#include <QKeyEvent>

CTimeTextEdit::CTimeTextEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

bool CTimeTextEdit::IsTimeCharacter(QChar c)
{
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u':';
}

void CTimeTextEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Keys without a printable character (arrows, Enter, Escape) are not typing.
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    if (printable) {
        for (QChar c : text) {
            if (!IsTimeCharacter(c)) {
                // Accepting the dropped key keeps it from travelling on to the parent widget.
                event->accept();
                return;
            }
        }
        // Backspace clears the flag too, since it also edits the text.
        m_untouched = 0;
    } else if (event->key() == Qt::Key_Backspace) {
        m_untouched = 0;
    }
    QLineEdit::keyPressEvent(event);
}
