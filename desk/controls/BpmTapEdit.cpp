/*
 * Lets the user type a tempo or tap it with space; the owner hears of each tap, even one that does
 * not rewrite the field.
 */
#include "desk/controls/BpmTapEdit.h"

#include "desk/controls/ControlClock.h"
#include "desk/controls/SkinOwner.h"

#include <QKeyEvent>

CBpmTapEdit::CBpmTapEdit(QWidget* parent, int id)
    : QLineEdit(parent), m_id(id)
{
}

void CBpmTapEdit::ShowBpm()
{
    setText(QString::asprintf("%.2f", m_taps.GetBpm()));
}

void CBpmTapEdit::Tap()
{
    if (m_taps.Tap(CControlClock::Now()))
        ShowBpm();
    if (auto* owner = dynamic_cast<CSkinOwner*>(parentWidget()))
        owner->OnControlNotify(SKN_TAP, m_id, 32);
}

void CBpmTapEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    // A held space bar repeats its key event, which would count as very fast taps.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        Tap();
}
