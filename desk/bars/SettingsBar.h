#pragma once
#include "desk/bars/SkinDialogBar.h"

// The bar of the mixer settings changed while mixing (fade time, pitch bend,
// cross volume, jog time, move step). Its edits come with the bar's own work;
// until then it is an empty bar that the main frame creates, docks, floats,
// shows and hides like the others. UI thread only; reads nothing on the tick.
class CSettingsBar : public CSkinDialogBar {
    Q_OBJECT
public:
    enum { IDD = 234 };

    explicit CSettingsBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);

    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;
};
