#pragma once
#include "desk/bars/SkinBar.h"

// The bar of the pitch, cue and play keys of the cross-fader sides: a fixed
// layout of its own, not described by the interface description. Its buttons
// come with the bar's own work; until then it is an empty bar of its size that
// the main frame creates, docks, floats, shows and hides like the others.
// UI thread only; reads nothing on the tick.
class CKeyBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 236 };

    explicit CKeyBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);

    // Working in the bar takes the keys from the mixer's strip.
    void DeselectStrip(int) override;
};
