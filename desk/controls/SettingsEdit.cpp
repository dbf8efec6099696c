#include "desk/controls/SettingsEdit.h"

#include "desk/controls/SkinOwner.h"

#include <QMouseEvent>

void CSettingsEdit::mousePressEvent(QMouseEvent* event)
{
    // The edit's parent is the bar's panel or the bar itself; either owns it.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* owner = dynamic_cast<CSkinOwner*>(w)) {
            if (event->button() == Qt::LeftButton)
                owner->DeselectStrip(0);
            break;
        }
    QLineEdit::mousePressEvent(event);
}
