#pragma once
#include "desk/bars/SkinBar.h"

// The bar of the ten-band stereo equaliser, laid out from %EQUALIZER. Its
// controls come with the bar's own work; until then it paints its section and
// is created, docked, floated, shown and hidden like the others.
// UI thread only; reads nothing on the tick.
class CEqualizerBar : public CSkinBar {
    Q_OBJECT
public:
    enum { IDD = 32043 };

    explicit CEqualizerBar(QWidget* parent = nullptr);

    // Creates the bar's window in the frame; 1 on success.
    int Create(QWidget* frame);
    // Reads %EQUALIZER: the bar's size and colours from its EQUALIZER record.
    void ReadSection();
};
