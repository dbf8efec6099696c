#pragma once
// UI thread only.
#include <QString>

class QComboBox;

// Selects the entry that holds a stored name: the entry with exactly that text
// first (device names share beginnings, "USB Audio" and "USB Audio #2"), else
// the first entry that begins with it, else the first entry. Signals are
// blocked, so filling a dialog never counts as the user's choice. The index
// selected, -1 for an empty combo.
int SelectStoredName(QComboBox* combo, const QString& name);
