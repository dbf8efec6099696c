/*
 * Picks a combo entry by name, trying looser matches in turn.
 */
#include "views/sheets/ComboSelect.h"

#include <QComboBox>
#include <QSignalBlocker>

int SelectStoredName(QComboBox* combo, const QString& name)
{
    if (!combo || combo->count() == 0)
        return -1;
    int index = combo->findText(name, Qt::MatchExactly);
    if (index < 0)
        index = combo->findText(name, Qt::MatchStartsWith);
    if (index < 0)
        index = 0;
    // Blocks signals only until return, when the earlier state is restored.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
    return index;
}
